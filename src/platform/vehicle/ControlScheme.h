#pragma once
// The on-screen control schemes and their state.
//
// ControlScheme is the active scheme, one global for the whole game, switchable at any time:
//   0 touch-screen buttons, 1 tilt (gyroscope), 2 steering wheel, 3 joystick.
// The widgets are drawn by the window front end; what lives here is the state each scheme's
// widgets produce (buttons held, tilt, wheel angle, stick) and how it maps to driving input.
#include "platform/core/Math.h"
#include "platform/vehicle/VehicleInput.h"

namespace hw {

class ControlScheme {
public:
    static constexpr int kTouchButtons = 0;
    static constexpr int kTilt = 1;
    static constexpr int kSteeringWheel = 2;
    static constexpr int kJoystick = 3;
    static constexpr int kCount = 4;

    static int Active();
    // Selects scheme 0..3; any other value changes nothing and returns false.
    static bool Set(int scheme);
};

struct TouchButtonsState {
    bool gas = false, brake = false, left = false, right = false, handbrake = false;
};

struct TiltState {
    float tilt = 0;       // -1 (tipped fully left) .. 1 (right), from the device's roll
    float deadZone = 0.05f;
    bool gas = false, brake = false, handbrake = false;  // the pedals shown with it
};

struct SteeringWheelState {
    float angle = 0;        // degrees, positive clockwise
    float maxAngle = 270;   // lock to lock is twice this
    float returnSpeed = 540;  // degrees per second back to the centre once released
    bool held = false;
    bool gas = false, brake = false, handbrake = false;
    // Lets go of a released wheel towards the centre.
    void Update(float realDelta);
};

struct JoystickState {
    Vec2 stick{0};          // x right, y up (forward), each -1..1
    float deadZone = 0.12f;
    bool handbrake = false;
};

struct OnScreenControls {
    TouchButtonsState buttons;
    TiltState tilt;
    SteeringWheelState wheel;
    JoystickState joystick;
    bool nitro = false;  // the nitro button, the same in every scheme

    // The driving input of scheme `scheme` (ControlScheme::Active() for the visible one).
    VehicleInput Map(int scheme) const;
};

}  // namespace hw
