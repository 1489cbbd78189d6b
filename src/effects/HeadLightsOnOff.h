#pragma once
// Places a vehicle at a fixed spot and blinks its low-beam headlights: off one second of game
// time, on the next, for as long as the object stays active. Every enabling starts again by
// switching them off.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PlayerVehicle;

class HeadLightsOnOff final : public Behaviour {
public:
    Vec3 _transform{0};  // world position the object is moved to when enabled

    void OnEnable() override;

    static void Describe(TypeBuilder<HeadLightsOnOff>& t);

private:
    TimedRoutine Blink();
    Ref<PlayerVehicle> _car;  // the vehicle on the same object, found when enabled
};

}  // namespace hw
