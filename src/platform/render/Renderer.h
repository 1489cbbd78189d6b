#pragma once
// The 3D renderer: draws a RenderFrame (camera, light, fog, sky, draw items) with OpenGL 3.3
// into the current default framebuffer. One directional light with a PCF shadow map fitted
// around the camera target. Static items are merged per material within square cells of the
// map, so a map of thousands of pieces costs a few draw calls for the cells in view; cells past
// the fog are not drawn, far cells and every shadow caster use the coarse meshes. The static
// items of plain white, opaque, lit materials merge across their textures (each texture a layer
// of one texture array, the tiling and offset laid into the texture coordinates): a street of
// brick, glass, roofs and pavement is one draw per cell.
//
// How well it draws (multisampling, shadow map, level-of-detail distances, texture filtering) is
// a RenderSettings, changeable between frames. Multisampling renders into an offscreen buffer
// that is resolved into the window's, so the window itself never needs a multisampled buffer.
//
// Needs the Window's GL context current for its whole life (make it after the Window, destroy
// it before). Main thread only.
#include <memory>

#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderQuality.h"

namespace hw {

class Renderer {
public:
    // `textureDir` holds optional PNG textures (<name>.png) that replace generated ones.
    // The textures folder of AssetDir() (platform/core/AssetDir.h).
    Renderer();
    explicit Renderer(std::string textureDir);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Meshes are built here and uploaded the first frame they are drawn.
    MeshLibrary& Meshes();

    // Ids stay valid for the renderer's life.
    MaterialId CreateMaterial(const Material& material);
    // Takes effect from the next Draw. An unknown id is logged and ignored. Changing a material
    // whose static items merge across textures redoes the static merge once; from then on they
    // are a batch of their own, and its changes are uniforms.
    void SetMaterial(MaterialId id, const Material& material);
    // nullptr for an unknown id; valid until the next CreateMaterial.
    const Material* FindMaterial(MaterialId id) const;

    // Draws the whole frame: shadow map, sky, opaque items, then blended items far to near.
    // Items with an unknown mesh or material are skipped (logged once per id).
    void Draw(const RenderFrame& frame);

    // Counts of the last Draw; valid until the next Draw.
    const RenderStats& Stats() const;

    // Takes effect from the next Draw. Multisampling is left to the window when the window's
    // own buffer is multisampled already.
    void SetSettings(const RenderSettings& settings);
    const RenderSettings& Settings() const;
    // The GL_RENDERER text of the context, and whether the CPU draws (Mesa's llvmpipe).
    const std::string& GlRenderer() const;
    bool IsSoftware() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hw
