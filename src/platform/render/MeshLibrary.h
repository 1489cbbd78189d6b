#pragma once
// Meshes built from primitives, kept on the CPU; the Renderer uploads each one the first time
// it is drawn. All meshes have normals and UVs, and every triangle winds counter-clockwise
// seen from the side its normals point to (the renderer culls back faces).
//
// Ids stay valid for the library's lifetime; nothing is ever removed. Building the same
// primitive with the same parameters twice returns the same id, so callers need no cache.
// Round primitives come with a coarse twin of a third of the segments (Coarse()), drawn far
// away and into the shadow map, where the difference cannot be seen.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace hw {

using MeshId = int;
inline constexpr MeshId kNoMesh = -1;

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    // Multiplies the material's colour: white in the primitives; merged meshes carry each
    // piece's own colour here, so pieces of many colours draw in one call.
    glm::vec4 colour{1.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    std::size_t TriangleCount() const { return indices.size() / 3; }
};

class MeshLibrary {
public:
    // Centred on the origin.
    MeshId Box(glm::vec3 size = glm::vec3(1.0f));
    // Axis along Y, centred; with caps.
    MeshId Cylinder(float radius, float height, int segments = 24);
    // Axis along Y, centred, apex up; with a base cap.
    MeshId Cone(float radius, float height, int segments = 24);
    // A wheel on its side: axis along X, a tyre of `width` and a hub that stands out on both
    // faces, so it reads as a wheel even in one colour.
    MeshId Wheel(float radius, float width, int segments = 24);
    // Flat on XZ, facing +Y, centred; UVs run 0..uvRepeat across it.
    MeshId Plane(glm::vec2 size, glm::vec2 uvRepeat = glm::vec2(1.0f));
    MeshId Sphere(float radius, int segments = 24, int rings = 12);
    // A strip of `width` along a polyline (world points, as roads are laid): u runs 0..1 across
    // from left to right, v is the distance along the line divided by `uvLength` (the length
    // one texture repeat covers). Faces up. Fewer than two distinct points gives an empty mesh.
    MeshId Ribbon(std::span<const glm::vec3> points, float width, float uvLength);
    // Ground from a height field: samplesX x samplesZ heights (row by row along Z, each row
    // along X) spread over `size` and centred on the origin, split into triangles along the
    // same diagonal as the physics' height field so the drawn ground is the ground the wheels
    // touch. UVs run 0..uvRepeat across the whole field. Counts that do not match the heights,
    // or fewer than 2 per side, give an empty mesh.
    MeshId HeightField(glm::vec2 size, int samplesX, int samplesZ, std::span<const float> heights,
                       glm::vec2 uvRepeat = glm::vec2(1.0f));
    // The same ground cut into squares of `quadsPerChunk` quads a side (the last row and column
    // of squares may be narrower), one mesh each, in rows along X from the -Z edge; together
    // they hold exactly the triangles of HeightField. A map's ground is then culled and merged
    // piece by piece. Not cached: each call adds new meshes. Bad counts give no chunks.
    std::vector<MeshId> HeightFieldChunks(glm::vec2 size, int samplesX, int samplesZ, std::span<const float> heights,
                                          glm::vec2 uvRepeat, int quadsPerChunk);
    // Any other geometry; bounds are computed here.
    MeshId Add(MeshData data);
    // Gives a mesh made with Add new geometry (a merged mesh whose pieces changed); its
    // version rises, so the renderer uploads it again. Unknown ids are ignored.
    void Replace(MeshId id, MeshData data);

    // nullptr for an unknown id. The pointer stays valid until the next mesh is added.
    const MeshData* Find(MeshId id) const;
    std::size_t Count() const { return meshes_.size(); }
    // The simpler twin of a mesh for distance and shadows; the mesh itself when it has none
    // (boxes, planes, ribbons) or for an unknown id.
    MeshId Coarse(MeshId id) const;
    std::uint32_t Version(MeshId id) const;

private:
    MeshId Cached(const std::string& key, MeshData (*build)(const float*), const float* args);

    std::vector<MeshData> meshes_;
    std::vector<MeshId> coarse_;  // by id
    std::vector<std::uint32_t> versions_;  // by id
    std::map<std::string, MeshId> byKey_;
};

}  // namespace hw
