#pragma once
// Timed in-game ads: counts real seconds of free driving and, once `_totalPlayTime` of them
// have been counted in a row, shows a short countdown overlay and asks the ad controller for a
// completion ad. Pause and the tasks hold the count through the shared `_adsCounterflag`.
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

    void OnStart() override;
    static void Describe(TypeBuilder<InGameAdController>& t);

private:
    TimedRoutine InGameAdCounter();
    TimedRoutine ShowAd();
};

}  // namespace hw
