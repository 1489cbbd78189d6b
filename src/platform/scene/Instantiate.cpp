/*
 * Funnels every way of naming a template into SceneTemplate::Instantiate on the current World. The
 * TemplateRef and by-name overloads first resolve to a definition, throwing SceneError if there is
 * none, then hand over to the overloads that fill InstantiateArgs.
 */
#include "platform/scene/Instantiate.h"

namespace hw {
namespace {
// A null definition becomes a SceneError before any World is touched; the reference's name only
// selects the message, blank reference or named but not loaded.
const SceneTemplate& Checked(const TemplateRef& ref) {
    if (!ref.def)
        throw SceneError(ref.name.empty() ? "Instantiate: the template reference is empty; set it in the scene"
                                          : "Instantiate: template \"" + ref.name + "\" was never loaded");
    return *ref.def;
}
}  // namespace

GameObject& Instantiate(const SceneTemplate& def, GameObject* parent) {
    InstantiateArgs args;
    args.parent = parent;
    return def.Instantiate(World::Current(), args);
}

GameObject& Instantiate(const SceneTemplate& def, Vec3 position, Quat rotation, GameObject* parent) {
    InstantiateArgs args;
    // args points at this call's own by-value parameters, so it must not be used after the return.
    args.position = &position;
    args.rotation = &rotation;
    args.parent = parent;
    return def.Instantiate(World::Current(), args);
}

GameObject& Instantiate(const TemplateRef& ref, GameObject* parent) { return Instantiate(Checked(ref), parent); }

GameObject& Instantiate(const TemplateRef& ref, Vec3 position, Quat rotation, GameObject* parent) {
    return Instantiate(Checked(ref), position, rotation, parent);
}

GameObject& InstantiateByName(std::string_view name, GameObject* parent) {
    SceneLibrary* lib = SceneLibrary::Current();
    if (!lib) throw SceneError("InstantiateByName(\"" + std::string(name) + "\"): no SceneLibrary exists");
    std::string error;
    auto def = lib->LoadTemplate(name, error);
    if (!def) throw SceneError("InstantiateByName(\"" + std::string(name) + "\"): " + error);
    // The cache keeps the definition alive through the call.
    return Instantiate(*def, parent);
}

}  // namespace hw
