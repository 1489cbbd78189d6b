#pragma once
// Driving in the window front end: the keyboard, the gamepad (stick, triggers, gyroscope and
// rumble) and the on-screen controls of the active ControlScheme, read every frame into the
// world's DrivingControl.
//
//   keyboard  W / Up drive, S / Down brake then reverse, A / D or Left / Right steer,
//             Space handbrake, Left Shift nitro, C next on-screen scheme, H couple or uncouple
//             the trolley, G horn
//   gamepad   left stick steers, right trigger drives, left trigger brakes then reverses;
//             RB drives, LB brakes, the d-pad steers, A is the handbrake, X nitro, Y couples,
//             pressing the left stick sounds the horn;
//             tilting a pad with a gyroscope steers the tilt scheme
// The letters, Space and the pad buttons are the defaults of the settings' driving keys
// (DrivingBindings, read from the store every frame); the arrows drive as well unless the
// player has bound one of them to something else.
//   mouse     presses the on-screen controls like a finger; with the tilt scheme and no
//             gyroscope its horizontal position is the tilt
// The on-screen controls show (and take pointers) only while a player vehicle drives.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/TouchControls.h"
#include "state/DrivingBindings.h"
#include "platform/core/Math.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/UiCommands.h"
#include "platform/vehicle/VehicleInput.h"

namespace hw {

class UiSystem;
class Window;
class World;

// Keys held, by scancode name; repeats are ignored.
class KeyboardDriving {
public:
    void Handle(const InputEvent& e);
    void ReleaseAll() { held_.clear(); }
    VehicleInput Read(const DrivingBindings& bindings) const;
    VehicleInput Read() const { return Read(DrivingBindings::Defaults()); }

private:
    bool Held(std::string_view key) const { return held_.count(key) != 0; }
    std::set<std::string, std::less<>> held_;
};

// The last value of each gamepad axis and button that drives.
class GamepadDriving {
public:
    void Handle(const InputEvent& e);
    void Reset() { *this = GamepadDriving{}; }
    VehicleInput Read(const DrivingBindings& bindings) const;
    VehicleInput Read() const { return Read(DrivingBindings::Defaults()); }

private:
    bool Held(std::string_view button) const { return held_.count(button) != 0; }
    float steer_ = 0, gas_ = 0, brake_ = 0;
    std::set<std::string, std::less<>> held_;
};

// Tilt from a gyroscope's turn rate about the axis out of the pad towards the player, summed
// into an angle that leaks slowly back to level (a rate sensor drifts otherwise).
class GyroTilt {
public:
    static constexpr float kFullTilt = 0.6f;  // radians of roll for full steering
    void SetRate(float radiansPerSecond) { rate_ = radiansPerSecond, seen_ = true; }
    void Update(float realDelta);
    bool seen() const { return seen_; }
    float tilt() const;  // -1 .. 1

private:
    float rate_ = 0, angle_ = 0;
    bool seen_ = false;
};

// A sudden change of the truck's velocity within one frame is a hard knock: rumble with a
// strength that grows with it, at most once per `cooldown`.
class CollisionRumble {
public:
    static constexpr float kThreshold = 3.0f;  // m/s within one frame (braking never does this)
    static constexpr float kCooldown = 0.4f;   // seconds
    // Returns the rumble strength 0..1 (0: none) for this frame's velocity.
    float Update(Vec3 velocity, float realDelta);
    void Reset() { has_ = false; }

private:
    Vec3 last_{0};
    bool has_ = false;
    float wait_ = 0;
};

class DrivingFrontEnd {
public:
    // Reads an event. True when it is used up here (a pointer on an on-screen control, C, H);
    // otherwise the window handles it as before (driving keys are read and passed on too).
    bool Handle(const InputEvent& e, World& world, const UiSystem& ui);
    void FocusLost();
    // Once per frame, before the world steps: reports every device to the world's
    // DrivingControl and hands the mix to the truck; rumbles the gamepad on a hard knock.
    void BeforeStep(World& world, Window& window, float realDelta);
    // The same for a screen of `screen` pixels; `rumble` gets the pad to rumble (the one that
    // drives; -1 when none does) and the strength of a knock (0..1).
    void BeforeStep(World& world, Vec2 screen, float realDelta, const std::function<void(int pad, float strength)>& rumble);
    // The on-screen controls and the speed readout, over the scene's interface.
    void AppendDrawList(Vec2 screen, std::vector<UiCommand>& out) const;

    const TouchControls& touch() const { return touch_; }

    // The coupling key (TrailerCoupling::Press) and C, the next on-screen scheme (stored as
    // "Controls", as the settings store it); play scripts press them too.
    static void ToggleCoupling(World& world);
    static void NextScheme();

private:
    DrivingBindings bindings_ = DrivingBindings::Defaults();
    KeyboardDriving keys_;
    // Each connected pad's own state, by its id: unplugging one leaves what another holds.
    std::map<int, GamepadDriving> pads_;
    int drivingPad_ = -1;  // the pad whose input last moved the truck: it gets the rumble
    GyroTilt gyro_;
    Vec2 mouse_{-1, -1};
    Vec2 screen_{1280, 720};
    TouchControls touch_;
    CollisionRumble rumble_;
    bool driving_ = false;  // a player vehicle drives: the widgets show
    float speedKmh_ = 0;
    int gear_ = 0;
};

}  // namespace hw
