#pragma once
// A colour gradient as a scene gives it: colour keys at positions 0..1, blended linearly.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

struct GradientKey {
    float time = 0;  // 0..1
    Color colour = Color::White();
    static void Describe(TypeBuilder<GradientKey>& t);
};

struct ColorGradient {
    std::vector<GradientKey> keys;  // in any order; sorted when evaluated

    // The colour at `t`: the first key's colour before it, the last key's after it, a linear
    // blend between two keys; white when there are no keys.
    Color Evaluate(float t) const;

    static void Describe(TypeBuilder<ColorGradient>& t);
};

}  // namespace hw
