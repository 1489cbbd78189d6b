#pragma once
// The truck's coupling point (an object tagged "Attacher" with a trigger collider, inside the
// truck): when the trolley's coupling point touches it, the trolley's joint is set up and its
// hitch attached to the truck. Uncoupling is the delivery task's.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class AttachTriggerManager final : public Behaviour {
public:
    bool _autoJointAnchor = true;    // the joint computes its connected anchor itself...
    Vec3 _customJointAnchor{0};      // ...or takes this one

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<AttachTriggerManager>& t);
};

}  // namespace hw
