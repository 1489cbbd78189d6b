/*
 * Gathers driving input from devices and the play script into one mixer and passes the mix to the
 * active vehicle. Device reports go straight to the mixer, while script values are held here and
 * reported again on every Apply, which runs in each fixed step and whenever a front end calls it.
 */
#include "app/DrivingControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

// The world is given this object's address, so the destructor must take it back.
DrivingControl::DrivingControl(World& world) : world_(world) { world_.AddFixedStepSystem(this); }

DrivingControl::~DrivingControl() { world_.RemoveFixedStepSystem(this); }

void DrivingControl::Report(InputSource source, const VehicleInput& input) {
    mixer_.Report(source, input, Time::realtimeSinceStartup());
}

void DrivingControl::ReportOnScreen(const OnScreenControls& controls) {
    mixer_.ReportOnScreen(controls, Time::realtimeSinceStartup());
}

void DrivingControl::Forget(InputSource source) { mixer_.Forget(source); }

std::optional<DrivingControl::Control> DrivingControl::ParseControl(std::string_view name) {
    if (name == "throttle") return Control::Throttle;
    if (name == "brake") return Control::Brake;
    if (name == "steer") return Control::Steer;
    if (name == "handbrake") return Control::Handbrake;
    if (name == "nitro") return Control::Nitro;
    if (name == "horn") return Control::Horn;
    return std::nullopt;
}

void DrivingControl::SetScriptControl(Control control, float value) {
    // Clamping would let NaN through, so anything not finite counts as released.
    if (!std::isfinite(value)) value = 0;
    switch (control) {
        case Control::Throttle: script_.throttle = std::clamp(value, -1.0f, 1.0f); break;
        case Control::Brake: script_.brake = std::clamp(value, 0.0f, 1.0f); break;
        case Control::Steer: script_.steer = std::clamp(value, -1.0f, 1.0f); break;
        case Control::Handbrake: script_.handbrake = value > 0.5f; break;
        case Control::Nitro: script_.nitro = value > 0.5f; break;
        case Control::Horn: script_.horn = value > 0.5f; break;
    }
    scriptUsed_ = true;
}

void DrivingControl::ReleaseScriptControls() {
    // The script source stays in use, so the next Apply reports the controls at rest in place of
    // the held ones.
    script_ = {};
    scriptUsed_ = true;
}

void DrivingControl::DriveAlong(std::vector<Vec2> points, float speedLimitKmh, bool reverse) {
    Autopilot::Settings s;
    s.speedLimitKmh = speedLimitKmh;
    s.reverse = reverse;
    // A new drive replaces a running one, with nothing carried over from it.
    autopilot_.emplace(s);
    autopilot_->DriveAlong(std::move(points));
    scriptUsed_ = true;
}

void DrivingControl::StopAutopilot() { autopilot_.reset(); }

bool DrivingControl::Apply() {
    PlayerVehicle* vehicle = PlayerVehicle::Active();
    if (scriptUsed_) {
        // Without a vehicle the autopilot is not advanced and the held controls are reported
        // instead, even though Apply then returns false.
        const VehicleInput in = autopilot_ && vehicle ? autopilot_->Update(*vehicle) : script_;
        mixer_.Report(InputSource::Script, in, Time::realtimeSinceStartup());
    }
    if (!vehicle) return false;
    vehicle->SetInput(mixer_.Current());
    return true;
}

void DrivingControl::FixedStep(float) { Apply(); }

}  // namespace hw
