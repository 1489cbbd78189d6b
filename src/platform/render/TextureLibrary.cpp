/*
 * Hands out the materials' GL textures by name: from the cache, else from a PNG, else from the
 * generator, with the checker standing in for unknown names. The map owns the textures, and the
 * current filter settings are applied to each named one when it is made and again when they
 * change.
 */
#include "platform/render/TextureLibrary.h"

#include <algorithm>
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

GLuint TextureLibrary::Get(const std::string& name) {
    if (name.empty()) return White();
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.Get();

    PixelImage image;
    const std::filesystem::path file = std::filesystem::path(directory_) / (name + ".png");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) image = ReadImageFile(file.string());
    if (image.Empty()) image = GenerateTexture(name);
    if (image.Empty()) {
        // An unknown name is not cached as a texture, so each Get looks for its file again and
        // picks up a PNG added while running; the set only limits the warning.
        if (missing_.insert(name).second)
            Log::Warning("render: no texture named \"" + name + "\" (not generated, no " +
                         file.string() + "); drawing the checker instead");
        // The recursion ends as long as "checker" itself resolves, from a PNG or the generator.
        return Get("checker");
    }
    const GLuint made = textures_.emplace(name, gl::UploadTexture(image, true, true)).first->second.Get();
    ApplyFiltering(made);
    return made;
}

void TextureLibrary::SetFiltering(bool trilinear, int anisotropy) {
    if (trilinear == trilinear_ && anisotropy == anisotropy_) return;
    trilinear_ = trilinear;
    // GL rejects an anisotropy below 1.
    anisotropy_ = std::max(anisotropy, 1);
    for (const auto& [name, texture] : textures_)
        if (!name.empty()) ApplyFiltering(texture.Get());
}

void TextureLibrary::ApplyFiltering(GLuint texture) const {
    glBindTexture(GL_TEXTURE_2D, texture);
    // Both choices read mipmaps, so the texture needs its full chain of levels to be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    // Asked once, on the first call, which therefore needs a current GL context.
    static const bool hasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    if (hasAnisotropy) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(anisotropy_));
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace hw
