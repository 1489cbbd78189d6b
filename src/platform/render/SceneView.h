#pragma once
// Draws a world as the renderer sees it: the first active SceneCamera, the SceneLighting, and
// every enabled MeshRenderer, each turned into a draw item with its mesh and material made on
// first sight and remade only when the renderer's versions change.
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
    Renderer& renderer_;
    RenderFrame frame_;
};

}  // namespace hw
