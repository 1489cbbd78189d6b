/*
 * Stores a box's full extents and hands them to the physics as a shape record; every size set,
 * even an equal one, reports a change.
 */
#include "platform/physics/BoxCollider.h"

namespace hw {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Property("size", &BoxCollider::SetSize);
}

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    Changed();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center();
    s.p[0] = size_.x;
    s.p[1] = size_.y;
    s.p[2] = size_.z;
    return s;
}

}  // namespace hw
