#pragma once
// Interface sprites by name: the generated ones (see ProceduralArt.h) and every PNG in the
// sprite folder (file name without ".png"); a PNG wins over a generated sprite of the same
// name. Textures are made on first use and need the window's GL context current.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hw {

struct SpriteInfo {
    unsigned texture = 0;  // GL texture name
    int width = 0;
    int height = 0;
    int border = 0;  // 9-slice border in sprite pixels; 0 stretches the whole picture
};

class SpriteLibrary {
public:
    // The sprites folder of AssetDir() (platform/core/AssetDir.h).
    SpriteLibrary();
    explicit SpriteLibrary(std::string directory);
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // nullptr for an unknown name (logged once). The pointer is valid for the library's life.
    const SpriteInfo* Find(const std::string& name);
    // Every name Find knows, sorted.
    std::vector<std::string> Names() const;

private:
    std::string directory_;
    std::map<std::string, SpriteInfo> sprites_;
    std::set<std::string> missing_;
};

}  // namespace hw
