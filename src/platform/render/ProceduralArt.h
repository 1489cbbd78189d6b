#pragma once
// Pictures drawn by code, so the game runs without art files: tiling textures for the 3D
// materials (here) and sprites for the interface (SpriteCanvas.h). CPU only; the libraries upload
// them.
#include <span>
#include <string_view>

#include "platform/render/PixelImage.h"
#include "platform/render/SpriteCanvas.h"

namespace hw {

// Seamless tiling textures. Empty image for a name that is not generated here.
PixelImage GenerateTexture(std::string_view name, int size = 256);
std::span<const std::string_view> GeneratedTextureNames();

}  // namespace hw
