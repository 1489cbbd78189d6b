#pragma once
// Where the game's assets folder (scenes, templates, resources, sprites, textures) is found.
//
// In this order, the first that holds a scenes/ folder wins:
//   1. <the executable's folder>/../share/haulway: an installed game (bin/haulway beside
//      share/haulway), wherever the prefix is;
//   2. $HAULWAY_ASSET_DIR: a developer's other assets folder;
//   3. the assets folder of the source tree the game was built from.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace hw {

class AssetDirError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AssetDirCandidate {
    std::filesystem::path path;  // empty when the place does not apply (the variable unset)
    std::string why;             // "next to the executable", ...
};

// The places above, in order. `executable` is the running program's path (/proc/self/exe).
std::vector<AssetDirCandidate> AssetDirCandidates(const std::filesystem::path& executable, const char* envValue,
                                                  const std::filesystem::path& buildTree);

// The first candidate that holds a scenes/ folder. Throws AssetDirError naming every place it
// looked, and why each did not serve, when none does.
std::filesystem::path FindAssetDir(const std::vector<AssetDirCandidate>& candidates);

// FindAssetDir over this process's candidates, looked up once and kept.
const std::filesystem::path& AssetDir();

}  // namespace hw
