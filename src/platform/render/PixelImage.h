#pragma once
// An RGBA8 picture in memory, rows top-down: what a screenshot reads back and what the
// procedural textures and sprites are drawn into before they go to the GPU.
#include <cstdint>
#include <string>
#include <vector>

namespace hw {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    PixelImage() = default;
    PixelImage(int w, int h);

    bool Empty() const { return width <= 0 || height <= 0; }
    // Out-of-range coordinates are clamped to the border, so probes near an edge stay defined.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 c);
};

// Writes the picture as a PNG. False (and a logged reason) when the file cannot be written.
bool WritePng(const PixelImage& image, const std::string& path);
// Reads a PNG (or any format stb_image knows) as RGBA8. Empty on failure, with a logged reason.
PixelImage ReadImageFile(const std::string& path);

}  // namespace hw
