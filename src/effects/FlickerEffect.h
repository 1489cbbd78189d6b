#pragma once
// Makes its object blink faster and faster, then hides it: a knocked-over obstacle shows for a
// moment, flickers and is gone. Added at run time to an active object it starts at once; every
// enabling starts it afresh from its pause. All waits count game time, so it stands still while
// the game is paused.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class MeshRenderer;

class FlickerEffect final : public Behaviour {
public:
    float pauzeBeforeStart = 3;   // game seconds shown normally before the blinking
    float flickerSpeedStart = 15; // factor on game time inside the sine, at the start...
    float flickerSpeedEnd = 35;   // ...and at the end (eased in)
    float Duration = 2;           // game seconds of blinking
    bool DestroyOnFinish = false; // destroy the object afterwards instead of only hiding it
    // The renderers switched on and off. Filled when the object is enabled: its own renderer, or
    // else every renderer of it and its active descendants; a scene-set list stays when there is
    // neither. With nothing to blink the object still waits, then hides.
    std::vector<Ref<MeshRenderer>> mesh;

    void OnEnable() override;

    static void Describe(TypeBuilder<FlickerEffect>& t);

private:
    TimedRoutine Flicker();
};

}  // namespace hw
