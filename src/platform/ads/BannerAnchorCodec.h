#pragma once
// BannerAnchor in scene and resource files: its number, 0 to 6. A number outside the range is
// refused when the file is checked, so no banner is ever placed at an unknown anchor.
#include "platform/ads/AdTypes.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

template <>
struct FieldCodec<BannerAnchor> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) {
        if (auto p = FieldCodec<int>::Check(v, ctx)) return p;
        if (!BannerAnchorFromInt(v.AsInt())) return Problem("banner position must be 0 to 6, found " + v.Dump());
        return {};
    }
    static void Apply(BannerAnchor& out, const JsonValue& v, LoadContext&) { out = *BannerAnchorFromInt(v.AsInt()); }
};

}  // namespace hw
