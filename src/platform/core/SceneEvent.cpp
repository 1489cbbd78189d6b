#include "platform/core/SceneEvent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace hw {

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::Bool: return "a boolean";
        case ArgKind::String: return "a string";
    }
    return "?";
}

ArgKind KindOf(const EventArg& a) { return static_cast<ArgKind>(a.index()); }

bool SceneBinding::Call(const EventArg& dynamicArg) const {
    if (!info) return false;
    Component* c = nullptr;
    if (!handle.empty()) {
        c = TypeRegistry::ResolveHandle(handle);
    } else if (GameObject* o = target.Get()) {
        if (o->IsDestroyed()) return false;
        c = o->GetComponentByTypeName(component);
    }
    // A target whose destroy is pending (it goes at the end of the frame) is dead already.
    if (!c || c->gameObject().IsDestroyed()) return false;
    if (const auto* b = dynamic_cast<const Behaviour*>(c); b && b->IsDestroyed()) return false;
    const EventArg& arg = hasConstant ? constant : dynamicArg;
    if (KindOf(arg) != info->argKind) {
        // An int passed to a float method (a gate's index, say) converts; anything else is a bug
        // in the scene that validation let through.
        if (info->argKind == ArgKind::Float && KindOf(arg) == ArgKind::Int) {
            info->call(*c, EventArg{static_cast<float>(std::get<int>(arg))});
            return true;
        }
        if (info->argKind == ArgKind::None) {
            info->call(*c, EventArg{});
            return true;
        }
        Log::Error("binding to " + component + "." + method + " got " + ArgKindName(KindOf(arg)));
        return false;
    }
    info->call(*c, arg);
    return true;
}

namespace detail {
void InvokeBindings(const std::shared_ptr<const std::vector<SceneBinding>>& bindings, const EventArg& arg) {
    if (!bindings) return;
    for (const SceneBinding& b : *bindings) b.Call(arg);
}
}  // namespace detail

}  // namespace hw
