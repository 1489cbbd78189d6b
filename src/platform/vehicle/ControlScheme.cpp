/*
 * Turns the state of the on-screen widgets into a VehicleInput, one mapping per scheme. The
 * selected scheme is a single global, but Map takes its scheme as an argument and never reads that
 * global. Update moves only a released wheel, by the real time passed to it.
 */
#include "platform/vehicle/ControlScheme.h"

#include <algorithm>
#include <cmath>

namespace hw {

namespace {

int gScheme = ControlScheme::kTouchButtons;

float Pedals(bool gas, bool brake) { return (gas ? 1.0f : 0.0f) - (brake ? 1.0f : 0.0f); }

// What lies beyond the zone is rescaled to start from 0, so there is no jump at its edge: with a
// zone of 0.12, 0.56 gives 0.44 / 0.88 = 0.5.
float DeadZone(float v, float zone) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -1.0f, 1.0f);
    const float a = std::abs(v);
    if (a <= zone) return 0;
    return std::copysign((a - zone) / (1.0f - zone), v);
}

}  // namespace

int ControlScheme::Active() { return gScheme; }

bool ControlScheme::Set(int scheme) {
    if (scheme < 0 || scheme >= kCount) return false;
    gScheme = scheme;
    return true;
}

void SteeringWheelState::Update(float realDelta) {
    if (held || realDelta <= 0) return;
    const float step = returnSpeed * realDelta;
    // Within one step it lands on 0, so the wheel never swings past the centre: steps of 9 take 20
    // to 11, 2, then 0.
    angle = std::abs(angle) <= step ? 0.0f : angle - std::copysign(step, angle);
}

VehicleInput OnScreenControls::Map(int scheme) const {
    VehicleInput in;
    switch (scheme) {
        case ControlScheme::kTouchButtons:
            in.throttle = Pedals(buttons.gas, buttons.brake);
            in.steer = (buttons.right ? 1.0f : 0.0f) - (buttons.left ? 1.0f : 0.0f);
            in.handbrake = buttons.handbrake;
            break;
        case ControlScheme::kTilt:
            in.throttle = Pedals(tilt.gas, tilt.brake);
            in.steer = DeadZone(tilt.tilt, tilt.deadZone);
            in.handbrake = tilt.handbrake;
            break;
        case ControlScheme::kSteeringWheel:
            in.throttle = Pedals(wheel.gas, wheel.brake);
            in.steer = wheel.maxAngle > 0 && std::isfinite(wheel.angle)
                           ? std::clamp(wheel.angle / wheel.maxAngle, -1.0f, 1.0f)
                           : 0.0f;
            in.handbrake = wheel.handbrake;
            break;
        case ControlScheme::kJoystick:
            in.throttle = DeadZone(joystick.stick.y, joystick.deadZone);
            in.steer = DeadZone(joystick.stick.x, joystick.deadZone);
            in.handbrake = joystick.handbrake;
            break;
        default:
            // Skips nitro too: an unknown scheme gives a default VehicleInput.
            return in;
    }
    in.nitro = nitro;
    return in;
}

}  // namespace hw
