#include "effects/HeadLightsOnOff.h"

#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

void HeadLightsOnOff::Describe(TypeBuilder<HeadLightsOnOff>& t) { t.Field("_transform", &HeadLightsOnOff::_transform); }

void HeadLightsOnOff::OnEnable() {
    transform().SetPosition(_transform);
    _car = gameObject().GetComponent<PlayerVehicle>();
    StartRoutine(Blink());
}

TimedRoutine HeadLightsOnOff::Blink() {
    // One routine for the whole life of the object: restarting a fresh one every period would
    // allocate a coroutine frame every two seconds.
    while (true) {
        if (PlayerVehicle* car = _car.Get()) car->lowBeamHeadlights = false;
        co_await WaitGameSeconds{1.0f};
        if (PlayerVehicle* car = _car.Get()) car->lowBeamHeadlights = true;
        co_await WaitGameSeconds{1.0f};
    }
}

}  // namespace hw
