/*
 * Turns names into files under the asset folder, and files into validated documents ready to
 * build. Scenes go through Prepare, which parses the file anew each time; templates and resources
 * share LoadObjectFile and its cache. Parsing either kind can come back here through Provider for
 * the templates a file names, so loading is recursive, and loading_ holds the chain of files still
 * open. The constructor also registers the library as the active one and as the source for
 * Resources, and the destructor undoes that.
 */
#include "platform/scene/SceneLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/AssetDir.h"
#include "platform/core/Log.h"
#include "platform/core/WorldContext.h"
#include "platform/scene/SceneDocument.h"

namespace hw {
namespace {


// Names are file names under their folder; sub-folders are fine, climbing out is not.
bool ValidName(std::string_view name) {
    // The front and back checks rule out absolute names and a trailing slash; the loop below then
    // sees only the parts between slashes.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // With no further slash, find gives npos and min turns it into the end of the name.
        // "Trucks/Big" gives "Trucks" (start 0, slash 6), then "Big" (start 7, slash 10), and
        // start 11 ends the loop. "a//b" fails on its empty middle part.
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

class PreparedFile final : public PreparedScene {
public:
    explicit PreparedFile(std::shared_ptr<const scene::SceneDocument> doc) : doc_(std::move(doc)) {}
    void Build(World& world) override {
        scene::DocumentBuilder builder(*doc_, world);
        builder.Create(nullptr);
        builder.ApplyFields();
        // Hooks that find a value unusable (Awake, OnEnable) say so in the log; name the file.
        const Log::Context from(doc_->file);
        world.FinishBuild(builder.roots());
    }

private:
    // Shared ownership keeps the document alive while the builder in Build refers to it, even if
    // the template cache is cleared in between.
    std::shared_ptr<const scene::SceneDocument> doc_;
};

}  // namespace

// def is set exactly when why is None. Missing covers any failure of ReadFile, Broken any failure
// of the parse.
struct SceneLibrary::Lookup {
    std::shared_ptr<const scene::FileTemplate> def;
    std::string error;  // the file's own message
    enum class Why { None, BadName, Missing, Broken, Cycle } why = Why::None;
};

// Templates named inside a file being validated.
class SceneLibrary::Provider final : public scene::TemplateProvider {
public:
    explicit Provider(SceneLibrary& lib) : lib_(lib) {}
    // The lookup is always in "templates", so a resource may name templates but never another
    // resource. Only Broken passes on the inner file's message, which makes nested failures read
    // as a chain from the outer file to the faulty one.
    std::shared_ptr<const scene::FileTemplate> Get(std::string_view name, std::string& problem) override {
        Lookup l = lib_.LoadObjectFile("templates", name);
        const std::string quoted = "\"" + std::string(name) + "\"";
        switch (l.why) {
            case Lookup::Why::None:
                break;
            case Lookup::Why::BadName:
                problem = "bad template name " + quoted;
                break;
            case Lookup::Why::Missing:
                problem = "no template named " + quoted + " (no file templates/" + std::string(name) + ".json)";
                break;
            case Lookup::Why::Broken:
                problem = "template " + quoted + " is broken: " + l.error;
                break;
            case Lookup::Why::Cycle:
                problem = "template " + quoted + " includes itself";
                break;
        }
        return l.def;
    }

private:
    SceneLibrary& lib_;
};

std::filesystem::path SceneLibrary::DefaultAssetDir() { return AssetDir(); }

SceneLibrary::SceneLibrary(std::filesystem::path assetDir) : dir_(std::move(assetDir)) {
    WorldContext::Active().scenes = this;
    // The loader captures this, so it must not be called once the library is gone.
    Resources::SetLoader([this](std::string_view name, std::string& error) { return LoadResource(name, error); });
}

SceneLibrary::~SceneLibrary() {
    // Read before Forget changes the registration. A library that a newer one has replaced leaves
    // the loader alone, since it is the newer one's by then.
    const bool wasActive = WorldContext::Active().scenes == this;
    WorldContext::Forget(&WorldContext::scenes, this);
    if (wasActive) Resources::SetLoader(nullptr);
}

SceneLibrary* SceneLibrary::Current() { return WorldContext::Active().scenes; }

bool SceneLibrary::ReadFile(const std::string& file, std::string& text, std::string& error) const {
    const std::filesystem::path path = dir_ / file;
    std::error_code ec;
    // The error_code overload makes a failed lookup return false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = file + ": file not found";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Tests the input stream, not the buffer: copying an empty file sets the fail bit on the
    // buffer only, so empty text goes on to the parser.
    if (!in) {
        error = file + ": cannot read the file";
        return false;
    }
    text = std::move(buffer).str();
    return true;
}

std::unique_ptr<PreparedScene> SceneLibrary::Prepare(std::string_view sceneName, std::string& error) {
    if (!ValidName(sceneName)) {
        error = "bad scene name \"" + std::string(sceneName) + "\"";
        return nullptr;
    }
    const std::string file = "scenes/" + std::string(sceneName) + ".scene.json";
    std::string text;
    if (!ReadFile(file, text, error)) return nullptr;
    Provider provider(*this);
    auto doc = scene::ParseDocument(file, scene::SceneDocument::Kind::Scene, text, provider, error);
    if (!doc) return nullptr;
    return std::make_unique<PreparedFile>(std::move(doc));
}

SceneLibrary::Lookup SceneLibrary::LoadObjectFile(std::string_view folder, std::string_view name) {
    Lookup l;
    if (!ValidName(name)) {
        l.why = Lookup::Why::BadName;
        l.error = "bad " + std::string(folder == "templates" ? "template" : "resource") + " name \"" +
                  std::string(name) + "\"";
        return l;
    }
    const std::string file = std::string(folder) + "/" + std::string(name) + ".json";
    // The key includes the folder, so a template and a resource of the same name stay apart.
    if (const auto it = cache_.find(file); it != cache_.end()) {
        l.def = it->second;
        return l;
    }
    // If A names B and B names A, loading_ holds A and B when A is asked for again. That request
    // ends as Cycle instead of recursing without end.
    if (std::find(loading_.begin(), loading_.end(), file) != loading_.end()) {
        l.why = Lookup::Why::Cycle;
        l.error = file + ": includes itself";
        return l;
    }
    std::string text;
    if (!ReadFile(file, text, l.error)) {
        l.why = Lookup::Why::Missing;
        return l;
    }
    loading_.push_back(file);
    // Pops on every way out, exceptions included; an entry left behind would make later loads of
    // the file look like a cycle.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loading_};
    Provider provider(*this);
    auto doc = scene::ParseDocument(file, scene::SceneDocument::Kind::Object, text, provider, l.error);
    if (!doc) {
        l.why = Lookup::Why::Broken;
        return l;
    }
    l.def = std::make_shared<const scene::FileTemplate>(std::string(name), std::move(doc));
    // Reached only after a successful parse, so failures are not cached.
    cache_.emplace(file, l.def);
    return l;
}

std::shared_ptr<const SceneTemplate> SceneLibrary::LoadTemplate(std::string_view name, std::string& error) {
    Lookup l = LoadObjectFile("templates", name);
    // error is written only on failure; after a success it keeps what the caller had in it.
    if (!l.def) error = l.error;
    return l.def;
}

std::shared_ptr<const SceneTemplate> SceneLibrary::LoadResource(std::string_view name, std::string& error) {
    Lookup l = LoadObjectFile("resources", name);
    if (!l.def) error = l.error;
    return l.def;
}

}  // namespace hw
