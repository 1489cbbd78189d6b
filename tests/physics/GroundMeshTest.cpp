// The drawn ground and the physics' ground come from the same heights: a wheel ray must meet
// the terrain exactly where the mesh shows it, inside cells too (the two triangulations agree).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "PhysicsTestKit.h"
#include "platform/render/MeshLibrary.h"

namespace hw {
namespace {

using testkit::PhysicsWorldTest;

// The mesh's height under (x, z), from the triangle that holds the point.
std::optional<float> MeshHeightAt(const MeshData& m, float x, float z) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position;
        const glm::vec3 b = m.vertices[m.indices[t + 1]].position;
        const glm::vec3 c = m.vertices[m.indices[t + 2]].position;
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::abs(d) < 1e-9f) continue;
        const float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        const float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        const float wc = 1.0f - wa - wb;
        if (wa < -1e-5f || wb < -1e-5f || wc < -1e-5f) continue;
        return wa * a.y + wb * b.y + wc * c.y;
    }
    return std::nullopt;
}

TEST_F(PhysicsWorldTest, HeightFieldMeshLiesWhereTheWheelsTouch) {
    // A saddle-and-ridge field of 9 x 7 samples over 40 x 30 m: every cell is non-planar, so
    // the wrong diagonal would be off by up to a metre inside it.
    const int nx = 9, nz = 7;
    const glm::vec2 size(40.0f, 30.0f);
    std::vector<float> heights;
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) heights.push_back(((x + z) % 2 == 0 ? 2.0f : 0.0f) + 0.3f * static_cast<float>(x));

    GameObject& ground = world->CreateObject("Ground");
    ASSERT_TRUE(ground.AddComponent<TerrainCollider>()->SetHeights(nx, nz, heights));
    ground.GetComponent<TerrainCollider>()->SetSize({size.x, size.y});
    Steps(1);

    MeshLibrary lib;
    const MeshData& mesh = *lib.Find(lib.HeightField(size, nx, nz, heights));
    ASSERT_EQ(mesh.TriangleCount(), static_cast<std::size_t>((nx - 1) * (nz - 1) * 2));

    struct Probe {
        float x, z;
    };
    const Probe probes[] = {{0.0f, 0.0f},   {1.3f, 3.1f},   {3.7f, 1.2f},   {-17.4f, -12.6f}, {12.5f, 9.9f},
                            {-6.2f, 4.4f},  {19.0f, -14.0f}, {7.51f, -2.49f}, {-2.5f, -2.5f},  {-19.9f, 14.9f}};
    for (const Probe& p : probes) {
        RaycastHit hit;
        ASSERT_TRUE(physics().Raycast({p.x, 50.0f, p.z}, {0, -1, 0}, 100.0f, hit)) << p.x << ", " << p.z;
        const std::optional<float> drawn = MeshHeightAt(mesh, p.x, p.z);
        ASSERT_TRUE(drawn.has_value()) << p.x << ", " << p.z;
        EXPECT_NEAR(hit.point.y, *drawn, 1e-3f) << "at " << p.x << ", " << p.z;
    }
}

TEST(HeightFieldMesh, CountsThatDoNotMatchTheHeightsGiveNoGround) {
    MeshLibrary lib;
    const std::vector<float> four = {0, 1, 2, 3};
    EXPECT_EQ(lib.Find(lib.HeightField({10, 10}, 2, 2, four))->TriangleCount(), 2u);
    EXPECT_EQ(lib.Find(lib.HeightField({10, 10}, 2, 3, four))->TriangleCount(), 0u);
    EXPECT_EQ(lib.Find(lib.HeightField({10, 10}, 1, 4, four))->TriangleCount(), 0u);
    EXPECT_EQ(lib.Find(lib.HeightField({0, 10}, 2, 2, four))->TriangleCount(), 0u);
}

}  // namespace
}  // namespace hw
