/*
 * Turns texture names into pictures on the CPU and those into GL textures, keeping both after the
 * first request. Picture is the common source: Get uploads its result as a texture of its own,
 * Array resamples it into one layer of a texture array, and FitsArray only reads its size. Names
 * that resolve to nothing are remembered and share the checker. The filtering is state of the
 * library: ApplyFiltering puts it on a named texture or the array when made, and SetFiltering puts
 * it again on those that exist.
 */
#include "platform/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/ProceduralArt.h"

namespace hw {

TextureLibrary::TextureLibrary(std::string directory) : directory_(std::move(directory)) {}

GLuint TextureLibrary::White() {
    // The white texture sits in the map under the empty name, which Get sends here before its own
    // lookup.
    auto it = textures_.find("");
    if (it == textures_.end()) {
        PixelImage white(1, 1);
        white.Set(0, 0, {255, 255, 255, 255});
        it = textures_.emplace("", gl::UploadTexture(white, true, false)).first;
    }
    return it->second.Get();
}

const PixelImage& TextureLibrary::Picture(const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    PixelImage image;
    if (name.empty()) {
        image = PixelImage(1, 1);
        image.Set(0, 0, {255, 255, 255, 255});
        return pictures_.emplace(name, std::move(image)).first->second;
    }
    const std::filesystem::path file = std::filesystem::path(directory_) / (name + ".png");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) image = ReadImageFile(file.string());
    if (image.Empty()) image = GenerateTexture(name);
    if (image.Empty()) {
        // insert tells whether the name is new, so the warning comes once even if Picture runs
        // again for it. The checker is returned without an entry under the failed name, which
        // keeps a single copy of it.
        if (missing_.insert(name).second)
            Log::Warning("render: no texture named \"" + name + "\" (not generated, no " +
                         file.string() + "); drawing the checker instead");
        return Picture("checker");
    }
    return pictures_.emplace(name, std::move(image)).first->second;
}

bool TextureLibrary::FitsArray(const std::string& name) {
    // An unknown name is measured by the checker it will be drawn with.
    const PixelImage& p = Picture(name);
    return p.width <= kArrayLayerSize && p.height <= kArrayLayerSize;
}

GLuint TextureLibrary::Get(const std::string& name) {
    if (name.empty()) return White();
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.Get();
    if (missing_.count(name) != 0) return Get("checker");
    const PixelImage& image = Picture(name);
    // Picture may have found only now that the name is unknown. Without this second look the
    // checker would be uploaded again under the failed name.
    if (missing_.count(name) != 0) return Get("checker");
    const GLuint made = textures_.emplace(name, gl::UploadTexture(image, true, true)).first->second.Get();
    ApplyFiltering(GL_TEXTURE_2D, made);
    return made;
}

namespace {

// `image` at `size` x `size` texels, bilinear and wrapping round (the textures tile), so a small
// texture magnified from the array looks as it did on its own.
PixelImage Resampled(const PixelImage& image, int size) {
    if (image.width == size && image.height == size) return image;
    struct Tap {
        int a, b;  // byte offsets of the two source texels along one axis
        float t;   // weight of b
    };
    // Lines up texel centres, then wraps the index. Going from 2 texels to 4, i = 0 gives u = 0.5
    // * 2 / 4 - 0.5 = -0.25, so f is -1, i0 wraps to 1 and texel 0 weighs 0.75: the first output
    // texel blends in the far edge.
    auto taps = [size](int source, int stride) {
        std::vector<Tap> out(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) * static_cast<float>(source) / static_cast<float>(size) - 0.5f;
            const float f = std::floor(u);
            // The remainder of a negative number is negative or zero in C++, hence the added
            // source and the second remainder.
            const int i0 = ((static_cast<int>(f) % source) + source) % source;
            out[static_cast<std::size_t>(i)] = {i0 * stride, ((i0 + 1) % source) * stride, u - f};
        }
        return out;
    };
    // Worked out once per column and once per row. Offsets are in bytes, so a step in x is 4 and a
    // step in y is a whole source row.
    const std::vector<Tap> xs = taps(image.width, 4), ys = taps(image.height, image.width * 4);
    PixelImage out(size, size);
    const std::uint8_t* src = image.rgba.data();
    std::uint8_t* dst = out.rgba.data();
    for (const Tap& y : ys)
        for (const Tap& x : xs) {
            const std::uint8_t* p00 = src + y.a + x.a;
            const std::uint8_t* p01 = src + y.a + x.b;
            const std::uint8_t* p10 = src + y.b + x.a;
            const std::uint8_t* p11 = src + y.b + x.b;
            // Blends along x in both rows, then along y; the added 0.5 makes the cast to a byte
            // round instead of cut off.
            for (int c = 0; c < 4; ++c) {
                const float top = static_cast<float>(p00[c]) + (static_cast<float>(p01[c]) - static_cast<float>(p00[c])) * x.t;
                const float bottom = static_cast<float>(p10[c]) + (static_cast<float>(p11[c]) - static_cast<float>(p10[c])) * x.t;
                *dst++ = static_cast<std::uint8_t>(std::clamp(top + (bottom - top) * y.t + 0.5f, 0.0f, 255.0f));
            }
        }
    return out;
}

// The next smaller mipmap level of a square picture: each texel the mean of four.
PixelImage HalfSize(const PixelImage& image) {
    const int size = std::max(image.width / 2, 1);
    PixelImage out(size, size);
    const int w = image.width;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The clamp matters only for a side of 1 texel, where both samples must fall on that
            // one.
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const int y0 = std::min(2 * y, image.height - 1), y1 = std::min(2 * y + 1, image.height - 1);
            for (int c = 0; c < 4; ++c) {
                const int sum = image.rgba[static_cast<std::size_t>((y0 * w + x0) * 4 + c)] + image.rgba[static_cast<std::size_t>((y0 * w + x1) * 4 + c)] +
                                image.rgba[static_cast<std::size_t>((y1 * w + x0) * 4 + c)] + image.rgba[static_cast<std::size_t>((y1 * w + x1) * 4 + c)];
                // Adding 2 rounds to the nearest: a sum of 10 gives 3, where plain division gives
                // 2.
                out.rgba[static_cast<std::size_t>((y * size + x) * 4 + c)] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    return out;
}

}  // namespace

GLuint TextureLibrary::Array(const std::vector<std::string>& names) {
    // The order of the names counts too, since a name's place in the list is its layer.
    if (array_ && names == arrayNames_) return array_.Get();
    constexpr int size = kArrayLayerSize;
    // An empty list still gets one layer, so the array has storage.
    const auto layers = static_cast<GLsizei>(std::max<std::size_t>(names.size(), 1));
    array_ = gl::MakeTexture();
    arrayNames_ = names;
    glBindTexture(GL_TEXTURE_2D_ARRAY, array_.Get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Allocates every level before any is filled. From 256 down to 1 makes 9 levels, so the
    // highest level index set below is 8.
    int levels = 0;
    for (int s = size; s >= 1; s /= 2, ++levels)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, s, s, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // The mipmaps made here: the driver's own, for an array, took a software renderer a tenth of
    // a second.
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each level is halved from the one before it, so the levels must be made in this order.
        PixelImage level = Resampled(Picture(names[i]), size);
        for (int l = 0; l < levels; ++l) {
            if (l > 0) level = HalfSize(level);
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, l, 0, 0, static_cast<GLint>(i), level.width, level.height, 1, GL_RGBA,
                            GL_UNSIGNED_BYTE, level.rgba.data());
        }
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    ApplyFiltering(GL_TEXTURE_2D_ARRAY, array_.Get());
    return array_.Get();
}

void TextureLibrary::SetFiltering(bool trilinear, int anisotropy) {
    if (trilinear == trilinear_ && anisotropy == anisotropy_) return;
    trilinear_ = trilinear;
    // GL rejects an anisotropy below 1, so 1 is the floor.
    anisotropy_ = std::max(anisotropy, 1);
    // The white texture is left alone, as a single texel has nothing to filter.
    for (const auto& [name, texture] : textures_)
        if (!name.empty()) ApplyFiltering(GL_TEXTURE_2D, texture.Get());
    if (array_) ApplyFiltering(GL_TEXTURE_2D_ARRAY, array_.Get());
}

// Leaves nothing bound to the target, so a caller must bind again before it changes the texture
// further.
void TextureLibrary::ApplyFiltering(GLenum target, GLuint texture) const {
    glBindTexture(target, texture);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    // Asked once, on the first call, which therefore needs the context current. Setting the
    // parameter without the extension would raise a GL error.
    static const bool hasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    if (hasAnisotropy) glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(anisotropy_));
    glBindTexture(target, 0);
}

}  // namespace hw
