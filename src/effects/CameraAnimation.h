#pragma once
// Lets a camera (or any object) drift on a smooth closed path around its parent's origin while
// it keeps looking at a target. Runs on real time, so it goes on moving while the game is paused.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class CameraAnimation final : public Behaviour {
public:
    Ref<GameObject> lookatTarget;  // none: the object only moves
    float speed = 0;
    float xAmplitude = 0;
    float yAmplitude = 0;
    float zAmplitude = 0;

    // The point on the path at real time `u`, relative to the parent.
    Vec3 Goal(double u) const;

    void OnFrame() override;

    static void Describe(TypeBuilder<CameraAnimation>& t);
};

}  // namespace hw
