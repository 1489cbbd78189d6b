// The scene-document reader on arbitrary text: parsed, checked and measured as a scene file of
// the game (every engine and game type registered, templates from the game's own assets). A
// broken file must come back as a message; nothing is built.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneDocument.h"
#include "platform/scene/SceneLibrary.h"

namespace {

using namespace hw;

class GameTemplates final : public scene::TemplateProvider {
public:
    std::shared_ptr<const scene::FileTemplate> Get(std::string_view name, std::string& problem) override {
        auto t = std::dynamic_pointer_cast<const scene::FileTemplate>(library_.LoadTemplate(name, problem));
        if (!t && problem.empty()) problem = "no template";
        return t;
    }

private:
    SceneLibrary library_{SceneLibrary::DefaultAssetDir()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static GameTemplates* templates = [] {
        Log::SetEcho(false);
        RegisterAllTypes();
        return new GameTemplates;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto kind : {scene::SceneDocument::Kind::Scene, scene::SceneDocument::Kind::Object}) {
        std::string error;
        const auto doc = scene::ParseDocument("scenes/Fuzz.scene.json", kind, text, *templates, error);
        if (!doc && error.empty()) __builtin_trap();  // a refusal always says why
    }
    Log::Clear();
    return 0;
}
