#pragma once
// The device models that may be kept free of ads: a data asset written with the game. It is not
// a behaviour; the controller's resource holds it inline as
//   "ExculdedDevicesScriptable": {"ExculdedDevicesList": ["model", ...]}
// or null for no list. Copies of the controller share the one asset, read only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace hw {

struct AndroidDeviceList {
    // Model names exactly as a device reports them; compared as exact, case-sensitive text.
    std::vector<std::string> ExculdedDevicesList;

    static void Describe(TypeBuilder<AndroidDeviceList>& t);
};

// The asset as a field: null (no list) or a record object.
template <>
struct FieldCodec<std::shared_ptr<const AndroidDeviceList>> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx);
    static void Apply(std::shared_ptr<const AndroidDeviceList>& out, const JsonValue& v, LoadContext& ctx);
};

}  // namespace hw
