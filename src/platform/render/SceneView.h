#pragma once
// Draws a world as the renderer sees it: the first active SceneCamera, the SceneLighting, and
// every enabled MeshRenderer, each turned into a draw item with its mesh and material made on
// first sight and remade only when the renderer's versions change. Static renderers with equal
// materials share one material, so the renderer merges them into one batch.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"

namespace hw {

class Renderer;
class World;
class MeshRenderer;

class SceneView {
public:
    explicit SceneView(Renderer& renderer) : renderer_(renderer) {}

    // Fills `frame` from `world` for a viewport of `viewport` pixels (items are cleared first).
    void Build(World& world, glm::ivec2 viewport, RenderFrame& frame);
    // Build, then draw. The frame is kept between calls so drawing allocates nothing steady.
    void Draw(World& world, glm::ivec2 viewport);

private:
    void Prepare(MeshRenderer& r);
    // A material's values, compared exactly: static pieces with equal keys share one id.
    using MaterialKey = std::tuple<float, float, float, float, float, float, float, float, float, std::string>;
    Renderer& renderer_;
    RenderFrame frame_;
    std::map<MaterialKey, int> sharedByKey_;
    std::vector<bool> shared_;  // by material id: made for sharing
};

}  // namespace hw
