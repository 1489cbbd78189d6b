#include "platform/render/SceneView.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace hw {
namespace {

glm::vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

Mat4 PieceMatrix(const MeshRenderer& r) {
    return r.transform().localToWorldMatrix() * glm::translate(Mat4(1.0f), r.offset) *
           glm::mat4_cast(QuatFromEulerDegrees(r.rotation));
}

Mat4 LocalMatrix(const Transform& t) {
    return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Mat4(1.0f), t.localScale());
}

// The piece's matrix in the space of `anchor` (an ancestor of the piece's object, or the object
// itself), from the local values of the objects between them: exact, whatever the anchor's place
// in the world, so a tree driving across the map does not look as if its pieces moved.
Mat4 PieceInAnchor(const MeshRenderer& r, const GameObject& anchor) {
    Mat4 m = glm::translate(Mat4(1.0f), r.offset) * glm::mat4_cast(QuatFromEulerDegrees(r.rotation));
    for (const GameObject* o = &r.gameObject(); o != nullptr && o != &anchor; o = o->parent())
        m = LocalMatrix(o->transform()) * m;
    return m;
}

// Quads a side of a height field's chunk: about 240 m, a few of the renderer's static cells, so the
// ground adds a few dozen draws rather than one per cell in view.
int ChunkQuads(const MeshRenderer& r) {
    const float step = r.samplesX > 1 ? r.size.x / static_cast<float>(r.samplesX - 1) : r.size.x;
    return step > 0.0f ? std::clamp(static_cast<int>(240.0f / step), 4, 64) : 64;
}

// A moving piece merges with its tree when it is plain and opaque: textures and blending keep
// their own draw.
bool Mergeable(const MeshRenderer& r) { return r.texture().empty() && r.colour().a >= 1.0f; }

// FNV-1a, as the renderer's static signature.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
};

}  // namespace

void SceneView::Prepare(MeshRenderer& r) {
    if (r.gpuMesh < 0 || r.gpuMeshVersion != r.meshVersion()) {
        MeshLibrary& meshes = renderer_.Meshes();
        const int segments = r.segments > 0 ? r.segments : 24;
        const glm::vec2 repeat = r.uvMetres > 0.0f ? glm::vec2(r.size.x, r.size.z) / r.uvMetres : glm::vec2(1.0f);
        switch (r.shape) {
            case MeshShape::Box: r.gpuMesh = meshes.Box(r.size); break;
            case MeshShape::Cylinder: r.gpuMesh = meshes.Cylinder(r.radius, r.height, segments); break;
            case MeshShape::Cone: r.gpuMesh = meshes.Cone(r.radius, r.height, segments); break;
            case MeshShape::Wheel: r.gpuMesh = meshes.Wheel(r.radius, r.height, segments); break;
            case MeshShape::Plane: r.gpuMesh = meshes.Plane({r.size.x, r.size.z}, repeat); break;
            case MeshShape::Sphere: r.gpuMesh = meshes.Sphere(r.radius, segments, r.rings > 0 ? r.rings : 12); break;
            case MeshShape::Ribbon: r.gpuMesh = meshes.Ribbon(r.points, r.width, r.uvLength); break;
            case MeshShape::HeightField:
                // In squares of about a static cell: the map's ground is then culled, merged and
                // dropped past the fog square by square instead of drawn whole every frame.
                r.gpuChunks = meshes.HeightFieldChunks({r.size.x, r.size.z}, r.samplesX, r.samplesZ, r.heights, repeat,
                                                       ChunkQuads(r));
                r.gpuMesh = r.gpuChunks.empty() ? meshes.HeightField({r.size.x, r.size.z}, r.samplesX, r.samplesZ, r.heights, repeat)
                                                : r.gpuChunks.front();
                break;
        }
        if (r.shape != MeshShape::HeightField) r.gpuChunks.clear();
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
        if (r.shape == MeshShape::HeightField && !r.coverMap.empty()) {
            m.coverMap = r.coverMap;
            m.coverTexture = r.coverTexture;
            const Vec3 centre = r.transform().position() + r.offset;
            m.coverRect = {centre.x - 0.5f * r.size.x, centre.z - 0.5f * r.size.z, r.size.x > 0.0f ? 1.0f / r.size.x : 0.0f,
                           r.size.z > 0.0f ? 1.0f / r.size.z : 0.0f};
            m.coverTiling = r.coverMetres > 0.0f && r.uvMetres > 0.0f ? r.uvMetres / r.coverMetres : 1.0f;
        }
        if (wantShared) {
            // Static pieces merge by material: equal materials must be one id, or a map of a
            // hundred trees would still cost a hundred batches. The colour goes with each piece
            // as its tint, so only the texture, its placement, the light and the opacity part
            // them. A shared id is never changed; a changed static piece moves to the id of its
            // new material.
            m.colour = {1, 1, 1, r.colour().a};
            const MaterialKey key{m.colour.a, m.textureOffset.x, m.textureOffset.y, m.textureTiling.x,
                                  m.textureTiling.y, m.emissive ? 1.0f : 0.0f,
                                  m.coverMap.empty() ? m.texture
                                                     : m.texture + "|" + m.coverMap + "|" + m.coverTexture + "|" +
                                                           std::to_string(m.coverTiling) + "|" +
                                                           std::to_string(m.coverRect.x) + "," + std::to_string(m.coverRect.y) + "," +
                                                           std::to_string(m.coverRect.z) + "," + std::to_string(m.coverRect.w)};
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
    ++frameNo_;
    for (auto& [root, g] : groups_) g.pieces.clear();
    for (MeshRenderer* r : world.Service<GraphicsRegistry>().Renderers()) {
        Prepare(*r);
        const bool isStatic = r->gameObject().isStatic;
        if (r->gpuChunks.size() > 1) {
            const Mat4 world = PieceMatrix(*r);
            for (int chunk : r->gpuChunks) {
                DrawItem item;
                item.mesh = chunk;
                item.material = r->gpuMaterial;
                item.world = world;
                item.isStatic = isStatic;
                item.castShadow = r->castShadow;
                if (isStatic) item.tint = {r->colour().r, r->colour().g, r->colour().b, 1.0f};
                frame.items.push_back(item);
            }
            continue;
        }
        if (!isStatic && Mergeable(*r)) {
            Group& g = groups_[&AnchorOf(r->gameObject())];
            g.pieces.push_back(r);
            g.seenFrame = frameNo_;
            continue;
        }
        DrawItem item;
        item.mesh = r->gpuMesh;
        item.material = r->gpuMaterial;
        item.world = PieceMatrix(*r);
        item.isStatic = isStatic;
        item.castShadow = r->castShadow;
        if (isStatic) item.tint = {r->colour().r, r->colour().g, r->colour().b, 1.0f};
        frame.items.push_back(item);
    }
    BuildGroups(frame);
}

bool SceneView::Moves(const GameObject& o) {
    Motion& m = motion_[&o];
    if (m.frame == frameNo_) return m.moving;
    const Transform& t = o.transform();
    const Vec3 p = t.localPosition(), sc = t.localScale();
    const Quat q = t.localRotation();
    const bool changed = m.frame != 0 && (std::memcmp(&p, &m.position, sizeof p) != 0 || std::memcmp(&q, &m.rotation, sizeof q) != 0 ||
                                          std::memcmp(&sc, &m.scale, sizeof sc) != 0);
    m.position = p;
    m.rotation = q;
    m.scale = sc;
    m.frame = frameNo_;
    m.rate = m.rate * 0.9f + (changed ? 0.1f : 0.0f);
    // Two changes in a row make it move on its own; about forty still frames make it part of its
    // parent's merge again.
    if (!m.moving && m.rate > 0.15f) m.moving = true;
    if (m.moving && m.rate < 0.01f) m.moving = false;
    return m.moving;
}

const GameObject& SceneView::AnchorOf(const GameObject& piece) {
    const GameObject* o = &piece;
    for (; o->parent() != nullptr; o = o->parent())
        if (Moves(*o)) return *o;
    return *o;
}

void SceneView::BuildGroups(RenderFrame& frame) {
    MeshLibrary& meshes = renderer_.Meshes();
    if (mergedMaterial_[0] == kNoMaterial) {
        mergedMaterial_[0] = renderer_.CreateMaterial(Material{});
        mergedMaterial_[1] = renderer_.CreateMaterial(Material{.emissive = true});
    }
    mergedGroups_ = unmergedGroups_ = 0;
    // Objects not looked at for a while (gone, or no longer holding pieces) are forgotten.
    if (frameNo_ % 600 == 0)
        for (auto it = motion_.begin(); it != motion_.end();) it = it->second.frame + 600 < frameNo_ ? motion_.erase(it) : std::next(it);
    for (auto it = groups_.begin(); it != groups_.end();) {
        Group& g = it->second;
        if (g.seenFrame != frameNo_ || g.pieces.empty()) {
            // The tree went away (or lost its last piece): keep its meshes for the next one.
            for (MeshId& m : g.meshes)
                if (m != kNoMesh) freeMeshes_.push_back(m);
            it = groups_.erase(it);
            continue;
        }
        const GameObject& anchor = *it->first;
        const Mat4 anchorWorld = anchor.transform().localToWorldMatrix();
        Hash h;
        for (MeshRenderer* r : g.pieces) {
            const Mat4 local = PieceInAnchor(*r, anchor);
            const Color c = r->colour();
            const unsigned char flags = static_cast<unsigned char>((r->emissive() ? 1 : 0) | (r->castShadow ? 2 : 0));
            h.Add(&r, sizeof r);
            h.Add(&r->gpuMesh, sizeof r->gpuMesh);
            h.Add(&c, sizeof c);
            h.Add(&flags, 1);
            h.Add(glm::value_ptr(local), sizeof(float) * 16);
        }
        const bool changed = h.h != g.signature;
        g.signature = h.h;
        g.changeRate = g.changeRate * 0.9f + (changed ? 0.1f : 0.0f);
        if (changed) g.merged = false;
        // A tree that keeps changing is not worth merging each frame.
        const bool restless = g.changeRate > 0.25f;
        if (!g.merged && !restless) {
            Merge(g, anchor, meshes);
            g.merged = true;
        }
        if (g.merged) {
            ++mergedGroups_;
            for (int k = 0; k < 4; ++k) {
                if (g.meshes[k] == kNoMesh) continue;
                const MeshData* d = meshes.Find(g.meshes[k]);
                if (d == nullptr || d->indices.empty()) continue;
                DrawItem item;
                item.mesh = g.meshes[k];
                item.material = mergedMaterial_[k / 2];
                item.world = anchorWorld;
                item.castShadow = (k % 2) != 0;
                frame.items.push_back(item);
            }
        } else {
            ++unmergedGroups_;
            for (MeshRenderer* r : g.pieces) {
                DrawItem item;
                item.mesh = r->gpuMesh;
                item.material = r->gpuMaterial;
                item.world = PieceMatrix(*r);
                item.castShadow = r->castShadow;
                frame.items.push_back(item);
            }
        }
        ++it;
    }
}

void SceneView::Merge(Group& g, const GameObject& anchor, MeshLibrary& meshes) {
    MeshData parts[4];
    for (MeshRenderer* r : g.pieces) {
        const MeshData* d = meshes.Find(r->gpuMesh);
        if (d == nullptr) continue;
        const Mat4 local = PieceInAnchor(*r, anchor);
        const glm::mat3 nm = glm::inverseTranspose(glm::mat3(local));
        const Color c = r->colour();
        const glm::vec4 tint(c.r, c.g, c.b, 1.0f);
        MeshData& out = parts[(r->emissive() ? 2 : 0) + (r->castShadow ? 1 : 0)];
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (const MeshVertex& v : d->vertices) {
            glm::vec3 n = nm * v.normal;
            const float len = glm::length(n);
            out.vertices.push_back({glm::vec3(local * glm::vec4(v.position, 1.0f)), len > 0.0f ? n / len : glm::vec3(0, 1, 0),
                                    v.uv, v.colour * tint});
        }
        for (std::uint32_t i : d->indices) out.indices.push_back(base + i);
    }
    for (int k = 0; k < 4; ++k) {
        if (parts[k].indices.empty() && g.meshes[k] == kNoMesh) continue;
        if (g.meshes[k] == kNoMesh) {
            if (!freeMeshes_.empty()) {
                g.meshes[k] = freeMeshes_.back();
                freeMeshes_.pop_back();
            } else {
                g.meshes[k] = meshes.Add({});
            }
        }
        meshes.Replace(g.meshes[k], std::move(parts[k]));
    }
}

void SceneView::Draw(World& world, glm::ivec2 viewport) {
    Build(world, viewport, frame_);
    renderer_.Draw(frame_);
}

}  // namespace hw
