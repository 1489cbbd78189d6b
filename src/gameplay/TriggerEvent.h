#pragma once
// A relay on a trigger volume: fires scene events when an object with the tag `tagg` enters or
// leaves it. The scene uses it to open and close the stations' and the tasks' popups. Other
// tags are ignored.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class TriggerEvent final : public Behaviour {
public:
    std::string tagg = "Player";
    SceneEvent OnEnterTrigger;
    SceneEvent OnExitTrigger;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(TypeBuilder<TriggerEvent>& t);
};

}  // namespace hw
