/*
 * Turns shape parameters, polylines and height grids into indexed triangle meshes and files them
 * under integer ids. A build function fills a Builder, which settles the winding, and its MeshData
 * ends in Add, which computes the bounds and appends to meshes_, coarse_ and versions_ together,
 * so one id indexes all three. Primitives go through Cached, which looks in byKey_ first and
 * builds only on a miss. Cylinder, Cone, Wheel and Sphere then call themselves with fewer segments
 * to link a coarse twin. Ribbons and height fields skip the cache and add a new mesh per call.
 */
#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>

namespace hw {

namespace {

// Appends geometry while keeping every triangle wound counter-clockwise around its normals:
// the primitives below then only have to list corners, not get each winding right by hand.
struct Builder {
    // Bounds keep their zero defaults while building; MeshLibrary::Add fills them in.
    MeshData mesh;

    // Returns the new vertex's index for use in Triangle and Quad. The normal given here also
    // decides the winding later, so it must point out of the surface.
    std::uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh.vertices.push_back({p, n, uv, glm::vec4(1.0f)});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }

    // The cross product gives the side the corners face as listed; if that opposes the summed
    // vertex normals, two corners change places. On a box's -X face the corners as listed face +X,
    // so the dot product is negative and b and c are swapped. All three vertices must have been
    // added already.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const MeshVertex& va = mesh.vertices[a];
        const MeshVertex& vb = mesh.vertices[b];
        const MeshVertex& vc = mesh.vertices[c];
        const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(face, face) < 1e-14f) return;  // degenerate (sphere poles): nothing to draw
        const glm::vec3 normal = va.normal + vb.normal + vc.normal;
        if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }

    // Corners go round the perimeter, not in zigzag, as the split runs from a to c. If two
    // neighbouring corners coincide, one half is dropped as degenerate and the other still fills
    // the gap.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A ring of `segments` + 1 vertices (the seam is doubled so UVs wrap) around the X or Y
    // axis; returns the first index.
    std::uint32_t Ring(int axis, float along, float radius, int segments, bool radialNormals,
                       glm::vec3 capNormal, float v) {
        const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
        // The `<=` makes the extra seam vertex: 8 segments give 9 vertices, the first and last at
        // the same place but with u = 0 and u = 1. Callers can therefore join i to i + 1 without
        // wrapping the index.
        for (int i = 0; i <= segments; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(segments);
            const float a = t * glm::two_pi<float>();
            const float c = std::cos(a) * radius, s = std::sin(a) * radius;
            glm::vec3 p = axis == 1 ? glm::vec3(c, along, s) : glm::vec3(along, c, s);
            glm::vec3 n = radialNormals ? glm::normalize(axis == 1 ? glm::vec3(c, 0, s)
                                                                   : glm::vec3(0, c, s))
                                        : capNormal;
            // Side walls unroll into a strip, u around and v as passed in. Flat faces map onto the
            // circle inscribed in the texture, centred on (0.5, 0.5), whatever the radius, and
            // ignore v.
            glm::vec2 uv = radialNormals ? glm::vec2(t, v)
                                         : glm::vec2(0.5f + 0.5f * std::cos(a),
                                                     0.5f + 0.5f * std::sin(a));
            Vertex(p, n, uv);
        }
        return first;
    }

    // Open at both ends. The two rings have the same layout, so vertex i of one lies straight
    // across from vertex i of the other, and v runs from 0 at `from` to 1 at `to`.
    void Tube(int axis, float from, float to, float radius, int segments) {
        std::uint32_t a = Ring(axis, from, radius, segments, true, {}, 0.0f);
        std::uint32_t b = Ring(axis, to, radius, segments, true, {}, 1.0f);
        for (int i = 0; i < segments; ++i) {
            const auto u = static_cast<std::uint32_t>(i);
            Quad(a + u, a + u + 1, b + u + 1, b + u);
        }
    }

    // `facing` is +1 or -1 along the axis and only sets the normal; Triangle turns the fan to
    // match. The ring has its own vertices, because sharing those of a Tube would give the rim
    // radial normals and shade the edge as if it were rounded.
    void Cap(int axis, float along, float radius, int segments, float facing) {
        glm::vec3 n = axis == 1 ? glm::vec3(0, facing, 0) : glm::vec3(facing, 0, 0);
        glm::vec3 centre = axis == 1 ? glm::vec3(0, along, 0) : glm::vec3(along, 0, 0);
        std::uint32_t c = Vertex(centre, n, {0.5f, 0.5f});
        std::uint32_t ring = Ring(axis, along, radius, segments, false, n, 0.0f);
        for (int i = 0; i < segments; ++i) {
            const auto u = static_cast<std::uint32_t>(i);
            Triangle(c, ring + u, ring + u + 1);
        }
    }

    // A flat annulus facing along the axis, between two radii.
    void Annulus(int axis, float along, float inner, float outer, int segments, float facing) {
        glm::vec3 n = axis == 1 ? glm::vec3(0, facing, 0) : glm::vec3(facing, 0, 0);
        std::uint32_t a = Ring(axis, along, inner, segments, false, n, 0.0f);
        std::uint32_t b = Ring(axis, along, outer, segments, false, n, 0.0f);
        for (int i = 0; i < segments; ++i) {
            const auto u = static_cast<std::uint32_t>(i);
            Quad(a + u, a + u + 1, b + u + 1, b + u);
        }
    }
};

// Each face gets four vertices of its own, 24 in all, so normals stay flat and the edges sharp.
// The two in-plane axes come from cycling the index: for axis 1 (Y) they are Z and X.
MeshData BuildBox(const float* a) {
    const glm::vec3 half = glm::vec3(a[0], a[1], a[2]) * 0.5f;
    Builder b;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 v = axes[(axis + 2) % 3];
            const glm::vec3 c = n * half;
            const glm::vec3 du = u * half, dv = v * half;
            std::uint32_t i0 = b.Vertex(c - du - dv, n, {0, 0});
            std::uint32_t i1 = b.Vertex(c + du - dv, n, {1, 0});
            std::uint32_t i2 = b.Vertex(c + du + dv, n, {1, 1});
            std::uint32_t i3 = b.Vertex(c - du + dv, n, {0, 1});
            b.Quad(i0, i1, i2, i3);
        }
    }
    // The move is spelled out because b.mesh is a member of a local, which a plain return would
    // copy.
    return std::move(b.mesh);
}

// The walls and the caps share no vertices, which keeps the rims sharp. With 24 segments that is
// 50 wall vertices plus 26 for each cap.
MeshData BuildCylinder(const float* a) {
    const float r = a[0], h = a[1];
    const int seg = static_cast<int>(a[2]);
    Builder b;
    b.Tube(1, -h * 0.5f, h * 0.5f, r, seg);
    b.Cap(1, h * 0.5f, r, seg, 1.0f);
    b.Cap(1, -h * 0.5f, r, seg, -1.0f);
    return std::move(b.mesh);
}

// Apex up, centred on half the height, with a base cap; smooth sides, for firs' tiers.
MeshData BuildCone(const float* a) {
    const float r = a[0], h = a[1];
    const int seg = static_cast<int>(a[2]);
    Builder b;
    // The Y part of the side normal before normalising. The slant runs (-r, h) in radius and
    // height, and (1, r / h) is perpendicular to it: with r = 1 and h = 2, (1, 0.5) · (-1, 2) = 0.
    // The lower limit on h avoids dividing by zero.
    const float slope = r / std::max(h, 1e-4f);
    for (int i = 0; i < seg; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(seg);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(seg);
        const float am = 0.5f * (a0 + a1);
        auto side = [slope](float ang) { return glm::normalize(glm::vec3(std::cos(ang), slope, std::sin(ang))); };
        const std::uint32_t p0 = b.Vertex({std::cos(a0) * r, -0.5f * h, std::sin(a0) * r}, side(a0), {0, 0});
        const std::uint32_t p1 = b.Vertex({std::cos(a1) * r, -0.5f * h, std::sin(a1) * r}, side(a1), {1, 0});
        // Each segment has its own apex vertex with the normal of its middle angle, since one
        // shared tip could not point outward on all sides.
        const std::uint32_t top = b.Vertex({0, 0.5f * h, 0}, side(am), {0.5f, 1});
        b.Triangle(p0, p1, top);
    }
    b.Cap(1, -0.5f * h, r, seg, -1.0f);
    return std::move(b.mesh);
}

MeshData BuildWheel(const float* a) {
    const float r = a[0], w = a[1];
    const int seg = static_cast<int>(a[2]);
    const float half = w * 0.5f;
    const float hubR = r * 0.55f, hubHalf = half * 1.12f;
    Builder b;
    b.Tube(0, -half, half, r, seg);
    for (float side : {1.0f, -1.0f}) {
        b.Annulus(0, side * half, hubR, r, seg, side);  // tyre wall
        b.Cap(0, side * hubHalf, hubR, seg, side);      // hub face
    }
    b.Tube(0, -hubHalf, hubHalf, hubR, seg);            // hub rim between tyre wall and face
    return std::move(b.mesh);
}

// Takes X size, Z size, then the U and V repeats. UVs start at 0 on the -X, -Z corner.
MeshData BuildPlane(const float* a) {
    const float hx = a[0] * 0.5f, hz = a[1] * 0.5f;
    const glm::vec3 n(0, 1, 0);
    Builder b;
    std::uint32_t i0 = b.Vertex({-hx, 0, -hz}, n, {0, 0});
    std::uint32_t i1 = b.Vertex({hx, 0, -hz}, n, {a[2], 0});
    std::uint32_t i2 = b.Vertex({hx, 0, hz}, n, {a[2], a[3]});
    std::uint32_t i3 = b.Vertex({-hx, 0, hz}, n, {0, a[3]});
    b.Quad(i0, i1, i2, i3);
    return std::move(b.mesh);
}

// Rows run from the +Y pole (v = 0) down to the -Y pole (v = 1). Each row has seg + 1 vertices,
// the poles included, so index j * (seg + 1) + i holds throughout and each pole vertex keeps its
// own u.
MeshData BuildSphere(const float* a) {
    const float r = a[0];
    const int seg = static_cast<int>(a[1]), rings = static_cast<int>(a[2]);
    Builder b;
    for (int j = 0; j <= rings; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rings);
        const float phi = v * glm::pi<float>();
        for (int i = 0; i <= seg; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(seg);
            const float theta = u * glm::two_pi<float>();
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                              std::sin(phi) * std::sin(theta));
            b.Vertex(n * r, n, {u, v});
        }
    }
    const auto stride = static_cast<std::uint32_t>(seg + 1);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < seg; ++i) {
            const std::uint32_t p = static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            // In the top row p and p + 1 are the same point, so Triangle drops the first half of
            // the quad and the second half closes the pole.
            b.Quad(p, p + 1, p + stride + 1, p + stride);
        }
    }
    return std::move(b.mesh);
}

void ComputeBounds(MeshData& m) {
    if (m.vertices.empty()) {
        m.boundsMin = m.boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starts from a real vertex rather than zero, which would stretch the box to the origin for
    // meshes that lie far from it, such as ribbons in world points.
    m.boundsMin = m.boundsMax = m.vertices.front().position;
    for (const MeshVertex& v : m.vertices) {
        m.boundsMin = glm::min(m.boundsMin, v.position);
        m.boundsMax = glm::max(m.boundsMax, v.position);
    }
}

// Zero and negative counts become `low`, so the divisions by the segment count are never by zero;
// 256 caps the mesh size.
int ClampSegments(int n, int low) { return std::clamp(n, low, 256); }

}  // namespace

// `key` must name the kind and all the values in `args`, because on a hit `build` does not run and
// the stored mesh is returned as it is.
MeshId MeshLibrary::Cached(const std::string& key, MeshData (*build)(const float*),
                           const float* args) {
    auto it = byKey_.find(key);
    if (it != byKey_.end()) return it->second;
    MeshId id = Add(build(args));
    byKey_.emplace(key, id);
    return id;
}

namespace {
// Joins the kind and values as in "cylinder:0.5:2:24". Six significant digits are kept, so sizes
// that differ only beyond that share one mesh: 1 and 1.0000001 both become ":1".
std::string Key(const char* kind, std::initializer_list<float> values) {
    std::string key = kind;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, ":%.6g", static_cast<double>(v));
        key += buf;
    }
    return key;
}
}  // namespace

MeshId MeshLibrary::Box(glm::vec3 size) {
    const float args[] = {size.x, size.y, size.z};
    return Cached(Key("box", {size.x, size.y, size.z}), BuildBox, args);
}

// A third of the segments, never fewer than `low`: a tree's crown 60 m away or in the shadow
// map looks the same with 8 sides as with 24.
namespace {
// The result can exceed n: 6 segments with a low of 8 give 8. Callers therefore link a twin only
// when the result is below n.
int CoarseSegments(int n, int low) { return std::max(n / 3, low); }
}  // namespace

MeshId MeshLibrary::Cylinder(float radius, float height, int segments) {
    // Clamped before the key is made, so requests for 1, 2 or 3 segments all find the same mesh.
    const int n = ClampSegments(segments, 3);
    const float seg = static_cast<float>(n);
    const float args[] = {radius, height, seg};
    const MeshId id = Cached(Key("cylinder", {radius, height, seg}), BuildCylinder, args);
    // An entry that still equals its own id has no twin yet, so repeated calls skip this. The
    // recursion ends because the count falls at each level: 48 links to 16, 16 links to 8, and 8
    // stops.
    if (CoarseSegments(n, 8) < n && coarse_[static_cast<std::size_t>(id)] == id) {
        // This call may append to coarse_ and move its storage, so the id is kept in a local and
        // coarse_ is indexed again afterwards, with no reference held across the call.
        const MeshId c = Cylinder(radius, height, CoarseSegments(n, 8));
        coarse_[static_cast<std::size_t>(id)] = c;
    }
    return id;
}

MeshId MeshLibrary::Cone(float radius, float height, int segments) {
    const int n = ClampSegments(segments, 3);
    const float seg = static_cast<float>(n);
    const float args[] = {radius, height, seg};
    const MeshId id = Cached(Key("cone", {radius, height, seg}), BuildCone, args);
    // Linked as in Cylinder but with a floor of 5, so the default 24 segments lead to 8 and those
    // 8 to 5.
    if (CoarseSegments(n, 5) < n && coarse_[static_cast<std::size_t>(id)] == id) {
        const MeshId c = Cone(radius, height, CoarseSegments(n, 5));
        coarse_[static_cast<std::size_t>(id)] = c;
    }
    return id;
}

MeshId MeshLibrary::Wheel(float radius, float width, int segments) {
    const int n = ClampSegments(segments, 6);
    const float seg = static_cast<float>(n);
    const float args[] = {radius, width, seg};
    const MeshId id = Cached(Key("wheel", {radius, width, seg}), BuildWheel, args);
    // The floor of 10 keeps the twin's outline round: 24 segments give 10 rather than 8, and
    // wheels of 10 or fewer have no twin.
    if (CoarseSegments(n, 10) < n && coarse_[static_cast<std::size_t>(id)] == id) {
        const MeshId c = Wheel(radius, width, CoarseSegments(n, 10));
        coarse_[static_cast<std::size_t>(id)] = c;
    }
    return id;
}

MeshId MeshLibrary::Plane(glm::vec2 size, glm::vec2 uvRepeat) {
    const float args[] = {size.x, size.y, uvRepeat.x, uvRepeat.y};
    return Cached(Key("plane", {size.x, size.y, uvRepeat.x, uvRepeat.y}), BuildPlane, args);
}

MeshId MeshLibrary::Sphere(float radius, int segments, int rings) {
    const float seg = static_cast<float>(ClampSegments(segments, 3));
    const float rg = static_cast<float>(ClampSegments(rings, 2));
    const float args[] = {radius, seg, rg};
    const MeshId id = Cached(Key("sphere", {radius, seg, rg}), BuildSphere, args);
    const int n = static_cast<int>(seg), r = static_cast<int>(rg);
    // Only the segment count decides whether there is a twin. Rings are halved rather than cut to
    // a third, with a floor of 5: 24 by 12 becomes 8 by 6.
    if (CoarseSegments(n, 8) < n && coarse_[static_cast<std::size_t>(id)] == id) {
        const MeshId c = Sphere(radius, CoarseSegments(n, 8), std::max(r / 2, 5));
        coarse_[static_cast<std::size_t>(id)] = c;
    }
    return id;
}

MeshId MeshLibrary::Ribbon(std::span<const glm::vec3> input, float width, float uvLength) {
    // Drop repeated points: they have no direction.
    std::vector<glm::vec3> pts;
    // Compares with the last point kept, not the last one read, so a run of tiny steps yields a
    // point once it has moved far enough. A closed loop keeps its end point, as only neighbours
    // are compared.
    for (const glm::vec3& p : input) {
        if (pts.empty() || glm::distance(pts.back(), p) > 1e-4f) pts.push_back(p);
    }
    Builder b;
    // Otherwise the Builder stays empty and an empty mesh is still added, so the caller gets a
    // usable id.
    if (pts.size() >= 2 && width > 0.0f) {
        const float half = width * 0.5f;
        // Without a usable length, one texture repeat covers a stretch as long as the strip is
        // wide.
        const float repeat = uvLength > 1e-6f ? uvLength : width;
        const glm::vec3 up(0, 1, 0);
        float travelled = 0.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // The bisector of the two legs (unit directions, so a short leg weighs the same).
            glm::vec3 along(0.0f);
            if (i > 0) along += glm::normalize(pts[i] - pts[i - 1]);
            if (i + 1 < pts.size()) along += glm::normalize(pts[i + 1] - pts[i]);
            // The sideways direction comes from the ground-plane heading alone, so both edges of
            // the strip stay level with each other on a climb.
            glm::vec3 flat(along.x, 0.0f, along.z);
            if (glm::dot(flat, flat) < 1e-10f) flat = glm::vec3(0, 0, 1);  // a vertical step
            flat = glm::normalize(flat);
            const glm::vec3 right = glm::normalize(glm::cross(flat, up));
            // Mitre at corners so the strip keeps its width, limited so hairpins stay sane.
            float mitre = 1.0f;
            if (i > 0 && i + 1 < pts.size()) {
                glm::vec3 d0 = pts[i] - pts[i - 1];
                d0.y = 0.0f;
                if (glm::dot(d0, d0) > 1e-10f) {
                    const glm::vec3 r0 = glm::normalize(glm::cross(glm::normalize(d0), up));
                    // The dot product is the cosine of half the turn on level ground. A 90 degree
                    // corner gives 0.707 and a mitre of 1.41; the 0.5 floor limits it to 2,
                    // reached at a turn of 120 degrees.
                    mitre = 1.0f / std::max(glm::dot(r0, right), 0.5f);
                }
            }
            // Measured in 3D between kept points, so the texture does not stretch on slopes.
            if (i > 0) travelled += glm::distance(pts[i], pts[i - 1]);
            // Here the climb counts again, so the normal tilts with the slope. When the two legs
            // cancel out, `along` is zero and cannot be normalised, so `flat` stands in.
            const glm::vec3 tangent = glm::dot(along, along) > 1e-12f ? glm::normalize(along) : flat;
            glm::vec3 normal = glm::normalize(glm::cross(right, tangent));
            if (normal.y < 0.0f) normal = -normal;
            const float v = travelled / repeat;
            // Left then right, so point i owns vertices 2i and 2i + 1; the index loop below relies
            // on this order.
            b.Vertex(pts[i] - right * half * mitre, normal, {0.0f, v});
            b.Vertex(pts[i] + right * half * mitre, normal, {1.0f, v});
        }
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const auto k = static_cast<std::uint32_t>(i * 2);
            b.Quad(k, k + 1, k + 3, k + 2);
        }
    }
    return Add(std::move(b.mesh));
}

namespace {

// The part of a height field between samples [x0, x1] and [z0, z1] (inclusive). Normals and UVs
// are those of the whole field, so parts meet without a seam.
// A smooth value noise of the ground's own position (0..1), the same at a chunk's shared edges.
float GroundNoise(float x, float z) {
    // Gives a grid corner a repeatable value from 0 to 1. The arithmetic is unsigned so that
    // overflow and negative coordinates wrap in a defined way.
    const auto hash = [](int i, int j) {
        std::uint32_t h = static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(j) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    // Floor, not a plain cast, which would round negative values toward zero: x = -0.3 must fall
    // in cell -1 with u = 0.7.
    const float fx = std::floor(x), fz = std::floor(z);
    const int i = static_cast<int>(fx), j = static_cast<int>(fz);
    const float u = x - fx, v = z - fz;
    // Eases the blend so its slope is zero at cell borders and no creases show there; 0.25 becomes
    // 0.156 and 0.5 stays 0.5.
    const float su = u * u * (3.0f - 2.0f * u), sv = v * v * (3.0f - 2.0f * v);
    const float a = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * su;
    const float b = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * su;
    return a + (b - a) * sv;
}

// The tint a ground vertex lays over its texture: meadow, dry grass in patches and on the
// crests, bare earth where the slope is steep, and damp green in the hollows. Worked out once
// when the mesh is built, so the blend costs the frame nothing.
glm::vec4 GroundTint(glm::vec3 p, glm::vec3 normal, float crest) {
    // Broad patches with finer ones on top; the weights add up to 1, so the sum stays within 0..1.
    const float patches = GroundNoise(p.x / 70.0f, p.z / 70.0f) * 0.65f + GroundNoise(p.x / 19.0f, p.z / 19.0f) * 0.35f;
    const float dry = std::clamp((patches - 0.5f) * 3.0f + crest * 0.8f, 0.0f, 1.0f);
    // normal.y is the cosine of the slope angle. Earth starts to show below 0.93, about 22
    // degrees, and covers fully at about 0.82, or 35 degrees.
    const float steep = std::clamp((0.93f - normal.y) * 9.0f, 0.0f, 1.0f);
    const float damp = std::clamp(-crest * 1.2f, 0.0f, 1.0f);
    // Order matters, as each mix covers the one before: damp overrides dry, and a fully steep
    // slope shows bare earth whatever the noise and crest say.
    glm::vec3 c = glm::mix(glm::vec3(1.0f), glm::vec3(1.16f, 1.06f, 0.74f), dry);
    c = glm::mix(c, glm::vec3(0.84f, 0.93f, 0.82f), damp);
    c = glm::mix(c, glm::vec3(1.02f, 0.8f, 0.62f), steep);
    return glm::vec4(c, 1.0f);
}

// x0 to z1 pick the samples to emit, while heights, normals, UVs and tints are worked out from the
// whole grid. Two parts sharing an edge thus get equal vertices along it. The input must have
// passed HeightFieldOk, since the spacing divides by nx - 1 and nz - 1.
MeshData HeightFieldPart(glm::vec2 size, int nx, int nz, std::span<const float> heights, glm::vec2 uvRepeat, int x0,
                         int x1, int z0, int z1) {
    Builder b;
    const float dx = size.x / static_cast<float>(nx - 1), dz = size.y / static_cast<float>(nz - 1);
    // Indices beyond the grid read the border sample, which lets the crest look four samples away
    // anywhere. Non-finite heights count as 0 so they cannot spread into normals and bounds.
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, nx - 1);
        z = std::clamp(z, 0, nz - 1);
        const float v = heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x)];
        return std::isfinite(v) ? v : 0.0f;
    };
    const int wx = x1 - x0 + 1, wz = z1 - z0 + 1;
    b.mesh.vertices.reserve(static_cast<std::size_t>(wx) * static_cast<std::size_t>(wz));
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // Central differences (one-sided at the border) give a smooth normal.
            const int xa = std::max(x - 1, 0), xb = std::min(x + 1, nx - 1);
            const int za = std::max(z - 1, 0), zb = std::min(z + 1, nz - 1);
            // The span is two cells inside the field and one at the border; it is never zero
            // because nx is at least 2.
            const float sx = (h(xb, z) - h(xa, z)) / (static_cast<float>(xb - xa) * dx);
            const float sz = (h(x, zb) - h(x, za)) / (static_cast<float>(zb - za) * dz);
            const float u = uvRepeat.x * static_cast<float>(x) / static_cast<float>(nx - 1);
            const float v = uvRepeat.y * static_cast<float>(z) / static_cast<float>(nz - 1);
            const glm::vec3 p{-0.5f * size.x + static_cast<float>(x) * dx, h(x, z), -0.5f * size.y + static_cast<float>(z) * dz};
            // The upward normal of a surface with slopes sx and sz. A rise of 1 per unit along X
            // gives (-0.71, 0.71, 0).
            const glm::vec3 n = glm::normalize(glm::vec3(-sx, 1.0f, -sz));
            // How far the point stands above (+) or below (-) its neighbours four samples away.
            const float around = 0.25f * (h(x - 4, z) + h(x + 4, z) + h(x, z - 4) + h(x, z + 4));
            // Standing 1.5 units or more above the surroundings counts as a full crest, 0.75 as
            // half of one.
            const float crest = std::clamp((p.y - around) / 1.5f, -1.0f, 1.0f);
            b.mesh.vertices.push_back({p, n, {u, v}, GroundTint(p, n, crest)});
        }
    }
    b.mesh.indices.reserve(static_cast<std::size_t>(wx - 1) * static_cast<std::size_t>(wz - 1) * 6);
    // Indices count within this part, so a row is wx vertices long, not nx.
    const auto stride = static_cast<std::uint32_t>(wx);
    for (int z = 0; z + 1 < wz; ++z) {
        for (int x = 0; x + 1 < wx; ++x) {
            const std::uint32_t p = static_cast<std::uint32_t>(z) * stride + static_cast<std::uint32_t>(x);
            // The diagonal runs from (x + 1, z) to (x, z + 1), as in Bullet's field.
            b.Triangle(p, p + 1, p + stride);
            b.Triangle(p + 1, p + stride + 1, p + stride);
        }
    }
    return std::move(b.mesh);
}

// The counts are tested before the product, so a negative one never reaches the unsigned
// conversion. A NaN size fails the comparisons and is refused too.
bool HeightFieldOk(glm::vec2 size, int nx, int nz, std::span<const float> heights) {
    return nx >= 2 && nz >= 2 && heights.size() == static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz) &&
           size.x > 0.0f && size.y > 0.0f;
}

}  // namespace

MeshId MeshLibrary::HeightField(glm::vec2 size, int nx, int nz, std::span<const float> heights, glm::vec2 uvRepeat) {
    if (!HeightFieldOk(size, nx, nz, heights)) return Add(MeshData{});
    return Add(HeightFieldPart(size, nx, nz, heights, uvRepeat, 0, nx - 1, 0, nz - 1));
}

std::vector<MeshId> MeshLibrary::HeightFieldChunks(glm::vec2 size, int nx, int nz, std::span<const float> heights,
                                                   glm::vec2 uvRepeat, int quadsPerChunk) {
    std::vector<MeshId> chunks;
    if (!HeightFieldOk(size, nx, nz, heights)) return chunks;
    // A step of zero would keep the loops below from ever advancing.
    const int q = std::max(quadsPerChunk, 1);
    // Neighbouring chunks repeat their shared row or column of samples. With 65 samples and 32
    // quads per chunk, the parts are 0..32 and 32..64; with 70 samples a third part covers 64..69.
    for (int z0 = 0; z0 + 1 < nz; z0 += q)
        for (int x0 = 0; x0 + 1 < nx; x0 += q)
            chunks.push_back(Add(HeightFieldPart(size, nx, nz, heights, uvRepeat, x0, std::min(x0 + q, nx - 1), z0,
                                                 std::min(z0 + q, nz - 1))));
    return chunks;
}

// The three vectors must grow together, since the id indexes all of them. A new mesh is its own
// coarse twin, which the round primitives take to mean "not linked yet", and versions start at 1
// so that 0 can stand for an unknown id.
MeshId MeshLibrary::Add(MeshData data) {
    ComputeBounds(data);
    meshes_.push_back(std::move(data));
    const auto id = static_cast<MeshId>(meshes_.size() - 1);
    coarse_.push_back(id);
    versions_.push_back(1);
    return id;
}

// The id, its cache key and its twin stay as they were. Replacing a cached primitive would
// therefore change it for later callers asking for that shape, and an existing twin would keep the
// old geometry.
void MeshLibrary::Replace(MeshId id, MeshData data) {
    if (id < 0 || static_cast<std::size_t>(id) >= meshes_.size()) return;
    ComputeBounds(data);
    meshes_[static_cast<std::size_t>(id)] = std::move(data);
    ++versions_[static_cast<std::size_t>(id)];
}

// Goes one step down the chain: a 48-sided cylinder gives the 16-sided one, not the 8-sided one.
MeshId MeshLibrary::Coarse(MeshId id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= coarse_.size()) return id;
    return coarse_[static_cast<std::size_t>(id)];
}

std::uint32_t MeshLibrary::Version(MeshId id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= versions_.size()) return 0;
    return versions_[static_cast<std::size_t>(id)];
}

const MeshData* MeshLibrary::Find(MeshId id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= meshes_.size()) return nullptr;
    return &meshes_[static_cast<std::size_t>(id)];
}

}  // namespace hw
