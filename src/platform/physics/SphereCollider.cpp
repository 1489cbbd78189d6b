/*
 * Describes a sphere to the physics: Shape passes the radius as the first parameter, and SetRadius
 * calls Changed after storing a new one.
 */
#include "platform/physics/SphereCollider.h"

namespace hw {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>();
    t.Property("radius", &SphereCollider::SetRadius);
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center();
    s.p[0] = radius_;
    return s;
}

}  // namespace hw
