/*
 * Holds an image as rows of four-byte RGBA pixels and moves it to and from files through stb.
 * Reading and writing both fix the channel count at four, so the buffer passes through without
 * conversion.
 */
#include "platform/render/PixelImage.h"

#include <algorithm>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/Log.h"

namespace hw {

// Negative sizes become 0. The buffer is sized from the clamped members, so width and height must
// be declared before rgba.
PixelImage::PixelImage(int w, int h)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0) {}

// Coordinates outside the image read the nearest edge pixel; an empty image gives a default Rgba8.
// At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Rgba8 PixelImage::At(int x, int y) const {
    if (Empty()) return {};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) * 4u;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Unlike At, drops coordinates outside the image, so edge pixels are not overwritten.
void PixelImage::Set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) * 4u;
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
}

bool WritePng(const PixelImage& image, const std::string& path) {
    if (image.Empty()) {
        Log::Error("screenshot: nothing to write to " + path);
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

PixelImage ReadImageFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand any file to RGBA; channels receives the file's own count and
    // goes unused.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        Log::Error("image: cannot read " + path + ": " + stbi_failure_reason());
        return {};
    }
    PixelImage image(w, h);
    std::memcpy(image.rgba.data(), data, image.rgba.size());
    stbi_image_free(data);
    return image;
}

}  // namespace hw
