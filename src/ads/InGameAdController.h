#pragma once
// Timed in-game ads: counts real seconds of free driving and, once `_totalPlayTime` of them
// have been counted in a row, shows a short countdown overlay and asks the ad controller for a
// completion ad. Pause and the tasks hold the count through the shared `_adsCounterflag`.
//
// A full-screen ad never comes up under a moving truck: when the count is reached while the
// player's truck rolls (faster than kStandingKmh), the countdown waits until it stands, and the
// ad request waits again if it drove off during the countdown. The waits together last at most
// kMaxWaitSeconds of real time; a truck still moving then has its ad dropped, and the count
// starts again.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"

namespace hw {

class InGameAdController final : public Behaviour {
public:
    Ref<GameObject> _adLoading;  // the countdown overlay
    Ref<Text> _adLoadingText;    // its label
    std::int32_t _adsCounter = 0;     // whole seconds counted since the last reset
    std::int32_t _totalPlayTime = 0;  // counted seconds after which the ad fires
    // Counting allowed. One flag for every controller; true from the start of the process and
    // never reset by a scene load.
    static inline bool& _adsCounterflag = Selections::adsCounterflag;

    static constexpr float kStandingKmh = 2.0f;
    static constexpr float kMaxWaitSeconds = 30.0f;

    void OnStart() override;
    static void Describe(TypeBuilder<InGameAdController>& t);

private:
    TimedRoutine InGameAdCounter();
    TimedRoutine ShowAd();
    static bool TruckMoving();
};

}  // namespace hw
