#include "platform/spline/PathGate.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace hw {

void PathGate::SetPosition(float fraction) { position_ = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f); }

void PathGate::Describe(TypeBuilder<PathGate>& t) {
    t.Property("position", &PathGate::SetPosition);
    t.Field("onCross", &PathGate::onCross);
    // A path whose gates are armed one at a time starts with all but the first disabled.
    t.Property<bool>("enabled", &PathGate::SetEnabled);
    t.Method<bool>("SetEnabled", &PathGate::SetEnabled);
}

}  // namespace hw
