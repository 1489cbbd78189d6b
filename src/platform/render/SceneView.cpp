#include "platform/render/SceneView.h"

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace hw {
namespace {
glm::vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }
}  // namespace

void SceneView::Prepare(MeshRenderer& r) {
    if (r.gpuMesh < 0 || r.gpuMeshVersion != r.meshVersion()) {
        MeshLibrary& meshes = renderer_.Meshes();
        switch (r.shape) {
            case MeshShape::Box: r.gpuMesh = meshes.Box(r.size); break;
            case MeshShape::Cylinder: r.gpuMesh = meshes.Cylinder(r.radius, r.height); break;
            case MeshShape::Wheel: r.gpuMesh = meshes.Wheel(r.radius, r.height); break;
            case MeshShape::Plane: r.gpuMesh = meshes.Plane({r.size.x, r.size.z}); break;
            case MeshShape::Sphere: r.gpuMesh = meshes.Sphere(r.radius); break;
            case MeshShape::Ribbon: r.gpuMesh = meshes.Ribbon(r.points, r.width, r.uvLength); break;
        }
        r.gpuMeshVersion = r.meshVersion();
    }
    const bool wantShared = r.gameObject().isStatic;
    const bool isShared = r.gpuMaterial >= 0 && static_cast<std::size_t>(r.gpuMaterial) < shared_.size() &&
                          shared_[static_cast<std::size_t>(r.gpuMaterial)];
    if (r.gpuMaterial < 0 || r.gpuMaterialVersion != r.materialVersion() || wantShared != isShared) {
        Material m;
        m.colour = r.colour();
        m.texture = r.texture();
        m.textureOffset = r.textureOffset();
        m.textureTiling = r.textureTiling();
        m.emissive = r.emissive();
        if (wantShared) {
            // Static pieces merge by material: equal materials must be one id, or a map of a
            // hundred trees would still cost a hundred batches. A shared id is never changed;
            // a recoloured static piece moves to the id of its new material.
            const MaterialKey key{m.colour.r, m.colour.g, m.colour.b, m.colour.a, m.textureOffset.x,
                                  m.textureOffset.y, m.textureTiling.x, m.textureTiling.y, m.emissive ? 1.0f : 0.0f, m.texture};
            auto it = sharedByKey_.find(key);
            if (it == sharedByKey_.end()) {
                const MaterialId id = renderer_.CreateMaterial(m);
                if (shared_.size() <= static_cast<std::size_t>(id)) shared_.resize(static_cast<std::size_t>(id) + 1, false);
                shared_[static_cast<std::size_t>(id)] = true;
                it = sharedByKey_.emplace(key, id).first;
            }
            r.gpuMaterial = it->second;
        } else if (r.gpuMaterial < 0 || isShared) {
            r.gpuMaterial = renderer_.CreateMaterial(m);
        } else {
            renderer_.SetMaterial(r.gpuMaterial, m);
        }
        r.gpuMaterialVersion = r.materialVersion();
    }
}

void SceneView::Build(World& world, glm::ivec2 viewport, RenderFrame& frame) {
    frame.items.clear();
    frame.camera.viewport = viewport;
    if (SceneCamera* cam = world.FindObjectOfType<SceneCamera>()) {
        const Transform& t = cam->transform();
        frame.camera.position = t.position();
        frame.camera.target = t.position() + t.forward();
        frame.camera.up = t.up();
        // Objects take +X as their right, +Y up and +Z forward; OpenGL's view space has +X right
        // looking down -Z. Mirroring X keeps an object's right on the right of the screen.
        frame.camera.view = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)) * glm::lookAt(frame.camera.position, frame.camera.target, frame.camera.up);
        frame.camera.fovYDegrees = cam->fieldOfView;
        frame.camera.nearPlane = cam->nearPlane;
        frame.camera.farPlane = cam->farPlane;
    }
    if (SceneLighting* l = world.FindObjectOfType<SceneLighting>()) {
        frame.light.direction = l->transform().forward();
        frame.light.colour = Rgb(l->sunColour);
        frame.light.ambient = Rgb(l->ambient);
        frame.light.shadows = l->shadows;
        frame.light.shadowExtent = l->shadowExtent;
        frame.fog.enabled = l->fog;
        frame.fog.colour = Rgb(l->fogColour);
        frame.fog.start = l->fogStart;
        frame.fog.end = l->fogEnd;
        frame.sky.top = Rgb(l->skyTop);
        frame.sky.horizon = Rgb(l->skyHorizon);
    }
    for (MeshRenderer* r : world.Service<GraphicsRegistry>().Renderers()) {
        Prepare(*r);
        DrawItem item;
        item.mesh = r->gpuMesh;
        item.material = r->gpuMaterial;
        item.world = r->transform().localToWorldMatrix() * glm::translate(Mat4(1.0f), r->offset) *
                     glm::mat4_cast(QuatFromEulerDegrees(r->rotation));
        item.isStatic = r->gameObject().isStatic;
        item.castShadow = r->castShadow;
        frame.items.push_back(item);
    }
}

void SceneView::Draw(World& world, glm::ivec2 viewport) {
    Build(world, viewport, frame_);
    renderer_.Draw(frame_);
}

}  // namespace hw
