#pragma once
// What the Renderer draws in one frame, described with plain values: no scene objects, so the
// scene side fills these from its transforms and renderers and the renderer stays neutral.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Math.h"
#include "platform/render/MeshLibrary.h"

namespace hw {

using MaterialId = int;
inline constexpr MaterialId kNoMaterial = -1;

struct Camera {
    glm::vec3 position{0.0f, 5.0f, -10.0f};
    glm::vec3 target{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    // When set, used instead of position/target/up (position is still used for fog distance).
    std::optional<glm::mat4> view;
    float fovYDegrees = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    glm::ivec2 viewport{1280, 720};  // pixels; the frame is drawn at the bottom-left origin
};

struct DirectionalLight {
    glm::vec3 direction{-0.4f, -1.0f, 0.3f};  // the way the light travels (need not be unit)
    glm::vec3 colour{0.90f, 0.86f, 0.78f};
    glm::vec3 ambient{0.34f, 0.38f, 0.46f};
    bool shadows = true;
    // Half size of the square the shadow map covers, centred on the camera target: larger
    // reaches further but blurs the shadows (the map has a fixed resolution).
    float shadowExtent = 40.0f;
};

struct Fog {
    bool enabled = true;
    glm::vec3 colour{0.72f, 0.80f, 0.90f};
    float start = 60.0f;  // distance from the camera, world units
    float end = 400.0f;
};

struct Sky {
    glm::vec3 top{0.25f, 0.48f, 0.85f};
    glm::vec3 horizon{0.75f, 0.84f, 0.95f};
    glm::vec3 ground{0.45f, 0.47f, 0.45f};  // below the horizon, seen past the map's edge
};

// A material is registered once and referenced by id, so changing its colour or scrolling its
// texture offset each frame costs one uniform and never rebuilds a static batch.
struct Material {
    Color colour = Color::White();  // alpha < 1 draws blended, after the opaque items
    // Empty: plain colour. A generated texture ("asphalt", "road", "grass", "checker",
    // "stripes", "dirt", "concrete", "white", "gravel") or assets/textures/<name>.png, which wins.
    std::string texture;
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureTiling{1.0f};
    bool emissive = false;  // lights and lamps: full colour, no shading or shadow
    // Ground cover: a map over the world rectangle `coverRect` (x, z of its corner, then 1 / its
    // width and depth) whose red, green and blue say how much gravel, bare earth and rough
    // verge grass lie over the texture; `coverTexture` holds the gravel (rgb) and the earth's
    // grain (alpha), laid at `coverTiling` times the texture's repeat. Empty: none.
    std::string coverMap;
    std::string coverTexture;
    glm::vec4 coverRect{0.0f};
    float coverTiling = 1.0f;
};

struct DrawItem {
    MeshId mesh = kNoMesh;
    MaterialId material = kNoMaterial;
    glm::mat4 world{1.0f};
    // Multiplies the material's colour for this item alone: static pieces of every colour can
    // then share one material, and so one merged batch.
    Color tint = Color::White();
    // Static items are merged by material into shared buffers the first frame they appear; the
    // merge is redone only when the set of static items (mesh, material, matrix, flags) changes.
    bool isStatic = false;
    bool castShadow = true;
};

struct RenderFrame {
    Camera camera;
    DirectionalLight light;
    Fog fog;
    Sky sky;
    std::vector<DrawItem> items;
};

// Counts of the last Draw(); valid until the next Draw().
struct RenderStats {
    int drawCalls = 0;        // every GL draw call: sky + shadow pass + scene
    int sceneDrawCalls = 0;   // colour pass over the items only
    int shadowDrawCalls = 0;
    long long triangles = 0;  // all passes
    long long shadowTriangles = 0;  // of them, the shadow map's
    int staticBatches = 0;    // merged buffers in use (in each cell of the map: one for the plain white
                              // materials of every texture, one per other material)
    int staticCells = 0;      // cells of the map holding static pieces
    int staticCellsDrawn = 0;  // of them, seen and not lost in the fog
    int coarseDraws = 0;      // colour-pass draws that used the coarse meshes (far away)
    int staticRebuilds = 0;   // times the static merge has run since the renderer was made
    int skippedItems = 0;     // unknown mesh or material ids (logged once per id)
};

}  // namespace hw
