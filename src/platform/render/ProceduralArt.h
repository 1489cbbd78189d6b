#pragma once
// Pictures drawn by code, so the game runs without art files: tiling textures for the 3D
// materials and sprites for the interface. CPU only; the libraries upload them.
#include <span>
#include <string_view>

#include "platform/render/PixelImage.h"

namespace hw {

// Seamless tiling textures. Empty image for a name that is not generated here.
PixelImage GenerateTexture(std::string_view name, int size = 256);
std::span<const std::string_view> GeneratedTextureNames();

struct GeneratedSprite {
    PixelImage image;
    int border = 0;  // pixels kept unstretched at each edge when drawn larger (9-slice); 0: none
};

// Interface sprites: glyphs are white (tinted by the caller), "coin" and the joystick are
// coloured. Empty image for a name that is not generated here.
GeneratedSprite GenerateSprite(std::string_view name, int size = 128);
std::span<const std::string_view> GeneratedSpriteNames();

}  // namespace hw
