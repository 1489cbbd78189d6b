#include "ads/InGameAdController.h"

#include <exception>
#include <limits>
#include <string>

#include "ads/AdsController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

void InGameAdController::Describe(TypeBuilder<InGameAdController>& t) {
    t.Field("_adLoading", &InGameAdController::_adLoading);
    t.Field("_adLoadingText", &InGameAdController::_adLoadingText);
    t.Field("_totalPlayTime", &InGameAdController::_totalPlayTime);
}

void InGameAdController::OnStart() { StartRoutine(InGameAdCounter()); }

// Real seconds, so the count runs the same at any time scale. A single second found with the
// flag down starts the count again from 0.
TimedRoutine InGameAdController::InGameAdCounter() {
    while (true) {
        co_await WaitRealSeconds{1.0f};
        if (_adsCounterflag) {
            if (_adsCounter < std::numeric_limits<std::int32_t>::max()) ++_adsCounter;
            if (_adsCounter >= _totalPlayTime) {
                _adsCounterflag = false;
                StartRoutine(ShowAd());
                Log::Info(_adsCounterflag ? "True" : "False");
                _adsCounter = 0;
            }
        }
        if (!_adsCounterflag) _adsCounter = 0;
    }
}

bool InGameAdController::TruckMoving() {
    const PlayerVehicle* truck = PlayerVehicle::Active();
    return truck && truck->speedKmh() > kStandingKmh;
}

// Overlay up to the request: 4 real seconds; request to overlay gone: 3 (each after the truck
// stands, see the header).
TimedRoutine InGameAdController::ShowAd() {
    float waited = 0;
    while (TruckMoving()) {
        if (waited >= kMaxWaitSeconds) {
            Log::Info("InGameAdController: the truck kept moving; this ad is dropped");
            _adsCounterflag = true;
            co_return;
        }
        co_await NextFrame{};
        waited += Time::unscaledDeltaTime();
    }
    _adLoading->SetActive(true);
    _adLoadingText->text = "advertisement.......03";
    co_await WaitRealSeconds{1.0f};
    _adLoadingText->text = "advertisement.......02";
    co_await WaitRealSeconds{1.0f};
    _adLoadingText->text = "advertisement.......01";
    co_await WaitRealSeconds{1.5f};
    _adLoadingText->text = "Show advertisement.";
    co_await WaitRealSeconds{0.5f};
    while (TruckMoving()) {  // drove off during the countdown
        if (waited >= kMaxWaitSeconds) {
            Log::Info("InGameAdController: the truck kept moving; this ad is dropped");
            _adLoading->SetActive(false);
            _adsCounterflag = true;
            co_return;
        }
        co_await NextFrame{};
        waited += Time::unscaledDeltaTime();
    }
    // A completion ad that throws must not leave the overlay up and the count stopped for good:
    // the error is logged and the sequence runs its course.
    try {
        if (AdsController* ads = AdsController::Instance()) ads->CompleteAds();
    } catch (const std::exception& e) {
        Log::Error(std::string("InGameAdController: the completion ad failed: ") + e.what());
    } catch (...) {
        Log::Error("InGameAdController: the completion ad failed: unknown exception");
    }
    co_await WaitRealSeconds{2.5f};
    co_await WaitRealSeconds{0.5f};
    _adLoading->SetActive(false);
    _adsCounterflag = true;
}

}  // namespace hw
