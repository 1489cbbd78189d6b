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
    auto it = textures_.find("");
    if (it == textures_.end()) {
        PixelImage white(1, 1);
        white.Set(0, 0, {255, 255, 255, 255});
        it = textures_.emplace("", gl::UploadTexture(white, true, false)).first;
    }
    return it->second.Get();
}

PixelImage TextureLibrary::Picture(const std::string& name) {
    if (name.empty()) {
        PixelImage white(1, 1);
        white.Set(0, 0, {255, 255, 255, 255});
        return white;
    }
    PixelImage image;
    const std::filesystem::path file = std::filesystem::path(directory_) / (name + ".png");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) image = ReadImageFile(file.string());
    if (image.Empty()) image = GenerateTexture(name);
    if (image.Empty()) {
        if (missing_.insert(name).second)
            Log::Warning("render: no texture named \"" + name + "\" (not generated, no " +
                         file.string() + "); drawing the checker instead");
        image = GenerateTexture("checker");
    }
    return image;
}

GLuint TextureLibrary::Get(const std::string& name) {
    if (name.empty()) return White();
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.Get();
    if (missing_.count(name) != 0) return Get("checker");
    const PixelImage image = Picture(name);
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
    PixelImage out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * static_cast<float>(image.width) / static_cast<float>(size) - 0.5f;
            const float v = (static_cast<float>(y) + 0.5f) * static_cast<float>(image.height) / static_cast<float>(size) - 0.5f;
            const float fu = std::floor(u), fv = std::floor(v);
            const float tu = u - fu, tv = v - fv;
            const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
            auto texel = [&image](int tx, int ty) {
                tx = ((tx % image.width) + image.width) % image.width;
                ty = ((ty % image.height) + image.height) % image.height;
                return image.At(tx, ty);
            };
            const Rgba8 a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
            auto mix = [tu, tv](std::uint8_t pa, std::uint8_t pb, std::uint8_t pc, std::uint8_t pd) {
                const float top = static_cast<float>(pa) + (static_cast<float>(pb) - static_cast<float>(pa)) * tu;
                const float bottom = static_cast<float>(pc) + (static_cast<float>(pd) - static_cast<float>(pc)) * tu;
                return static_cast<std::uint8_t>(std::clamp(top + (bottom - top) * tv + 0.5f, 0.0f, 255.0f));
            };
            out.Set(x, y, {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)});
        }
    return out;
}

}  // namespace

GLuint TextureLibrary::Array(const std::vector<std::string>& names) {
    if (array_ && names == arrayNames_) return array_.Get();
    std::vector<PixelImage> pictures;
    int size = 1;
    for (const std::string& name : names) {
        pictures.push_back(Picture(name));
        size = std::max({size, pictures.back().width, pictures.back().height});
    }
    int pow2 = 1;
    while (pow2 < size && pow2 < 1024) pow2 *= 2;
    size = pow2;
    array_ = gl::MakeTexture();
    arrayNames_ = names;
    glBindTexture(GL_TEXTURE_2D_ARRAY, array_.Get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, static_cast<GLsizei>(std::max<std::size_t>(names.size(), 1)), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PixelImage layer = Resampled(pictures[i], size);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(i), size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        layer.rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    ApplyFiltering(GL_TEXTURE_2D_ARRAY, array_.Get());
    return array_.Get();
}

void TextureLibrary::SetFiltering(bool trilinear, int anisotropy) {
    if (trilinear == trilinear_ && anisotropy == anisotropy_) return;
    trilinear_ = trilinear;
    anisotropy_ = std::max(anisotropy, 1);
    for (const auto& [name, texture] : textures_)
        if (!name.empty()) ApplyFiltering(GL_TEXTURE_2D, texture.Get());
    if (array_) ApplyFiltering(GL_TEXTURE_2D_ARRAY, array_.Get());
}

void TextureLibrary::ApplyFiltering(GLenum target, GLuint texture) const {
    glBindTexture(target, texture);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    static const bool hasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    if (hasAnisotropy) glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(anisotropy_));
    glBindTexture(target, 0);
}

}  // namespace hw
