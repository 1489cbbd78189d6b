#pragma once
// The guidance arrow above the player's truck: turns its object every frame so that its forward
// axis points at `_target` (the world up axis kept up). A path's ArrowFollowTargetManager sets
// the target; the missed-gate help may point it elsewhere for a while.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class ArrowFollowTarget final : public Behaviour {
public:
    Ref<GameObject> _target;  // the object the arrow faces; unset: the arrow keeps its turn

    void OnFrame() override;
    static void Describe(TypeBuilder<ArrowFollowTarget>& t);
};

}  // namespace hw
