#pragma once
// Holds the player's truck still after a task's start until the player drives on.
//
// A task starts by giving the truck the brake input 50000. The vehicle reads any input far
// beyond the pedal's 1 as "brake as hard as the tyres allow": every wheel locks, limited by its
// grip, and the throttle is ignored. That lasts one physics step, so on its own it would only
// nudge a moving truck. This behaviour, added to the truck at the task's start, gives the same
// input again before every later step, so the truck slides to a stop at the tyres' limit
// whatever its speed and then stands, until the player's throttle (or the autopilot's) is
// pressed after having been let go once since the hold began: a key still held from before
// the start button was pressed does not count as driving on.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PlayerVehicle;

class TruckBrakeHold final : public Behaviour {
public:
    // Throttle magnitudes at or below this count as let go.
    static constexpr float kThrottleRest = 0.05f;

    // Brakes `vehicle` with `brake` now and holds it (re-arms a hold already there).
    static void Begin(PlayerVehicle& vehicle, float brake);

    bool holding() const { return holding_; }
    void Release() { holding_ = false; }

    void OnPhysicsStep() override;
    static void Describe(TypeBuilder<TruckBrakeHold>& t);

private:
    bool holding_ = false;
    bool throttleLetGo_ = false;
    float brake_ = 0;
};

}  // namespace hw
