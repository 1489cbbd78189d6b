/*
 * Merges the sources axis by axis rather than picking one source as a whole. Report stamps each
 * axis with the time it last moved, and Current takes each axis from the present source with the
 * newest stamp. Pedals and steering can thus come from different devices.
 */
#include "platform/vehicle/DriveInput.h"

#include <cmath>

#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

namespace {

// Analogue sources jitter; smaller changes are not a move.
constexpr float kMoveEpsilon = 0.01f;

// Flags become 0 or 1 so one comparison serves every axis; Current unpacks them in this same
// order.
std::array<float, 6> Axes(const VehicleInput& in) {
    auto clean = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    return {clean(in.throttle), clean(in.brake), clean(in.steer), in.handbrake ? 1.0f : 0.0f, in.nitro ? 1.0f : 0.0f,
            in.horn ? 1.0f : 0.0f};
}

}  // namespace

void DriveInput::Report(InputSource source, const VehicleInput& input, double now) {
    SourceState& s = sources_[static_cast<std::size_t>(source)];
    const auto axes = Axes(input);
    for (std::size_t a = 0; a < kAxes; ++a) {
        // A first report counts as a move only where it is away from rest.
        const bool moved = s.present ? std::abs(axes[a] - s.value[a]) > kMoveEpsilon : std::abs(axes[a]) > kMoveEpsilon;
        // An axis at rest on the first report gets a time before any real one, so a newly seen
        // source takes nothing from those already driving.
        if (moved || !s.present) s.moved[a] = moved ? now : -1e300;
        s.value[a] = axes[a];
    }
    s.present = true;
}

void DriveInput::ReportOnScreen(const OnScreenControls& controls, double now) {
    Report(InputSource::OnScreen, controls.Map(ControlScheme::Active()), now);
}

// Clears the stamps too, so each axis falls back to the newest mover among the rest.
void DriveInput::Forget(InputSource source) { sources_[static_cast<std::size_t>(source)] = SourceState{}; }

VehicleInput DriveInput::Current() const {
    std::array<float, kAxes> out{};
    for (std::size_t a = 0; a < kAxes; ++a) {
        const SourceState* best = nullptr;
        for (const SourceState& s : sources_) {
            if (!s.present) continue;
            if (!best || s.moved[a] >= best->moved[a]) best = &s;
        }
        out[a] = best ? best->value[a] : 0.0f;
    }
    VehicleInput in;
    in.throttle = out[0];
    in.brake = out[1];
    in.steer = out[2];
    in.handbrake = out[3] > 0.5f;
    in.nitro = out[4] > 0.5f;
    in.horn = out[5] > 0.5f;
    return in;
}

bool DriveInput::ApplyToActiveVehicle() const {
    PlayerVehicle* v = PlayerVehicle::Active();
    if (!v) return false;
    v->SetInput(Current());
    return true;
}

}  // namespace hw
