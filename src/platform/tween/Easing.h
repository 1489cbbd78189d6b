#pragma once
// The easing table: maps the linear progress of a tween (0..1) to the progress it shows.
// Every curve starts at 0 and ends at 1; back and elastic overshoot in between.
#include <span>

#include "platform/ui/NamedEnum.h"

namespace hw {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// `t` is clamped to 0..1.
float EaseValue(Ease ease, float t);

template <>
std::span<const EnumName<Ease>> EnumNames<Ease>();
template <>
struct FieldCodec<Ease> : NamedEnumCodec<Ease> {};

}  // namespace hw
