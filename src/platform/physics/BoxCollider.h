#pragma once
#include "platform/physics/Collider.h"

namespace hw {

// A box of `size` (full extents, local axes) around `center`.
class BoxCollider : public Collider {
public:
    static void Describe(TypeBuilder<BoxCollider>& t);
    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);
    ColliderShape Shape() const override;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace hw
