#pragma once
// Turns its object's enabling and disabling into scene events, each after its own delay in game
// seconds. Every enabling and every disabling schedules one more call; pending ones are not
// cancelled. The disable event's call runs even while the object stays inactive.
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class GeneralScript final : public Behaviour {
public:
    // Fire the events now; reached through the delayed call by name.
    void ActivateEnableEvent();
    void ActivateDisableEvent();

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<GeneralScript>& t);

private:
    friend struct GeneralScriptProbe;  // tests set the scene's fields
    float enableEventWait = 0;
    SceneEvent OnEnableEvent;
    float disablEventWait = 0;
    SceneEvent OnDisbaleEvent;
};

}  // namespace hw
