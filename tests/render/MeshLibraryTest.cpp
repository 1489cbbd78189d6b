// Primitive meshes, checked on the CPU: what the renderer relies on to cull and light them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "platform/render/MeshLibrary.h"

namespace hw {
namespace {

// Builds meshes with MeshLibrary and inspects their vertices and indices directly, so no window is
// needed. A builder call returns an id and Find turns that id into the mesh data, which the tests
// then measure. The table from Primitives() feeds two sweeps, one over the geometry rules and one
// over the coarse twins, so a new row is put through both. The remaining tests pin down id
// sharing, ribbon and height field shapes, and replacement in place.
struct Primitive {
    // Besides labelling failures, this text decides in the coarse twin test whether a shape counts
    // as round.
    const char* name;
    std::function<MeshId(MeshLibrary&)> build;
    glm::vec3 size;  // expected bounds extent
};

std::vector<Primitive> Primitives() {
    static const std::vector<glm::vec3> road = {{0, 0, 0}, {0, 0, 10}, {5, 0, 20}, {5, 1, 30}};
    static const std::vector<float> hills = {0, 1, 0, 2, 3, 1, 0, 1, 0.5f};
    return {
        {"box", [](MeshLibrary& m) { return m.Box({2, 3, 4}); }, {2, 3, 4}},
        {"cylinder", [](MeshLibrary& m) { return m.Cylinder(0.5f, 2.0f, 16); }, {1, 2, 1}},
        {"wheel", [](MeshLibrary& m) { return m.Wheel(0.5f, 0.4f, 16); }, {0.4f * 1.12f, 1, 1}},
        {"cone", [](MeshLibrary& m) { return m.Cone(1.0f, 3.0f, 16); }, {2, 3, 2}},
        {"plane", [](MeshLibrary& m) { return m.Plane({10, 6}, {5, 3}); }, {10, 0, 6}},
        {"sphere", [](MeshLibrary& m) { return m.Sphere(1.5f, 20, 10); }, {3, 3, 3}},
        {"ribbon", [](MeshLibrary& m) { return m.Ribbon(road, 4.0f, 8.0f); }, {0, 0, 0}},
        {"heightField", [](MeshLibrary& m) { return m.HeightField({20, 10}, 3, 3, hills); }, {20, 3, 10}},
    };
}

TEST(MeshLibrary, EveryPrimitiveIsClosedUnderItsOwnRules) {
    MeshLibrary lib;
    for (const Primitive& p : Primitives()) {
        const MeshData* m = lib.Find(p.build(lib));
        ASSERT_NE(m, nullptr) << p.name;
        ASSERT_GT(m->TriangleCount(), 0u) << p.name;
        // The winding loop reads three indices at a time, so a leftover index would send it past
        // the end.
        ASSERT_EQ(m->indices.size() % 3, 0u) << p.name;
        for (std::uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size()) << p.name;
        for (const MeshVertex& v : m->vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << p.name;
            EXPECT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y)) << p.name;
        }
        // Front faces (counter-clockwise) must face where the normals point, or culling eats them.
        for (std::size_t t = 0; t < m->indices.size(); t += 3) {
            const MeshVertex& a = m->vertices[m->indices[t]];
            const MeshVertex& b = m->vertices[m->indices[t + 1]];
            const MeshVertex& c = m->vertices[m->indices[t + 2]];
            // Twice the triangle's area in length, so a collapsed triangle gives zero and fails
            // the check as well as a reversed one. Corners (0,0,0), (0,0,1), (1,0,0) give (0,1,0),
            // facing up.
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << p.name << " triangle " << t / 3;
        }
        // A size of all zeros, as the ribbon has, means the bounds are not compared; the plane's
        // single zero is still checked.
        if (p.size != glm::vec3(0)) {
            const glm::vec3 extent = m->boundsMax - m->boundsMin;
            EXPECT_NEAR(extent.x, p.size.x, 1e-3f) << p.name;
            EXPECT_NEAR(extent.y, p.size.y, 1e-3f) << p.name;
            EXPECT_NEAR(extent.z, p.size.z, 1e-3f) << p.name;
        }
    }
}

TEST(MeshLibrary, SameParametersGiveTheSameMesh) {
    MeshLibrary lib;
    const MeshId a = lib.Box({1, 2, 3});
    EXPECT_EQ(lib.Box({1, 2, 3}), a);
    EXPECT_NE(lib.Box({1, 2, 3.5f}), a);
    // The same numbers given to two builders must not share a mesh, so the shape's kind has to
    // count too.
    EXPECT_NE(lib.Cylinder(1, 2), lib.Wheel(1, 2));
    const std::size_t before = lib.Count();
    lib.Cylinder(1, 2);
    EXPECT_EQ(lib.Count(), before);
    EXPECT_EQ(lib.Find(kNoMesh), nullptr);
    EXPECT_EQ(lib.Find(static_cast<MeshId>(lib.Count())), nullptr);
}

// A fir's tiers are lit by these normals: the sides lean up by the cone's slope, all round, and
// the apex is the one top point on the axis.
TEST(MeshLibrary, ConeSidesLeanUpByItsSlopeToOneApex) {
    MeshLibrary lib;
    for (const auto& [radius, height] : {std::pair{1.0f, 3.0f}, std::pair{2.0f, 1.0f}}) {
        const MeshData& m = *lib.Find(lib.Cone(radius, height, 12));
        const float lean = std::atan(radius / height);  // of a side's normal above the horizontal
        int sides = 0;
        for (const MeshVertex& v : m.vertices) {
            if (v.normal.y < -0.99f) continue;  // the base cap
            ++sides;
            EXPECT_NEAR(std::asin(v.normal.y), lean, 1e-3f) << radius << " x " << height;
            if (v.position.y > 0.0f) {
                EXPECT_NEAR(v.position.y, height * 0.5f, 1e-5f);
                EXPECT_NEAR(glm::length(glm::vec2(v.position.x, v.position.z)), 0.0f, 1e-5f);
            } else {
                EXPECT_NEAR(glm::length(glm::vec2(v.position.x, v.position.z)), radius, 1e-4f);
            }
        }
        EXPECT_EQ(sides, 12 * 3);
    }
}

TEST(MeshLibrary, RibbonKeepsItsWidthAndMeasuresUvsAlongItsLength) {
    MeshLibrary lib;
    const std::vector<glm::vec3> line = {{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {10, 0, 20}};  // a repeat and a 45° bend
    const MeshData& m = *lib.Find(lib.Ribbon(line, 4.0f, 5.0f));
    ASSERT_EQ(m.vertices.size(), 6u) << "the repeated point is dropped";
    // The legs are 10 and sqrt(10² + 10²), about 24.14 in all; divided by the 5 units per repeat,
    // the last v is about 4.83.
    const float length = 10.0f + std::sqrt(200.0f);
    EXPECT_NEAR(m.vertices.back().uv.y, length / 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.vertices[0].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(m.vertices[1].uv.x, 1.0f);
    // Ends are square to the line: exactly the width across.
    EXPECT_NEAR(glm::distance(m.vertices[0].position, m.vertices[1].position), 4.0f, 1e-4f);
    // At the bend the edges keep 2 m from the centre line on both legs (a mitre).
    const glm::vec3 left = m.vertices[2].position;
    EXPECT_NEAR(std::abs(left.x), 2.0f, 1e-3f) << "distance to the first leg (x = 0)";
    // The second leg lies on x = z - 10, so this is the distance from a point to that line. A
    // corner at x = -2, z = 10.828 gives 2.828 / 1.414 = 2.
    const float toSecond = std::abs((left.x - 0.0f) - (left.z - 10.0f)) / std::sqrt(2.0f);
    EXPECT_NEAR(toSecond, 2.0f, 1e-3f);
    for (const MeshVertex& v : m.vertices) EXPECT_GT(v.normal.y, 0.99f);
}

TEST(MeshLibrary, DegenerateRibbonsAreEmpty) {
    MeshLibrary lib;
    const std::vector<glm::vec3> one = {{1, 0, 1}}, same = {{1, 0, 1}, {1, 0, 1}}, fine = {{0, 0, 0}, {0, 0, 1}};
    // The result of Find is used directly: bad input has to yield a valid id with an empty mesh,
    // not a missing one.
    EXPECT_EQ(lib.Find(lib.Ribbon(one, 2, 1))->TriangleCount(), 0u);
    EXPECT_EQ(lib.Find(lib.Ribbon(same, 2, 1))->TriangleCount(), 0u);
    EXPECT_EQ(lib.Find(lib.Ribbon(fine, 0, 1))->TriangleCount(), 0u);
    EXPECT_EQ(lib.Find(lib.Ribbon(fine, 2, 1))->TriangleCount(), 2u);
}

// The ground in chunks is the whole ground: the same triangles (corner for corner, with their
// normals and UVs), cut into squares of the asked size, the last ones narrower.
TEST(MeshLibrary, HeightFieldChunksHoldTheWholeField) {
    struct Case {
        int nx, nz, quads;
        std::size_t chunks;
    };
    for (const Case c : {Case{5, 5, 2, 4}, Case{6, 4, 2, 6}, Case{7, 3, 4, 2}, Case{3, 3, 8, 1}}) {
        SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.nz) + " by " + std::to_string(c.quads));
        MeshLibrary lib;
        std::vector<float> heights;
        for (int i = 0; i < c.nx * c.nz; ++i) heights.push_back(static_cast<float>((i * 7) % 5) - 1.5f);
        const MeshData whole = *lib.Find(lib.HeightField({30, 20}, c.nx, c.nz, heights, {3, 2}));
        const std::vector<MeshId> chunks = lib.HeightFieldChunks({30, 20}, c.nx, c.nz, heights, {3, 2}, c.quads);
        ASSERT_EQ(chunks.size(), c.chunks);
        // The ground's tint too: a chunk's edge is tinted as the whole field is there.
        auto corners = [](const MeshData& m, std::vector<std::array<float, 11>>& out) {
            for (std::uint32_t i : m.indices) {
                const MeshVertex& v = m.vertices[i];
                out.push_back({v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y,
                               v.colour.r, v.colour.g, v.colour.b});
            }
        };
        std::vector<std::array<float, 11>> expected, got;
        corners(whole, expected);
        for (MeshId id : chunks) corners(*lib.Find(id), got);
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
    MeshLibrary lib;
    EXPECT_TRUE(lib.HeightFieldChunks({10, 10}, 3, 3, std::vector<float>(8, 0.0f), {1, 1}, 2).empty());
}

TEST(MeshLibrary, HeightFieldUvsRepeatAsAskedAndNormalsLeanDownhill) {
    MeshLibrary lib;
    const std::vector<float> ramp = {0, 5, 10, 0, 5, 10};  // rising along +x by 1 in 2
    const MeshData& m = *lib.Find(lib.HeightField({20, 10}, 3, 2, ramp, {5, 2.5f}));
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(m.vertices.front().uv.x, 0.0f);
    EXPECT_FLOAT_EQ(m.vertices.back().uv.x, 5.0f);
    EXPECT_FLOAT_EQ(m.vertices.back().uv.y, 2.5f);
    EXPECT_FLOAT_EQ(m.vertices.back().position.x, 10.0f);
    EXPECT_FLOAT_EQ(m.vertices.back().position.y, 10.0f);
    for (const MeshVertex& v : m.vertices) {
        // A slope of 1 in 2 has the normal (-0.5, 1, 0), whose length is sqrt(1.25), so x is about
        // -0.447.
        EXPECT_NEAR(v.normal.x, -0.5f / std::sqrt(1.25f), 1e-5f);
        EXPECT_NEAR(v.normal.z, 0.0f, 1e-6f);
    }
}

TEST(MeshLibrary, TheGroundIsEarthOnSteepSlopesAndDrierOnCrestsThanInHollows) {
    // 21 x 21 samples 4 m apart, flat at 0, against the same field with a steep bank (1 in 1)
    // along the last columns, a knoll at one sample and a hollow at another: the tint at each
    // place moves the way the ground's shape says, whatever patch of grass lies there.
    constexpr int n = 21;
    std::vector<float> flat(n * n, 0.0f), shaped = flat;
    for (int z = 0; z < n; ++z)
        for (int x = 17; x < n; ++x) shaped[z * n + x] = 4.0f * static_cast<float>(x - 16);
    shaped[4 * n + 4] = 3.0f;
    shaped[16 * n + 10] = -3.0f;
    MeshLibrary lib;
    const MeshData a = *lib.Find(lib.HeightField({80, 80}, n, n, flat, {1, 1}));  // a copy: the next Add may move it
    const MeshData& b = *lib.Find(lib.HeightField({80, 80}, n, n, shaped, {1, 1}));
    const auto tint = [](const MeshData& m, int x, int z) { return m.vertices[static_cast<std::size_t>(z * n + x)].colour; };
    const auto earth = [](glm::vec4 c) { return c.r - c.g; };
    const auto yellow = [](glm::vec4 c) { return c.r + c.g - 2.0f * c.b; };
    EXPECT_GT(earth(tint(b, 19, 10)), earth(tint(a, 19, 10)) + 0.1f) << "the bank is no earthier than flat ground";
    EXPECT_GT(yellow(tint(b, 4, 4)), yellow(tint(a, 4, 4)) + 0.05f) << "the knoll is no drier than flat ground";
    EXPECT_GT(tint(b, 10, 16).g - tint(b, 10, 16).r, tint(a, 10, 16).g - tint(a, 10, 16).r)
        << "the hollow is no damper than flat ground";
    EXPECT_EQ(tint(b, 10, 4), tint(a, 10, 4)) << "flat ground away from them changed";
}

}  // namespace
}  // namespace hw

namespace hw {
namespace {

// Round primitives have a coarse twin of the same size with far fewer triangles, for the far
// distance and the shadow map; flat ones are their own.
TEST(MeshLibrary, CoarseTwinsKeepTheSizeWithFewerTriangles) {
    MeshLibrary lib;
    for (const Primitive& p : Primitives()) {
        SCOPED_TRACE(p.name);
        const MeshId fine = p.build(lib);
        const MeshId coarse = lib.Coarse(fine);
        const MeshData& f = *lib.Find(fine);
        const MeshData& c = *lib.Find(coarse);
        const std::string name = p.name;
        const bool round = name == "cylinder" || name == "wheel" || name == "sphere" || name == "cone";
        if (!round) {
            EXPECT_EQ(coarse, fine);
            continue;
        }
        EXPECT_NE(coarse, fine);
        EXPECT_LT(c.TriangleCount() * 3, f.TriangleCount() * 2);  // under two thirds
        EXPECT_LT(glm::length((c.boundsMax - c.boundsMin) - (f.boundsMax - f.boundsMin)),
                  0.1f * glm::length(f.boundsMax - f.boundsMin));
        EXPECT_EQ(lib.Coarse(coarse), coarse) << "a coarse mesh has no coarser twin";
    }
    EXPECT_EQ(lib.Coarse(kNoMesh), kNoMesh);
}

TEST(MeshLibrary, ReplaceGivesNewGeometryAndANewVersion) {
    MeshLibrary lib;
    const MeshId id = lib.Add({});
    const std::uint32_t v = lib.Version(id);
    MeshData tri;
    tri.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 2, 0}}};
    tri.indices = {0, 1, 2};
    lib.Replace(id, tri);
    EXPECT_GT(lib.Version(id), v);
    EXPECT_EQ(lib.Find(id)->TriangleCount(), 1u);
    // The triangle is given no bounds, so Replace has to work them out from the positions.
    EXPECT_EQ(lib.Find(id)->boundsMax, glm::vec3(1, 2, 0));
    lib.Replace(kNoMesh, tri);  // ignored
    EXPECT_EQ(lib.Version(kNoMesh), 0u);
}

}  // namespace
}  // namespace hw
