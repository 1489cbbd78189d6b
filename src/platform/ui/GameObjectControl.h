#pragma once
// GameObjectControl: gives scene bindings a way to show and hide an object. A button that opens
// a panel binds its onClick to SetActive (with the constant true) of the GameObjectControl on
// that panel; it works while the panel is hidden, since bindings do not need an active target.
#include "platform/core/Component.h"

namespace hw {

template <class T>
class TypeBuilder;

class GameObjectControl final : public Component {
public:
    void SetActive(bool active);
    void ToggleActive();

    static void Describe(TypeBuilder<GameObjectControl>& t);
};

}  // namespace hw
