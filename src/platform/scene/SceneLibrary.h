#pragma once
// The scene files of an assets folder: scenes/<Name>.scene.json, templates/<Name>.json and
// resources/<Name>.json. A file is read and validated whole before anything is created; a
// broken one is reported as "file: json path: what is wrong" and nothing of it is built.
//
// Templates and resources are parsed once and cached; scenes are read again on each load.
// Main thread only, like the World.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace hw {

namespace scene {
class FileTemplate;
}

// Thrown where game code asked for a copy of a template that cannot be had.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SceneLibrary final : public SceneSource {
public:
    // AssetDir() (platform/core/AssetDir.h): installed, $HAULWAY_ASSET_DIR, or the source tree.
    static std::filesystem::path DefaultAssetDir();

    // The newest library becomes the active world's Current() (WorldContext.h) and answers
    // Resources::Load, until it is destroyed.
    explicit SceneLibrary(std::filesystem::path assetDir = DefaultAssetDir());
    ~SceneLibrary() override;
    SceneLibrary(const SceneLibrary&) = delete;
    SceneLibrary& operator=(const SceneLibrary&) = delete;

    static SceneLibrary* Current();

    // Reads and validates scenes/<name>.scene.json. Null, with the first problem in `error`,
    // when the file is missing or broken.
    std::unique_ptr<PreparedScene> Prepare(std::string_view sceneName, std::string& error) override;

    // templates/<name>.json and resources/<name>.json, from the cache after the first load.
    // Null, with `error`, when missing or broken (a broken file is read again on the next call).
    std::shared_ptr<const SceneTemplate> LoadTemplate(std::string_view name, std::string& error);
    std::shared_ptr<const SceneTemplate> LoadResource(std::string_view name, std::string& error);

    // Forgets cached templates and resources; copies already made and scenes already prepared
    // keep the definitions they were made from.
    void ClearCache() { cache_.clear(); }
    const std::filesystem::path& assetDir() const { return dir_; }

private:
    struct Lookup;
    class Provider;
    Lookup LoadObjectFile(std::string_view folder, std::string_view name);
    bool ReadFile(const std::string& file, std::string& text, std::string& error) const;

    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<const scene::FileTemplate>, std::less<>> cache_;  // by file
    std::vector<std::string> loading_;  // files being validated, innermost last: catches cycles
};

}  // namespace hw
