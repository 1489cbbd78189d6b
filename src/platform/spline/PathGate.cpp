#include "platform/spline/PathGate.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace hw {

void PathGate::SetPosition(float fraction) { position_ = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f); }

void PathGate::Describe(TypeBuilder<PathGate>& t) {
    t.Property("position", &PathGate::SetPosition);
    // A place along the path is a fraction of its length: a gate before its start or past its
    // end would be clamped to an end and, at the start, never be passed.
    t.Check([](const JsonValue& fields) -> CheckResult {
        const JsonValue at = fields["position"];
        if (at.IsNumber() && !(at.AsDouble() >= 0.0 && at.AsDouble() <= 1.0))
            return Problem("a gate's place is a fraction of the path's length, 0 to 1, found " + at.Dump(), "/position");
        return std::nullopt;
    });
    t.Field("onCross", &PathGate::onCross);
    // A path whose gates are armed one at a time starts with all but the first disabled.
    t.Property<bool>("enabled", &PathGate::SetEnabled);
    t.Method<bool>("SetEnabled", &PathGate::SetEnabled);
}

}  // namespace hw
