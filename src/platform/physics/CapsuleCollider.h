#pragma once
#include "platform/physics/Collider.h"

namespace hw {

// A capsule along local axis `direction` (0 X, 1 Y, 2 Z); `height` is the full length including
// both caps (at least twice the radius).
class CapsuleCollider : public Collider {
public:
    static void Describe(TypeBuilder<CapsuleCollider>& t);
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction);
    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace hw
