/*
 * OnStart launches a single routine that sleeps for disableTime on the game clock, then
 * deactivates its own object.
 */
#include "effects/KillMe.h"

namespace hw {

void KillMe::Describe(TypeBuilder<KillMe>& t) { t.Field("disableTime", &KillMe::disableTime); }

void KillMe::OnStart() { StartRoutine(HideLater()); }

TimedRoutine KillMe::HideLater() {
    co_await WaitGameSeconds{disableTime};
    gameObject().SetActive(false);
}

}  // namespace hw
