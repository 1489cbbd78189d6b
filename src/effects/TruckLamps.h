#pragma once
// The truck's rear lamps as a driver behind it reads them: the brake lamps light while the
// truck brakes (the pedal, or the drive pedal held against the way it rolls), the reversing
// lamps while it is in reverse, and the indicators on one side blink while the truck turns that
// way at junction pace (the wheels turned well over, below town speed). Sits on the truck,
// beside its PlayerVehicle, or on a trailer, beside its TrailerHitch, where it shows what the
// truck towing it does. The lamps are objects of their own, switched on and off only when their
// state changes; a truck without indicator objects simply has none.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PlayerVehicle;
class TrailerHitch;

class TruckLamps final : public Behaviour {
public:
    Ref<GameObject> _brakeLamps;
    Ref<GameObject> _reverseLamps;
    Ref<GameObject> _leftIndicators;
    Ref<GameObject> _rightIndicators;

    // Half a blink: the indicators are lit this long, then dark this long.
    static constexpr double kBlinkHalf = 0.4;

    void OnEnable() override;
    void OnFrame() override;

    // Whether a truck with this input and speed (m/s along its nose, negative backwards) is
    // braking, as its brake lamps show it.
    static bool Braking(float throttle, float brake, float forwardSpeed);
    // Which way a truck whose front wheels stand at `steerShare` of their full lock (negative
    // left) and that rolls at `forwardSpeed` (m/s) indicates: -1 left, 1 right, 0 neither.
    static int Indicating(float steerShare, float forwardSpeed);

    static void Describe(TypeBuilder<TruckLamps>& t);

private:
    Ref<PlayerVehicle> car_;
    Ref<TrailerHitch> hitch_;
    int indicating_ = 0;
    double blinkStart_ = 0;
};

}  // namespace hw
