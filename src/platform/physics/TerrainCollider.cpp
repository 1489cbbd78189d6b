/*
 * Holds the ground's samples and serves them in two ways: Shape describes a plane or height field
 * to the physics, and HeightAt works out a height directly from the stored samples. The scene
 * fields arrive one by one, so counts and list may disagree for a while, whereas SetHeights checks
 * and replaces all three together. Each change of counts or heights raises version_, which Shape
 * hands on.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hw {

void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& t) {
    t.Base<Collider>();
    t.Property("size", &TerrainCollider::SetSize);
    t.Property("samplesX", &TerrainCollider::SetSamplesX);
    t.Property("samplesZ", &TerrainCollider::SetSamplesZ);
    t.Property("heights", &TerrainCollider::SetHeightList);
}

void TerrainCollider::SetSize(Vec2 size) {
    // The size travels by value in Shape, so version_, which counts changes of the samples, stays
    // as it is.
    size_ = size;
    Changed();
}
void TerrainCollider::SetSamplesX(int n) {
    samplesX_ = n;
    ++version_;
    Changed();
}
void TerrainCollider::SetSamplesZ(int n) {
    samplesZ_ = n;
    ++version_;
    Changed();
}
void TerrainCollider::SetHeightList(std::vector<float> h) {
    heights_ = std::move(h);
    ++version_;
    Changed();
}

bool TerrainCollider::SetHeights(int nx, int nz, std::vector<float> h) {
    // The counts are widened before multiplying, so a large grid cannot overflow int. A 3 × 2 grid
    // needs exactly 6 heights.
    const bool countsOk = nx >= 2 && nz >= 2 && h.size() == static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz);
    if (!countsOk || !std::all_of(h.begin(), h.end(), [](float v) { return std::isfinite(v); })) {
        Log::Error("TerrainCollider on " + gameObject().Path() +
                   ": SetHeights needs samplesX, samplesZ >= 2 and as many finite heights; the old heights stay");
        return false;
    }
    samplesX_ = nx;
    samplesZ_ = nz;
    heights_ = std::move(h);
    ++version_;
    Changed();
    return true;
}

ColliderShape TerrainCollider::Shape() const {
    ColliderShape s;
    s.center = center();
    if (heights_.empty()) {
        s.kind = ColliderShape::Kind::Plane;
        return s;
    }
    s.kind = ColliderShape::Kind::Heightfield;
    s.p[0] = size_.x;
    s.p[1] = size_.y;
    s.p[2] = static_cast<float>(samplesX_);
    s.p[3] = static_cast<float>(samplesZ_);
    s.version = version_;
    // This points at the collider's own list, so the shape must not be used after the collider is
    // gone.
    s.heights = &heights_;
    return s;
}

float TerrainCollider::HeightAt(float worldX, float worldZ) const {
    const Transform& t = transform();
    const Vec3 local = t.InverseTransformPoint(Vec3(worldX, 0, worldZ)) - center();
    // Stays 0 for the plane, and also while counts and heights disagree.
    float h = 0;
    const int samplesX = samplesX_, samplesZ = samplesZ_;
    const std::vector<float>& heights = heights_;
    const Vec2 size = size_;
    const bool field = samplesX >= 2 && samplesZ >= 2 &&
                       heights.size() == static_cast<std::size_t>(samplesX) * static_cast<std::size_t>(samplesZ);
    if (field) {
        // Maps -size/2..size/2 to sample positions: with size 1000 and 101 samples, local x 5
        // gives 50.5. Clamping gives points beyond the edge the border's height.
        const float fx = std::clamp((local.x / size.x + 0.5f) * static_cast<float>(samplesX - 1), 0.0f,
                                    static_cast<float>(samplesX - 1));
        const float fz = std::clamp((local.z / size.y + 0.5f) * static_cast<float>(samplesZ - 1), 0.0f,
                                    static_cast<float>(samplesZ - 1));
        // Keeps x0 + 1 inside the grid at the far edge: with 101 samples, fx 100 gives x0 99 and
        // ax 1, which is the last sample.
        const int x0 = std::min(static_cast<int>(fx), samplesX - 2);
        const int z0 = std::min(static_cast<int>(fz), samplesZ - 2);
        const float ax = fx - static_cast<float>(x0), az = fz - static_cast<float>(z0);
        auto at = [&](int x, int z) { return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(samplesX) + static_cast<std::size_t>(x)]; };
        // Blends along X on the two rows, then between the rows along Z.
        h = (at(x0, z0) * (1 - ax) + at(x0 + 1, z0) * ax) * (1 - az) + (at(x0, z0 + 1) * (1 - ax) + at(x0 + 1, z0 + 1) * ax) * az;
    }
    return t.TransformPoint(Vec3(local.x, h, local.z) + center()).y;
}

}  // namespace hw
