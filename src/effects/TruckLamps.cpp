#include "effects/TruckLamps.h"

#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {

void TruckLamps::Describe(TypeBuilder<TruckLamps>& t) {
    t.Field("_brakeLamps", &TruckLamps::_brakeLamps);
    t.Field("_reverseLamps", &TruckLamps::_reverseLamps);
}

bool TruckLamps::Braking(float throttle, float brake, float forwardSpeed) {
    // Below a crawl the drive pedal held backwards is reversing, not braking.
    constexpr float kRolling = 0.3f;
    return brake > 0.05f || (throttle < -0.05f && forwardSpeed > kRolling) || (throttle > 0.05f && forwardSpeed < -kRolling);
}

void TruckLamps::OnEnable() {
    car_ = gameObject().GetComponent<PlayerVehicle>();
    hitch_ = gameObject().GetComponent<TrailerHitch>();
    if (GameObject* b = _brakeLamps.Get()) b->SetActive(false);
    if (GameObject* r = _reverseLamps.Get()) r->SetActive(false);
}

void TruckLamps::OnFrame() {
    // A trailer shows what the truck towing it does; left standing, its lamps are dark.
    const PlayerVehicle* car = car_.Get();
    if (!car)
        if (const TrailerHitch* hitch = hitch_.Get()) car = hitch->vehicle();
    bool braking = false, reversing = false;
    if (car) {
        const VehicleInput& in = car->input();
        braking = Braking(in.throttle, in.brake, car->forwardSpeed()) || car->pedalBraking();
        reversing = car->gear() < 0;
    }
    if (GameObject* b = _brakeLamps.Get(); b && b->activeSelf() != braking) b->SetActive(braking);
    if (GameObject* r = _reverseLamps.Get(); r && r->activeSelf() != reversing) r->SetActive(reversing);
}

}  // namespace hw
