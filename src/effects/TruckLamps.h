#pragma once
// The truck's rear lamps as a driver behind it reads them: the brake lamps light while the
// truck brakes (the pedal, or the drive pedal held against the way it rolls), the reversing
// lamps while it is in reverse. Sits on the truck, beside its PlayerVehicle, or on a trailer,
// beside its TrailerHitch, where it shows what the truck towing it does. The lamps are objects
// of their own, switched on and off only when their state changes.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PlayerVehicle;
class TrailerHitch;

class TruckLamps final : public Behaviour {
public:
    Ref<GameObject> _brakeLamps;
    Ref<GameObject> _reverseLamps;

    void OnEnable() override;
    void OnFrame() override;

    // Whether a truck with this input and speed (m/s along its nose, negative backwards) is
    // braking, as its brake lamps show it.
    static bool Braking(float throttle, float brake, float forwardSpeed);

    static void Describe(TypeBuilder<TruckLamps>& t);

private:
    Ref<PlayerVehicle> car_;
    Ref<TrailerHitch> hitch_;
};

}  // namespace hw
