#pragma once
// One floating reward text ("+10 coins"): a copy of the controller's template that rises and
// fades by its own animation, whose end calls OnEnd to remove it.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class FloatinhText final : public Behaviour {
public:
    float DestoryTime = 2.5f;  // the text's intended lifetime; the animation's end removes it

    // Destroys the text's object with its children. Bound to the animation's end.
    void OnEnd();

    static void Describe(TypeBuilder<FloatinhText>& t);
};

}  // namespace hw
