/*
 * Lets scene bindings change the active flag of the object this component sits on.
 */
#include "platform/ui/GameObjectControl.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void GameObjectControl::SetActive(bool active) { gameObject().SetActive(active); }
// Negates activeSelf, so a second call undoes the first.
void GameObjectControl::ToggleActive() { gameObject().SetActive(!gameObject().activeSelf()); }

void GameObjectControl::Describe(TypeBuilder<GameObjectControl>& t) {
    t.Method("SetActive", &GameObjectControl::SetActive);
    t.Method("ToggleActive", &GameObjectControl::ToggleActive);
}

}  // namespace hw
