#pragma once
// Mixing the driving input of several sources: keyboard, gamepad, the on-screen controls of the
// active ControlScheme, and play scripts.
//
// Each source reports its whole state whenever it is read (the front end does so every frame),
// with the time of the report. A source counts as having moved an axis when the value changed
// since its previous report. Per axis (throttle, brake, steer, handbrake, nitro, horn): when the sources
// agree, that is the value; when two disagree, the one that most recently moved that axis wins.
// So a player holding the keyboard's W who then pushes the gamepad stick drives by the stick,
// and releasing the stick hands the throttle back to nothing (the stick's 0 is now the newest
// move) until W is pressed again. Equal times go to the later source in the list below.
#include <array>
#include <optional>

#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/VehicleInput.h"

namespace hw {

class PlayerVehicle;

enum class InputSource { Keyboard = 0, Gamepad = 1, OnScreen = 2, Script = 3 };

class DriveInput {
public:
    static constexpr int kSources = 4;

    void Report(InputSource source, const VehicleInput& input, double now);
    // The on-screen widgets' state, mapped through the active ControlScheme.
    void ReportOnScreen(const OnScreenControls& controls, double now);
    // A source that went away (a gamepad unplugged) stops taking part.
    void Forget(InputSource source);

    VehicleInput Current() const;
    // Sets the active player vehicle's input to Current(); false when there is none.
    bool ApplyToActiveVehicle() const;

private:
    static constexpr int kAxes = 6;
    struct SourceState {
        bool present = false;
        std::array<float, kAxes> value{};
        std::array<double, kAxes> moved{};
    };
    std::array<SourceState, kSources> sources_{};
};

}  // namespace hw
