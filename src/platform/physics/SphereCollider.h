#pragma once
#include "platform/physics/Collider.h"

namespace hw {

// A sphere around `center`; the largest axis of the scale applies to the radius.
class SphereCollider : public Collider {
public:
    static void Describe(TypeBuilder<SphereCollider>& t);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace hw
