#include "effects/TruckLamps.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {

void TruckLamps::Describe(TypeBuilder<TruckLamps>& t) {
    t.Field("_brakeLamps", &TruckLamps::_brakeLamps);
    t.Field("_reverseLamps", &TruckLamps::_reverseLamps);
    t.Field("_leftIndicators", &TruckLamps::_leftIndicators);
    t.Field("_rightIndicators", &TruckLamps::_rightIndicators);
}

bool TruckLamps::Braking(float throttle, float brake, float forwardSpeed) {
    // Below a crawl the drive pedal held backwards is reversing, not braking.
    constexpr float kRolling = 0.3f;
    return brake > 0.05f || (throttle < -0.05f && forwardSpeed > kRolling) || (throttle > 0.05f && forwardSpeed < -kRolling);
}

int TruckLamps::Indicating(float steerShare, float forwardSpeed) {
    // A third of the lock or more, under 30 km/h either way: a corner, not a lane's bend.
    constexpr float kTurning = 0.33f, kJunctionPace = 30.0f / 3.6f;
    if (!(std::abs(forwardSpeed) < kJunctionPace) || !(std::abs(steerShare) >= kTurning)) return 0;
    return steerShare < 0 ? -1 : 1;
}

namespace {

void Show(Ref<GameObject>& lamp, bool on) {
    if (GameObject* o = lamp.Get(); o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void TruckLamps::OnEnable() {
    car_ = gameObject().GetComponent<PlayerVehicle>();
    hitch_ = gameObject().GetComponent<TrailerHitch>();
    indicating_ = 0;
    for (Ref<GameObject>* lamp : {&_brakeLamps, &_reverseLamps, &_leftIndicators, &_rightIndicators}) Show(*lamp, false);
}

void TruckLamps::OnFrame() {
    // A trailer shows what the truck towing it does; left standing, its lamps are dark.
    const PlayerVehicle* car = car_.Get();
    if (!car)
        if (const TrailerHitch* hitch = hitch_.Get()) car = hitch->vehicle();
    bool braking = false, reversing = false;
    int indicating = 0;
    if (car) {
        const VehicleInput& in = car->input();
        braking = Braking(in.throttle, in.brake, car->forwardSpeed()) || car->pedalBraking();
        reversing = car->gear() < 0;
        const float lock = car->maxSteerAngle > 0 ? car->steerAngle() / car->maxSteerAngle : 0.0f;
        indicating = Indicating(lock, car->forwardSpeed());
    }
    Show(_brakeLamps, braking);
    Show(_reverseLamps, reversing);
    // Each new indication starts lit, so the first blink shows at once.
    if (indicating != indicating_) blinkStart_ = Time::time();
    indicating_ = indicating;
    const bool lit = indicating != 0 && std::fmod(Time::time() - blinkStart_, 2 * kBlinkHalf) < kBlinkHalf;
    Show(_leftIndicators, lit && indicating < 0);
    Show(_rightIndicators, lit && indicating > 0);
}

}  // namespace hw
