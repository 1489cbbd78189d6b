#pragma once
// What the scene shows: a mesh built from a primitive, with a material, on a game object.
//
// These components carry no GPU state; the window front end's SceneView turns them into draw
// items each frame, so headless runs load and change them the same way.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace hw {

enum class MeshShape { Box, Cylinder, Wheel, Plane, Sphere, Ribbon, HeightField, Cone };

// Drawn while enabled and active. Primitive sizes are in the object's local units (the
// transform's scale applies on top).
class MeshRenderer : public Behaviour {
public:
    MeshShape shape = MeshShape::Box;
    Vec3 size{1, 1, 1};      // box; plane uses x and z
    float radius = 0.5f;     // cylinder, wheel, sphere, cone (its base)
    float height = 1.0f;     // cylinder and cone height, wheel width
    // Round shapes: segments around (0: 24) and a sphere's rings (0: 12). Low counts keep far
    // and plentiful props (trees, posts) cheap.
    int segments = 0;
    int rings = 0;
    Vec3 offset{0, 0, 0};    // local offset of the mesh from the object
    Vec3 rotation{0, 0, 0};  // local rotation of the mesh, Euler degrees
    std::vector<Vec3> points;  // ribbon: centre line in local space
    float width = 6.0f;        // ribbon width
    float uvLength = 6.0f;     // ribbon: world length of one texture repeat along it
    // heightField: samplesX x samplesZ heights over size.x by size.z, as a TerrainCollider
    // takes them (the same values give the same ground).
    // plane, heightField: metres one texture repeat covers (0: the texture spans the whole
    // mesh once). Pads of any size then share one material, so they batch together.
    float uvMetres = 0.0f;
    int samplesX = 0;
    int samplesZ = 0;
    std::vector<float> heights;
    // heightField: a texture whose red, green and blue spread gravel, bare earth and rough
    // verge grass over the ground (its texels span the whole field, row by row along Z), and
    // the texture of the gravel and earth, one repeat every `coverMetres` (0: uvMetres).
    std::string coverMap;
    std::string coverTexture;
    float coverMetres = 0.0f;
    bool castShadow = true;

    Color colour() const { return colour_; }
    void SetColour(Color c);
    const std::string& texture() const { return texture_; }
    void SetTexture(std::string name);
    Vec2 textureOffset() const { return textureOffset_; }
    void SetTextureOffset(Vec2 o);
    Vec2 textureTiling() const { return textureTiling_; }
    bool emissive() const { return emissive_; }

    // Rises on every material change; the renderer re-uploads the material when it differs.
    std::uint32_t materialVersion() const { return materialVersion_; }
    // Rises when the mesh parameters change at run time.
    std::uint32_t meshVersion() const { return meshVersion_; }
    void MeshChanged() { ++meshVersion_; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<MeshRenderer>& t);

    // Owned by the renderer side: the ids it made for this renderer.
    int gpuMesh = -1;
    std::vector<int> gpuChunks;  // a height field's pieces, drawn instead of gpuMesh when there are any
    int gpuMaterial = -1;
    std::uint32_t gpuMeshVersion = 0;
    std::uint32_t gpuMaterialVersion = 0;

private:
    void SetTiling(Vec2 t) { textureTiling_ = t; ++materialVersion_; }
    void SetEmissive(bool e) { emissive_ = e; ++materialVersion_; }
    Color colour_ = Color::White();
    std::string texture_;
    Vec2 textureOffset_{0, 0};
    Vec2 textureTiling_{1, 1};
    bool emissive_ = false;
    std::uint32_t materialVersion_ = 1;
    std::uint32_t meshVersion_ = 1;
};

// The camera the scene is seen through: the first active one wins. Its object's transform gives
// the view (looking down its forward axis).
class SceneCamera : public Behaviour {
public:
    float fieldOfView = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    static void Describe(TypeBuilder<SceneCamera>& t);
};

// Sun, sky and fog of the scene. The sun shines along its object's forward axis.
class SceneLighting : public Behaviour {
public:
    Color sunColour{0.90f, 0.86f, 0.78f, 1};
    Color ambient{0.34f, 0.38f, 0.46f, 1};
    bool shadows = true;
    float shadowExtent = 40.0f;
    bool fog = true;
    Color fogColour{0.72f, 0.80f, 0.90f, 1};
    float fogStart = 60.0f;
    float fogEnd = 400.0f;
    Color skyTop{0.25f, 0.48f, 0.85f, 1};
    Color skyHorizon{0.75f, 0.84f, 0.95f, 1};
    static void Describe(TypeBuilder<SceneLighting>& t);
};

// The renderers of one world, kept as they are enabled and disabled.
class GraphicsRegistry final : public WorldService {
public:
    explicit GraphicsRegistry(World&) {}
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }

private:
    friend class MeshRenderer;
    std::vector<MeshRenderer*> renderers_;
};

void RegisterGraphicsTypes();

}  // namespace hw
