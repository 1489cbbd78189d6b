#pragma once
// The 3D renderer: draws a RenderFrame (camera, light, fog, sky, draw items) with OpenGL 3.3
// into the current default framebuffer. One directional light with a PCF shadow map fitted
// around the camera target; static items merged per material so a map of hundreds of pieces
// costs a few draw calls.
//
// Needs the Window's GL context current for its whole life (make it after the Window, destroy
// it before). Main thread only.
#include <memory>

#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"

namespace hw {

class Renderer {
public:
    // `textureDir` holds optional PNG textures (<name>.png) that replace generated ones.
    explicit Renderer(std::string textureDir = HAULWAY_ASSET_DIR "/textures");
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Meshes are built here and uploaded the first frame they are drawn.
    MeshLibrary& Meshes();

    // Ids stay valid for the renderer's life.
    MaterialId CreateMaterial(const Material& material);
    // Takes effect from the next Draw. An unknown id is logged and ignored.
    void SetMaterial(MaterialId id, const Material& material);
    // nullptr for an unknown id; valid until the next CreateMaterial.
    const Material* FindMaterial(MaterialId id) const;

    // Draws the whole frame: shadow map, sky, opaque items, then blended items far to near.
    // Items with an unknown mesh or material are skipped (logged once per id).
    void Draw(const RenderFrame& frame);

    // Counts of the last Draw; valid until the next Draw.
    const RenderStats& Stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hw
