#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace hw {

// The ground. Without heights it is an endless plane through the object's origin (plus
// `center`), facing the object's up. With heights it is a height field of samplesX × samplesZ
// heights (row by row along Z, each row along X) spread over `size` (X and Z extents) centred on
// the object. Static only: on a rigid body it is refused with an error.
class TerrainCollider : public Collider {
public:
    static void Describe(TypeBuilder<TerrainCollider>& t);
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    int samplesX() const { return samplesX_; }
    int samplesZ() const { return samplesZ_; }
    const std::vector<float>& heights() const { return heights_; }

    // Replaces the heights; picked up at the next fixed step. Returns false (and logs) when the
    // counts do not match or a height is not finite.
    bool SetHeights(int samplesX, int samplesZ, std::vector<float> heights);
    ColliderShape Shape() const override;
    // Height of the field at a world point (or of the plane), for placing things on the ground.
    float HeightAt(float worldX, float worldZ) const;

private:
    // Scene fields, checked together when the shape is built.
    void SetSamplesX(int n);
    void SetSamplesZ(int n);
    void SetHeightList(std::vector<float> h);
    Vec2 size_{1000, 1000};
    int samplesX_ = 0;
    int samplesZ_ = 0;
    std::vector<float> heights_;
    std::uint32_t version_ = 0;
};

}  // namespace hw
