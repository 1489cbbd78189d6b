#include "tasks/TruckBrakeHold.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

void TruckBrakeHold::Describe(TypeBuilder<TruckBrakeHold>&) {}

void TruckBrakeHold::Begin(PlayerVehicle& vehicle, float brake) {
    vehicle.SetBrakeInput(brake);
    GameObject& truck = vehicle.gameObject();
    TruckBrakeHold* hold = truck.GetComponent<TruckBrakeHold>();
    if (!hold) hold = truck.AddComponent<TruckBrakeHold>();
    hold->holding_ = true;
    hold->throttleLetGo_ = std::abs(vehicle.input().throttle) <= kThrottleRest;
    hold->brake_ = brake;
}

// Runs after the vehicle's own step when added after it (as Begin does); either way the input
// given here is the one the vehicle's next step reads.
void TruckBrakeHold::OnPhysicsStep() {
    if (!holding_) return;
    PlayerVehicle* vehicle = gameObject().GetComponent<PlayerVehicle>();
    if (!vehicle) {
        holding_ = false;
        return;
    }
    const bool pressed = std::abs(vehicle->input().throttle) > kThrottleRest;
    if (pressed && throttleLetGo_) {
        holding_ = false;  // the player drives on: this step is already theirs
        return;
    }
    if (!pressed) throttleLetGo_ = true;
    vehicle->SetBrakeInput(brake_);
}

}  // namespace hw
