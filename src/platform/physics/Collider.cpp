#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Property("isTrigger", &Collider::SetTrigger);
    t.Property("center", &Collider::SetCenter);
    t.Property("sightOnly", &Collider::SetSightOnly);
}

void Collider::SetSightOnly(bool sightOnly) {
    if (sightOnly_ == sightOnly) return;
    sightOnly_ = sightOnly;
    Changed();
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    Changed();
}

void Collider::SetCenter(Vec3 c) {
    center_ = c;  // a bad value is refused when the shape is built
    Changed();
}

void Collider::Changed() {
    if (physics_ && rec_) physics_->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return rec_ && rec_->owner ? rec_->owner->rigidbody : nullptr;
}

void Collider::OnEnable() {
    physics_ = &PhysicsWorld::Of(world());
    physics_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // Overlap exits that name this collider cannot wait for the next step: it is gone by then.
    if (physics_) physics_->FlushReportsFor(*this);
}

Collider::~Collider() {
    if (physics_ && rec_) physics_->RemoveCollider(*this);
}

}  // namespace hw
