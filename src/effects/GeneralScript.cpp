/*
 * Both hooks only schedule: OnEnable and OnDisable queue a call by method name, and the Activate
 * methods invoke the scene's event when that call arrives.
 */
#include "effects/GeneralScript.h"

#include "platform/core/World.h"

namespace hw {

void GeneralScript::Describe(TypeBuilder<GeneralScript>& t) {
    t.Field("enableEventWait", &GeneralScript::enableEventWait);
    t.Field("OnEnableEvent", &GeneralScript::OnEnableEvent);
    t.Field("disablEventWait", &GeneralScript::disablEventWait);
    t.Field("OnDisbaleEvent", &GeneralScript::OnDisbaleEvent);
    // InvokeLater is given these methods as strings, so the names here must match the ones used in
    // OnEnable and OnDisable.
    t.Method("ActivateEnableEvent", &GeneralScript::ActivateEnableEvent);
    t.Method("ActivateDisableEvent", &GeneralScript::ActivateDisableEvent);
}

void GeneralScript::ActivateEnableEvent() { OnEnableEvent.Invoke(); }
void GeneralScript::ActivateDisableEvent() { OnDisbaleEvent.Invoke(); }

void GeneralScript::OnEnable() { InvokeLater("ActivateEnableEvent", enableEventWait); }

void GeneralScript::OnDisable() {
    // The world tears everything down at the end: nothing can come of a call scheduled then.
    if (IsDestroyed() || world().shuttingDown()) return;
    // Reached only when the object is disabled in a running world, not when it is being destroyed.
    InvokeLater("ActivateDisableEvent", disablEventWait);
}

}  // namespace hw
