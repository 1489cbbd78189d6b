#pragma once
// Draws a world as the renderer sees it: the first active SceneCamera, the SceneLighting, and
// every enabled MeshRenderer, each turned into a draw item with its mesh and material made on
// first sight and remade only when the renderer's versions change.
//
// Draw calls are what a software renderer pays for most, so pieces are gathered:
// - Static renderers share a material per texture (their colour goes with the item as a tint),
//   so the renderer merges a map's static pieces of every colour into one batch per cell of the
//   map, whatever their textures (see Renderer.h).
// - The plain-coloured moving pieces of one object tree (a truck's cab, wheels and lamps) are
//   merged into one mesh in the tree's root space, drawn with the root's matrix: a truck of
//   seventy pieces costs two draw calls. The merge is redone when a piece changes (recoloured,
//   switched off, moved against the root); a tree whose pieces change in most frames (a spinning
//   coin under a parent) is drawn piece by piece instead.
// - A part of the tree that moves against its parent in most frames (a wheel on its spring, a
//   cab rocking on its mounts, a cone knocked over in a row of them) becomes a merge of its own,
//   drawn with its own matrix, so the rest of the tree keeps its merge and the part's pieces
//   still cost one draw.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"

namespace hw {

class Renderer;
class World;
class GameObject;
class MeshRenderer;

class SceneView {
public:
    explicit SceneView(Renderer& renderer) : renderer_(renderer) {}

    // Fills `frame` from `world` for a viewport of `viewport` pixels (items are cleared first).
    void Build(World& world, glm::ivec2 viewport, RenderFrame& frame);
    // Build, then draw. The frame is kept between calls so drawing allocates nothing steady.
    void Draw(World& world, glm::ivec2 viewport);

    // Trees drawn as merged meshes in the last Build, and trees drawn piece by piece.
    int mergedGroups() const { return mergedGroups_; }
    int unmergedGroups() const { return unmergedGroups_; }

private:
    void Prepare(MeshRenderer& r);
    void BuildGroups(RenderFrame& frame);
    struct Group;
    void Merge(Group& g, const GameObject& anchor, MeshLibrary& meshes);
    // Whether the object's local pose changed in most recent frames (tracked once a frame).
    bool Moves(const GameObject& o);
    // The object whose space a moving piece merges in: the nearest of the piece's object and its
    // ancestors that moves against its parent, else the tree's root.
    const GameObject& AnchorOf(const GameObject& piece);
    // A material's values, compared exactly: static pieces with equal keys share one id.
    using MaterialKey = std::tuple<float, float, float, float, float, float, std::string>;

    // The local pose an object had last frame, and how often it changes.
    struct Motion {
        glm::vec3 position{0.0f}, scale{1.0f};
        glm::quat rotation{1, 0, 0, 0};
        float rate = 0;  // running share of frames in which it changed
        bool moving = false;
        std::uint32_t frame = 0;  // of the last look; 0: never looked at
    };

    // The mergeable pieces of one object tree (or of a moving part of one, under its anchor).
    struct Group {
        std::vector<MeshRenderer*> pieces;  // this frame's, in registry order
        std::uint64_t signature = 0;        // of the pieces' meshes, colours, flags and poses
        float changeRate = 0;               // running share of frames in which it changed
        bool merged = false;                // meshes below hold the current pieces
        MeshId meshes[4] = {kNoMesh, kNoMesh, kNoMesh, kNoMesh};  // by emissive * 2 + casts
        std::uint32_t seenFrame = 0;
    };

    Renderer& renderer_;
    RenderFrame frame_;
    std::map<MaterialKey, int> sharedByKey_;
    std::vector<bool> shared_;  // by material id: made for sharing
    std::unordered_map<const GameObject*, Group> groups_;  // by anchor
    std::unordered_map<const GameObject*, Motion> motion_;
    std::vector<MeshId> freeMeshes_;  // merged meshes of groups that went away, for reuse
    MaterialId mergedMaterial_[2] = {kNoMaterial, kNoMaterial};  // plain, emissive
    std::uint32_t frameNo_ = 0;
    int mergedGroups_ = 0, unmergedGroups_ = 0;
};

}  // namespace hw
