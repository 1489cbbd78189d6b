/*
 * Keeps a capsule's radius, full height and axis, and packs them into the shape record the physics
 * builds from. The setters store what they get unchecked and report a change every time.
 */
#include "platform/physics/CapsuleCollider.h"

namespace hw {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>();
    t.Property("radius", &CapsuleCollider::SetRadius);
    t.Property("height", &CapsuleCollider::SetHeight);
    t.Property("direction", &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    Changed();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = direction;
    Changed();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center();
    s.p[0] = radius_;
    s.p[1] = height_;
    // The record holds only floats; 0, 1 and 2 convert exactly.
    s.p[2] = static_cast<float>(direction_);
    return s;
}

}  // namespace hw
