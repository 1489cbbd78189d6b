#pragma once
// A joint between this object's Rigidbody and `connectedBody` (or the world when that is null),
// with each of the six axes Locked, Limited or Free.
//
// The joint frame sits at `anchor` (local to this object), its X along `axis` and its Y along
// `secondaryAxis`; Z completes them. Angular X turns about the joint's X, and so on. The joint's
// rest pose is the relative pose of the two bodies when the joint is built. With
// `autoConfigureConnectedAnchor` the connected anchor is computed then (where the anchor is at that
// moment, seen from the connected body) and written back to `connectedAnchor`; otherwise
// `connectedAnchor` (local to the connected body's object, or in world space without one) is used
// as it stands.
//
// Field changes are picked up at the next fixed step (the joint is rebuilt). A connected body
// that has been destroyed holds nothing: the joint is inactive until `connectedBody` is set again.
// Removing either body from the simulation removes the joint's constraint first.
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct JointRec;
struct Impl;
}

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

class ConfigurableJoint : public Behaviour {
public:
    static void Describe(TypeBuilder<ConfigurableJoint>& t);

    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};
    Vec3 connectedAnchor{0};
    bool autoConfigureConnectedAnchor = true;
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    float linearLimit = 0;        // metres, for each Limited linear axis (±)
    float lowAngularXLimit = 0;   // degrees
    float highAngularXLimit = 0;  // degrees
    float angularYLimit = 0;      // degrees (±), at most 85
    float angularZLimit = 0;      // degrees (±)
    bool enableCollision = false;  // collisions between the two bodies
    // The angles count from the two bodies lined up (the axes taken in each body's own frame), not
    // from how they stand when the joint is built: a hitch coupled at an angle still stops at its
    // limits either side of straight.
    bool restAtAlignment = false;

    // True while the constraint is in the simulation.
    bool IsActive() const;

    void OnEnable() override;
    void OnDisable() override;
    ~ConfigurableJoint() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::JointRec* rec_ = nullptr;
};

}  // namespace hw
