/*
 * Turns window events into driving input and draws the driving readout. Handle keeps the state of
 * keys, pads, gyro, mouse and touches as events arrive. BeforeStep then runs once a frame: it lays
 * out the touch controls, reads every device through the current bindings, reports them to the
 * world's DrivingControl and applies the mix. It also keeps the speed and gear that AppendDrawList
 * shows, and feeds the vehicle's velocity to the collision rumble.
 */
#include "app/DrivingFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/DrivingControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Window.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerCoupling.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

// Rescales what lies beyond the zone so the output starts at 0 at its edge and still reaches 1:
// with a zone of 0.15, an input of 0.575 gives 0.425 / 0.85 = 0.5. The sign is kept, and a value
// that is not finite reads as rest.
float DeadZone(float v, float zone) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -1.0f, 1.0f);
    const float a = std::abs(v);
    return a <= zone ? 0.0f : std::copysign((a - zone) / (1.0f - zone), v);
}

const char* SchemeName(int scheme) {
    switch (scheme) {
        case ControlScheme::kTouchButtons: return "buttons";
        case ControlScheme::kTilt: return "tilt";
        case ControlScheme::kSteeringWheel: return "steering wheel";
        case ControlScheme::kJoystick: return "joystick";
        default: return "?";
    }
}

}  // namespace

// ---- devices

void KeyboardDriving::Handle(const InputEvent& e) {
    // Auto-repeat is ignored, so a key dropped from the set while still down is not put back until
    // it is pressed anew.
    if (e.type == InputEventType::KeyDown && !e.repeat) held_.insert(e.name);
    if (e.type == InputEventType::KeyUp) held_.erase(e.name);
}

VehicleInput KeyboardDriving::Read(const DrivingBindings& b) const {
    // An arrow drives its action as well, unless the player gave it to another action.
    const auto held = [&](DriveAction a, std::string_view arrow) {
        if (Held(b.Key(a))) return true;
        const auto owner = b.ActionFor(BindDevice::Keyboard, arrow);
        return (!owner || *owner == a) && Held(arrow);
    };
    VehicleInput in;
    // The flags count as 0 or 1, so opposite keys held together cancel to 0. Braking is sent as
    // negative throttle; the separate brake value stays 0.
    in.throttle = static_cast<float>(held(DriveAction::Accelerate, "Up") - held(DriveAction::BrakeReverse, "Down"));
    in.steer = static_cast<float>(held(DriveAction::SteerRight, "Right") - held(DriveAction::SteerLeft, "Left"));
    in.handbrake = Held(b.Key(DriveAction::Handbrake));
    in.nitro = Held(b.Key(DriveAction::Nitro));
    in.horn = Held(b.Key(DriveAction::Horn));
    return in;
}

void GamepadDriving::Handle(const InputEvent& e) {
    if (e.type == InputEventType::GamepadAxis) {
        // An axis keeps its last value until the next event for it, so a stick held still goes on
        // steering.
        if (e.name == "leftx") steer_ = e.value;
        if (e.name == "righttrigger") gas_ = e.value;
        if (e.name == "lefttrigger") brake_ = e.value;
    }
    if (e.type == InputEventType::GamepadButtonDown) held_.insert(e.name);
    if (e.type == InputEventType::GamepadButtonUp) held_.erase(e.name);
}

VehicleInput GamepadDriving::Read(const DrivingBindings& b) const {
    const auto button = [&](DriveAction a) { return Held(b.Pad(a)) ? 1.0f : 0.0f; };
    VehicleInput in;
    // Buttons add to the stick: half left (-0.5) with the right button down gives +0.5.
    in.steer = std::clamp(DeadZone(steer_, 0.15f) + button(DriveAction::SteerRight) - button(DriveAction::SteerLeft), -1.0f, 1.0f);
    // Trigger and button give the larger of the two rather than their sum, so pressing both is no
    // more than full. Gas and brake then cancel like the keys do.
    const float gas = std::max(DeadZone(gas_, 0.05f), button(DriveAction::Accelerate));
    const float brake = std::max(DeadZone(brake_, 0.05f), button(DriveAction::BrakeReverse));
    in.throttle = std::clamp(gas - brake, -1.0f, 1.0f);
    in.handbrake = Held(b.Pad(DriveAction::Handbrake));
    in.nitro = Held(b.Pad(DriveAction::Nitro));
    in.horn = Held(b.Pad(DriveAction::Horn));
    return in;
}

// Adds up the turning rate into an angle. The test is written so that a NaN step is refused as
// well as zero and negative ones. The angle may run to twice full tilt, though tilt() already
// reads 1 at full tilt, so turning back from beyond it takes a moment to show.
void GyroTilt::Update(float dt) {
    if (!(dt > 0) || !std::isfinite(rate_)) return;
    // Turning the pad clockwise (as a steering wheel) is a negative rate about the axis that
    // points at the player.
    angle_ = std::clamp(angle_ - rate_ * dt, -2 * kFullTilt, 2 * kFullTilt);
    // Lets the angle sink back towards level, which keeps small rate errors from piling up. About
    // 37% is left after ten seconds without turning, whatever the frame rate.
    angle_ *= std::exp(-0.1f * dt);
}

float GyroTilt::tilt() const { return std::clamp(angle_ / kFullTilt, -1.0f, 1.0f); }

// Finds a hit as a jump in velocity between two calls. The velocity is stored even during the
// cooldown, so the first check after it compares neighbouring frames and not the speed from before
// the hit. Strength starts at 0.25 just over the threshold and reaches 1 at a change 6 above it.
float CollisionRumble::Update(Vec3 velocity, float dt) {
    wait_ = std::max(0.0f, wait_ - std::max(dt, 0.0f));
    const bool had = has_;
    const Vec3 before = last_;
    last_ = velocity;
    has_ = true;
    if (!had || wait_ > 0) return 0;
    const float change = glm::length(velocity - before);
    if (!(change > kThreshold)) return 0;
    wait_ = kCooldown;
    return std::clamp((change - kThreshold) / 8.0f + 0.25f, 0.0f, 1.0f);
}

// ---- the front end's driving

bool DrivingFrontEnd::Handle(const InputEvent& e, World& world, const UiSystem& ui) {
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            // Keys are tracked even when there is no vehicle, so one already held counts as soon
            // as driving begins. True is returned just for the presses used up here; held driving
            // keys return false.
            keys_.Handle(e);
            if (e.type == InputEventType::KeyDown && !e.repeat && driving_) {
                if (e.name == "C") {
                    NextScheme();
                    touch_.Layout(screen_, ControlScheme::Active());
                    return true;
                }
                if (e.name == bindings_.Key(DriveAction::Coupling)) {
                    ToggleCoupling(world);
                    return true;
                }
            }
            return false;
        case InputEventType::GamepadAdded:
            // Leaves the state of a pad that is already known untouched.
            pads_.try_emplace(e.gamepad);
            return false;
        case InputEventType::GamepadRemoved:
            pads_.erase(e.gamepad);
            if (drivingPad_ == e.gamepad) drivingPad_ = -1;
            // BeforeStep reports nothing for an empty pad list, so the source has to be withdrawn
            // here or the last report would not be replaced.
            if (pads_.empty()) DrivingControl::Of(world).Forget(InputSource::Gamepad);
            return false;
        case InputEventType::GamepadAxis:
        case InputEventType::GamepadButtonDown:
        case InputEventType::GamepadButtonUp: {
            GamepadDriving& pad = pads_[e.gamepad];
            pad.Handle(e);
            // Judged after the dead zones, so a stick trembling near its centre does not take over
            // as the driving pad.
            if (pad.Read(bindings_) != VehicleInput{}) drivingPad_ = e.gamepad;
            if (e.type == InputEventType::GamepadButtonDown && driving_ && e.name == bindings_.Pad(DriveAction::Coupling)) {
                ToggleCoupling(world);
                return true;
            }
            return false;
        }
        case InputEventType::GamepadGyro:
            gyro_.SetRate(e.gyro.z);
            return false;
        case InputEventType::PointerDown:
            if (e.pointer == kMousePointer) mouse_ = e.position;
            // The scene's own interface comes first: a button over a widget gets the press.
            if (!driving_ || ui.IsPointerOverUi(e.position)) return false;
            return touch_.PointerDown(e.pointer, e.position);
        case InputEventType::PointerMove:
            if (e.pointer == kMousePointer) mouse_ = e.position;
            // Neither a move nor a release asks whether the pointer is over the interface, so a
            // drag begun on a control carries on and ends properly wherever it goes.
            return touch_.PointerMove(e.pointer, e.position);
        case InputEventType::PointerUp:
            return touch_.PointerUp(e.pointer, e.position);
        default:
            return false;
    }
}

void DrivingFrontEnd::FocusLost() {
    // The release of a key or finger may never reach a window without focus, and the control would
    // stay held.
    keys_.ReleaseAll();
    touch_.ReleaseAll();
}

void DrivingFrontEnd::ToggleCoupling(World& world) { TrailerCoupling::Press(world); }

void DrivingFrontEnd::NextScheme() {
    // Wraps from the last scheme to the first.
    const int next = (ControlScheme::Active() + 1) % ControlScheme::kCount;
    ControlScheme::Set(next);
    // Kept like the scheme picked in the settings, so the next start drives with it too.
    KeyValueStore::Current().SetInt(keys::Controls, next);
    Log::Info(std::string("controls: ") + SchemeName(next));
}

// Rumble grows in length as well as force: strength 0.5 lasts 275 ms and strength 1 lasts 400 ms.
// Pad -1 means that no pad is driving, and nothing is sent.
void DrivingFrontEnd::BeforeStep(World& world, Window& window, float realDelta) {
    const glm::ivec2 size = window.Size();
    BeforeStep(world, {static_cast<float>(size.x), static_cast<float>(size.y)}, realDelta, [&window](int pad, float strength) {
        if (pad >= 0) window.Rumble(pad, strength * 0.8f, strength, static_cast<int>(150 + 250 * strength));
    });
}

namespace {

// Of two values the one pushed further from rest.
float Further(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

}  // namespace

// The order matters: layout and tilt come before the touch update, the bindings before the devices
// are read, and all reports before Apply, so the vehicle gets this frame's input.
void DrivingFrontEnd::BeforeStep(World& world, Vec2 screen, float realDelta,
                                 const std::function<void(int pad, float strength)>& rumble) {
    screen_ = screen;
    PlayerVehicle* vehicle = PlayerVehicle::Active();
    const bool wasDriving = driving_;
    driving_ = vehicle != nullptr;
    // Once the vehicle is gone its controls are no longer drawn, so fingers still on them are let
    // go and cannot act on the next one.
    if (!driving_ && wasDriving) touch_.ReleaseAll();
    touch_.Layout(screen_, ControlScheme::Active());

    gyro_.Update(realDelta);
    // A gyro that has reported wins over the mouse. Otherwise the mouse position across the screen
    // is the tilt: on a width of 1280, x = 640 is level and x = 960 is 0.5. A negative x counts as
    // no position.
    if (gyro_.seen())
        touch_.SetTilt(gyro_.tilt());
    else if (mouse_.x >= 0 && screen_.x > 0)
        touch_.SetTilt(mouse_.x / screen_.x * 2.0f - 1.0f);
    touch_.Update(realDelta);

    // The store keeps its values in memory: reading the bindings each frame costs a few lookups
    // and picks up a change made in the settings at once.
    bindings_ = DrivingBindings::Load(KeyValueStore::Current());
    DrivingControl& driving = DrivingControl::Of(world);
    driving.Report(InputSource::Keyboard, keys_.Read(bindings_));
    if (!pads_.empty()) {
        // Every pad together, each control as far as any pad pushes it; the pad that drives is
        // the one last moved, or failing that any that holds a control.
        VehicleInput mix;
        int holding = -1;
        for (const auto& [id, pad] : pads_) {
            const VehicleInput in = pad.Read(bindings_);
            // Further keeps the sign, so -0.3 on one pad and 0.8 on another give 0.8, and a pad at
            // rest never weakens one in use. Equal pushes in opposite directions keep the value
            // found first.
            mix.throttle = Further(mix.throttle, in.throttle);
            mix.steer = Further(mix.steer, in.steer);
            mix.brake = std::max(mix.brake, in.brake);
            mix.handbrake = mix.handbrake || in.handbrake;
            mix.nitro = mix.nitro || in.nitro;
            mix.horn = mix.horn || in.horn;
            if (in != VehicleInput{} && holding < 0) holding = id;
        }
        const auto driver = pads_.find(drivingPad_);
        // With every pad at rest this becomes -1, and a hit in that frame rumbles none of them.
        if (driver == pads_.end() || driver->second.Read(bindings_) == VehicleInput{}) drivingPad_ = holding;
        driving.Report(InputSource::Gamepad, mix);
    }
    if (driving_) driving.ReportOnScreen(touch_.state());
    driving.Apply();

    speedKmh_ = vehicle ? vehicle->speedKmh() : 0.0f;
    gear_ = vehicle ? vehicle->gear() : 0;
    const Rigidbody* body = vehicle ? vehicle->body() : nullptr;
    if (!body) {
        // Forgets the stored velocity, so the next vehicle's first reading is not taken for a
        // collision.
        rumble_.Reset();
    } else if (const float strength = rumble_.Update(body->velocity(), realDelta); strength > 0 && rumble) {
        rumble(drivingPad_, strength);
    }
}

void DrivingFrontEnd::AppendDrawList(Vec2 screen, std::vector<UiCommand>& out) const {
    if (!driving_) return;
    touch_.BuildDrawList(out);
    // Sizes are written for a height of 720 and scaled from there: 1080 gives 1.5. The limits are
    // reached at heights of 288 and 2880.
    const float k = std::clamp(screen.y / 720.0f, 0.4f, 4.0f);
    char line[96];
    const char* gear = gear_ < 0 ? "R" : nullptr;
    char gearText[8];
    if (!gear) {
        // The clamp keeps the number to two digits, which fits the small buffer.
        std::snprintf(gearText, sizeof gearText, "%d", std::clamp(gear_, 0, 99));
        gear = gearText;
    }
    std::snprintf(line, sizeof line, "%3.0f km/h   gear %s", std::clamp(speedKmh_, 0.0f, 999.0f), gear);
    out.push_back(UiFillRect{{14 * k, 12 * k, 300 * k, 62 * k}, {0.05f, 0.06f, 0.08f, 0.45f}, 10 * k, 0});
    UiText speed;
    speed.rect = {26 * k, 14 * k, 290 * k, 34 * k};
    speed.text = line;
    speed.size = 26 * k;
    speed.bold = true;
    speed.horizontal = UiAlign::Start;
    out.push_back(speed);
    UiText scheme;
    scheme.rect = {26 * k, 46 * k, 290 * k, 22 * k};
    // Names the scheme the touch controls are laid out for, so the label agrees with the controls
    // drawn above.
    scheme.text = std::string("controls: ") + SchemeName(touch_.scheme()) + "  (C)";
    scheme.size = 16 * k;
    scheme.colour = {0.85f, 0.9f, 0.95f, 1};
    scheme.horizontal = UiAlign::Start;
    out.push_back(scheme);
}

}  // namespace hw
