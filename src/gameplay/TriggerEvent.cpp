/*
 * Filters trigger callbacks by the tag of the touching collider's own object and forwards matches
 * to the scene events; no overlap count is kept, so each matching callback fires its event again.
 */
#include "gameplay/TriggerEvent.h"

#include "platform/physics/Collider.h"

namespace hw {

void TriggerEvent::Describe(TypeBuilder<TriggerEvent>& t) {
    t.Field("tagg", &TriggerEvent::tagg);
    t.Field("OnEnterTrigger", &TriggerEvent::OnEnterTrigger);
    t.Field("OnExitTrigger", &TriggerEvent::OnExitTrigger);
}

void TriggerEvent::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(tagg)) OnEnterTrigger.Invoke();
}

void TriggerEvent::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(tagg)) OnExitTrigger.Invoke();
}

}  // namespace hw
