/*
 * Chases a moving goal instead of sitting on it: each frame Goal turns the current real time into
 * a point, and OnFrame covers part of the remaining distance in local space before turning to the
 * target.
 */
#include "effects/CameraAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace hw {

void CameraAnimation::Describe(TypeBuilder<CameraAnimation>& t) {
    t.Field("lookatTarget", &CameraAnimation::lookatTarget);
    t.Field("speed", &CameraAnimation::speed);
    t.Field("xAmplitude", &CameraAnimation::xAmplitude);
    t.Field("yAmplitude", &CameraAnimation::yAmplitude);
    t.Field("zAmplitude", &CameraAnimation::zAmplitude);
}

// The z part is an absolute value, so it never goes below zero: angle 0 gives (0, yAmplitude, 0),
// a quarter turn gives (xAmplitude, 0, |zAmplitude|).
Vec3 CameraAnimation::Goal(double u) const {
    const float a = static_cast<float>(u * speed);
    return {std::sin(a) * xAmplitude, std::cos(a) * yAmplitude, std::fabs(std::sin(a) * zAmplitude)};
}

void CameraAnimation::OnFrame() {
    const Vec3 goal = Goal(Time::realtimeSinceStartup());
    // The clamp keeps a long frame from overshooting: after 2 seconds k is 1 and the object lands
    // on the goal.
    const float k = std::clamp(Time::unscaledDeltaTime(), 0.0f, 1.0f);
    Transform& t = transform();
    const Vec3 p = t.localPosition();
    t.SetLocalPosition(p + (goal - p) * k);
    if (GameObject* target = lookatTarget.Get()) {
        // LookAt has no direction to turn to when the object sits on its target.
        if (target->transform().position() != t.position()) t.LookAt(target->transform().position());
    }
}

}  // namespace hw
