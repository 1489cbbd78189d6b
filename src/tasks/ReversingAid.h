#pragma once
// Draws, while the truck reverses with the trolley coupled, the path the trolley will take over
// the next `lengthMetres` if the steering stays as it is: a line on the ground behind it (the
// ribbon of the MeshRenderer on this object, which stays at the world origin).
//
// Not part of any task: a scene may leave it out. It is on unless the stored int
// "ReversingAid" is 0 (the settings switch).
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class TrailerHitch;

class ReversingAid final : public Behaviour {
public:
    Ref<TrailerHitch> trolley;  // unset: the play-scene controller's trolley model
    float lengthMetres = 10.0f;
    float groundOffset = 0.06f;  // above the ground under the trolley's wheels
    // Counts as reversing below this forward speed (m/s), or with the throttle backwards.
    static constexpr float kReverseSpeed = -0.3f;

    static bool SwitchedOn();

    void OnEnable() override;
    void OnLateFrame() override;
    bool showing() const { return showing_; }

    static void Describe(TypeBuilder<ReversingAid>& t);

private:
    void Hide();
    bool showing_ = false;
};

}  // namespace hw
