/*
 * Resolves a sprite name to a GL texture on first request and keeps the answer, found or not, for
 * as long as the library lives. A lookup tries the sprites already made, then the names known to
 * fail, then the PNG in the folder, then the generator. Construction touches no GL, but making a
 * sprite and the destructor do, so the context must still be current when the library is
 * destroyed.
 */
#include "platform/render/SpriteLibrary.h"

#include <filesystem>

#include "platform/core/AssetDir.h"
#include "platform/core/Log.h"
#include "platform/render/GlUtil.h"
#include "platform/render/ProceduralArt.h"

namespace hw {

SpriteLibrary::SpriteLibrary() : SpriteLibrary((AssetDir() / "sprites").string()) {}
SpriteLibrary::SpriteLibrary(std::string directory) : directory_(std::move(directory)) {}

SpriteLibrary::~SpriteLibrary() {
    for (auto& [name, info] : sprites_) {
        GLuint id = info.texture;
        glDeleteTextures(1, &id);
    }
}

const SpriteInfo* SpriteLibrary::Find(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return &it->second;
    // A name that failed once is not tried again, so a PNG added to the folder afterwards is not
    // picked up.
    if (missing_.count(name) != 0) return nullptr;

    PixelImage image;
    int border = 0;
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::path(directory_) / (name + ".png");
    if (!name.empty() && std::filesystem::is_regular_file(file, ec)) image = ReadImageFile(file.string());
    if (image.Empty()) {
        GeneratedSprite generated = GenerateSprite(name);
        image = std::move(generated.image);
        border = generated.border;
    }
    if (image.Empty()) {
        missing_.insert(name);
        Log::Warning("ui: no sprite named \"" + name + "\" (not generated, no " + file.string() + ")");
        return nullptr;
    }
    // The library owns the raw name from here (the destructor deletes it), which keeps GL
    // types out of the public header.
    SpriteInfo info{gl::UploadTexture(image, false, true).Release(), image.width, image.height, border};
    // Map nodes stay put as others are added, so pointers handed out earlier remain valid.
    return &sprites_.emplace(name, info).first->second;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::set<std::string> names;
    for (std::string_view n : GeneratedSpriteNames()) names.emplace(n);
    std::error_code ec;
    // A missing folder sets ec and gives an empty range instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
        if (entry.path().extension() == ".png") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

}  // namespace hw
