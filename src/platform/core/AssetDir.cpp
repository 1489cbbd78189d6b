/*
 * Turns a few possible places into one assets folder. AssetDirCandidates builds the list without
 * touching the disk, FindAssetDir probes it in order, and AssetDir feeds one into the other for
 * the running process and keeps the answer. Only AssetDir reads the environment and /proc; the
 * other two work from their arguments.
 */
#include "platform/core/AssetDir.h"

#include <cstdlib>
#include <system_error>

#ifndef HAULWAY_ASSET_DIR
#define HAULWAY_ASSET_DIR ""
#endif

namespace hw {

namespace fs = std::filesystem;

std::vector<AssetDirCandidate> AssetDirCandidates(const fs::path& executable, const char* envValue,
                                                  const fs::path& buildTree) {
    std::vector<AssetDirCandidate> out;
    // Two parent_path steps drop the program's name and its folder: /opt/g/bin/game gives /opt/g,
    // hence /opt/g/share/haulway.
    out.push_back({executable.empty() ? fs::path() : executable.parent_path().parent_path() / "share" / "haulway",
                   "next to the executable"});
    out.push_back({envValue && *envValue ? fs::path(envValue) : fs::path(), "$HAULWAY_ASSET_DIR"});
    out.push_back({buildTree, "the source tree it was built from"});
    return out;
}

fs::path FindAssetDir(const std::vector<AssetDirCandidate>& candidates) {
    std::string looked;
    for (const AssetDirCandidate& c : candidates) {
        looked += "\n  " + c.why + ": ";
        if (c.path.empty()) {
            looked += "not set";
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(c.path / "scenes", ec)) return c.path;
        looked += c.path.string() + (fs::exists(c.path, ec) ? " (has no scenes folder)" : " (not there)");
    }
    throw AssetDirError("the game's assets (scenes, templates, sprites, textures) were not found; looked in:" + looked +
                        "\nreinstall the game, or point HAULWAY_ASSET_DIR at an assets folder");
}

const fs::path& AssetDir() {
    // A throw leaves the static uninitialised, so the next call searches again; after a success,
    // later changes to the variable have no effect.
    static const fs::path dir = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return FindAssetDir(AssetDirCandidates(ec ? fs::path() : exe, std::getenv("HAULWAY_ASSET_DIR"), HAULWAY_ASSET_DIR));
    }();
    return dir;
}

}  // namespace hw
