#pragma once
// The driving input of one world: keyboard, gamepad and on-screen controls from the window front
// end and the play script's own source (held controls, or the autopilot while a drive command
// runs), mixed by DriveInput and handed to the active player vehicle.
//
// The mix is applied after every fixed step, so the vehicle steps on what the sources said
// before it; a front end also applies it right after reading its devices, so a key press
// reaches the truck in the same frame. Both front ends run the same world, so a headless
// script drives exactly as it would in the window.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/DriveInput.h"

namespace hw {

class DrivingControl final : public WorldService, public FixedStepSystem {
public:
    explicit DrivingControl(World& world);
    ~DrivingControl() override;
    DrivingControl(const DrivingControl&) = delete;
    DrivingControl& operator=(const DrivingControl&) = delete;
    static DrivingControl& Of(World& world) { return world.Service<DrivingControl>(); }

    // ---- device sources, stamped with the real time of the report
    void Report(InputSource source, const VehicleInput& input);
    void ReportOnScreen(const OnScreenControls& controls);
    void Forget(InputSource source);
    VehicleInput Current() const { return mixer_.Current(); }

    // ---- the play script's source
    enum class Control { Throttle, Brake, Steer, Handbrake, Nitro, Horn };
    static std::optional<Control> ParseControl(std::string_view name);
    // Sets one control of the script's source; the value is clamped to the control's range
    // (throttle and steer -1..1, brake 0..1, handbrake, nitro and horn on above 0.5).
    void SetScriptControl(Control control, float value);
    void ReleaseScriptControls();
    const VehicleInput& scriptInput() const { return script_; }

    // The autopilot replaces the script's held controls until StopAutopilot; once it reaches
    // the end it keeps braking. `reverse` backs along the points, the tail first.
    void DriveAlong(std::vector<Vec2> pointsXZ, float speedLimitKmh, bool reverse = false);
    void StopAutopilot();
    bool AutopilotRunning() const { return autopilot_.has_value(); }
    bool AutopilotArrived() const { return autopilot_ && autopilot_->Done(); }

    // Hands the mixed input to the active player vehicle now (the autopilot steers first).
    // False when there is no vehicle.
    bool Apply();
    void FixedStep(float dt) override;

private:
    World& world_;
    DriveInput mixer_;
    VehicleInput script_{};
    bool scriptUsed_ = false;
    std::optional<Autopilot> autopilot_;
};

}  // namespace hw
