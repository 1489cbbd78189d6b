#pragma once
// What the driver asks of a vehicle in one step, from whatever input layer produced it.

namespace hw {

struct VehicleInput {
    // -1..1. Forward drive; a negative value brakes while the vehicle rolls forwards and
    // reverses once it has (nearly) stopped, like a pedal-and-gear-stick in one.
    float throttle = 0;
    float brake = 0;     // 0..1, the brake pedal
    float steer = 0;     // -1 full left .. 1 full right
    bool handbrake = false;
    bool nitro = false;  // the boost, while the charge lasts
    bool horn = false;   // held: the horn sounds (VehicleSound)
    friend bool operator==(const VehicleInput&, const VehicleInput&) = default;
};

}  // namespace hw
