/*
 * Ties the joint's time in the physics world to the component's life: enabling adds it, disabling
 * or destruction takes it out. No constraint is made here; the physics keeps that in the record
 * `rec_` points to.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

// Plain fields, not setters as in Collider, so writing one notifies nobody; the physics has to
// notice the change itself.
void ConfigurableJoint::Describe(TypeBuilder<ConfigurableJoint>& t) {
    t.Field("connectedBody", &ConfigurableJoint::connectedBody);
    t.Field("anchor", &ConfigurableJoint::anchor);
    t.Field("connectedAnchor", &ConfigurableJoint::connectedAnchor);
    t.Field("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor);
    t.Field("axis", &ConfigurableJoint::axis);
    t.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
    t.Field("xMotion", &ConfigurableJoint::xMotion);
    t.Field("yMotion", &ConfigurableJoint::yMotion);
    t.Field("zMotion", &ConfigurableJoint::zMotion);
    t.Field("angularXMotion", &ConfigurableJoint::angularXMotion);
    t.Field("angularYMotion", &ConfigurableJoint::angularYMotion);
    t.Field("angularZMotion", &ConfigurableJoint::angularZMotion);
    t.Field("linearLimit", &ConfigurableJoint::linearLimit);
    t.Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
    t.Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
    t.Field("angularYLimit", &ConfigurableJoint::angularYLimit);
    t.Field("angularZLimit", &ConfigurableJoint::angularZLimit);
    t.Field("enableCollision", &ConfigurableJoint::enableCollision);
    t.Field("restAtAlignment", &ConfigurableJoint::restAtAlignment);
}

// A record starts without a constraint, so an enabled joint can still be inactive.
bool ConfigurableJoint::IsActive() const { return rec_ && rec_->constraint; }

void ConfigurableJoint::OnEnable() {
    physics_ = &PhysicsWorld::Of(world());
    physics_->AddJoint(*this);
}

void ConfigurableJoint::OnDisable() {
    // `physics_` is null if the joint was never enabled.
    if (physics_) physics_->RemoveJoint(*this);
}

ConfigurableJoint::~ConfigurableJoint() {
    // The record points back at this joint, so one still linked must go before the memory does.
    if (physics_ && rec_) physics_->RemoveJoint(*this);
}

}  // namespace hw
