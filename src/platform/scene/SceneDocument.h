#pragma once
// Internal to the scene loader: a scene, template or resource file read and validated into a
// flat object table, and the builder that turns such a table into live objects.
//
// A document is immutable once validated and is shared by everything built from it (prepared
// scenes, cached templates, copies' TemplateRef fields); field values point into its JSON.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/TypeRegistry.h"

namespace hw {
class World;
}

namespace hw::scene {

// The parser's own values: the loader reads the file's structure with them and hands field
// codecs JsonValue views of the field values.
using Json = nlohmann::json;

class FileTemplate;

struct FieldEntry {
    const FieldInfo* field = nullptr;
    const Json* value = nullptr;
};

struct ComponentEntry {
    const TypeInfo* type = nullptr;
    const Json* fields = nullptr;  // its "fields" object in the document, null when it has none
    std::uint32_t firstField = 0;
    std::uint32_t fieldCount = 0;
};

struct ObjectEntry {
    std::string name;
    std::string tag = "Untagged";
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    bool active = true;
    bool isStatic = false;
    int parent = -1;
    std::uint32_t firstComponent = 0;
    std::uint32_t componentCount = 0;
    // A copy of a template stands here; the flags say what this entry sets on the copy's root
    // (the rest keeps the template's own values).
    std::shared_ptr<const FileTemplate> copyOf;
    bool setsName = false, setsTag = false, setsActive = false, setsStatic = false;
    bool setsPosition = false, setsRotation = false, setsScale = false;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct SceneDocument {
    enum class Kind { Scene, Object };  // Object: a template or resource, one root object

    std::string file;  // relative to the assets dir, as messages show it
    Kind kind = Kind::Scene;
    Json json;
    std::vector<ObjectEntry> objects;  // depth first: parents before children, siblings in order
    std::vector<ComponentEntry> components;
    std::vector<FieldEntry> fields;
    struct PathEntry {
        int index = -1;
        int count = 0;  // more than one: the path is ambiguous
    };
    std::unordered_map<std::string, PathEntry, StringHash, std::equal_to<>> paths;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> ids;
    // Templates named by TemplateRef fields, held so building never reads a file.
    std::map<std::string, std::shared_ptr<const FileTemplate>, std::less<>> templates;

    // The object a reference names in this file ("Canvas/Panel" or "#id"): its index, -1 when
    // there is none, -2 when the path names several.
    int Resolve(std::string_view ref) const;

    // The same, also reaching into template copies: "Spawner/Truck/Cab" where "Spawner/Truck" is
    // a copy names the copy's "Cab". `copies` lists the copy objects passed through, outermost
    // first; `doc` and `index` are the object's in its own file.
    struct Location {
        const SceneDocument* doc = nullptr;
        int index = -1;  // -1: none, -2: ambiguous
        std::vector<int> copies;
        std::string ambiguousPath;
        int ambiguousCount = 0;
    };
    Location Locate(std::string_view ref) const;
    // The components a reference sees on object `index` (a template copy shows its root's).
    void ForEachComponentType(int index, const std::function<bool(const TypeInfo&)>& visit) const;
};

// How a file being validated reaches the templates it names.
class TemplateProvider {
public:
    virtual ~TemplateProvider() = default;
    // Null when the template cannot be used; `problem` then says why, as an error message's
    // last part ("no template named ...", "template \"X\" is broken: ...").
    virtual std::shared_ptr<const FileTemplate> Get(std::string_view name, std::string& problem) = 0;
};

// Reads `text` as a file of `kind` and validates all of it. Null with `error` (the full
// "file: json path: what" message, the first problem found) when the file is broken.
std::shared_ptr<const SceneDocument> ParseDocument(std::string file, SceneDocument::Kind kind, const std::string& text,
                                                   TemplateProvider& templates, std::string& error);

// A template or resource file: its one root object and everything under it.
class FileTemplate final : public SceneTemplate {
public:
    FileTemplate(std::string name, std::shared_ptr<const SceneDocument> doc)
        : name_(std::move(name)), doc_(std::move(doc)) {}
    const std::string& Name() const override { return name_; }
    GameObject& Instantiate(World& world, const InstantiateArgs& args) const override;
    const SceneDocument& document() const { return *doc_; }

private:
    std::string name_;
    std::shared_ptr<const SceneDocument> doc_;
};

// Builds one copy of a document. Create makes every object and component with no hooks run;
// ApplyFields then sets the fields (all objects exist, so references resolve); the caller ends
// with World::FinishBuild(roots()).
class DocumentBuilder final : public LoadContext {
public:
    DocumentBuilder(const SceneDocument& doc, World& world) : doc_(doc), world_(world) {}

    void Create(GameObject* parent);
    void ApplyFields();
    const std::vector<GameObject*>& roots() const { return roots_; }

    bool HasObject(std::string_view path) const override;
    bool ObjectHasComponent(std::string_view path, std::type_index type) const override;
    bool ObjectHasComponentNamed(std::string_view path, std::string_view typeName) const override;
    bool HasTemplate(std::string_view name) const override;
    GameObject* Object(std::string_view path) override;
    std::shared_ptr<const SceneTemplate> Template(std::string_view name) override;

private:
    const SceneDocument& doc_;
    World& world_;
    std::vector<GameObject*> objects_;
    std::vector<Component*> components_;
    std::vector<std::unique_ptr<DocumentBuilder>> copies_;  // template copies, in file order
    std::vector<int> copyOf_;                               // object index -> index in copies_
    std::vector<GameObject*> roots_;
};

}  // namespace hw::scene
