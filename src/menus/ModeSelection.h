#pragma once
// The mode panel. The free mode (0) goes to the play scene: the loading overlay, 0.25 real
// seconds, an interstitial, 1.25 real seconds, then "GamePlay". Other modes only record the
// choice; the panel's buttons take the next step.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "state/PersistedKeys.h"

namespace hw {

class ModeSelection final : public Behaviour {
public:
    // The last mode picked (0 free mode); lives for the run, never stored.
    static inline std::int32_t& ModeSelected = Selections::ModeSelected;

    static constexpr float kOverlayRealSeconds = 0.25f;  // before the interstitial is asked for
    static constexpr float kAdRealSeconds = 1.25f;       // from the interstitial to the load

    void OnMode(int mod);

    static void Describe(TypeBuilder<ModeSelection>& t);

private:
    TimedRoutine OnPlayads();
};

// The menu's loading overlay switched on, when the menu controller is alive.
void ShowMenuLoadingScreen();

}  // namespace hw
