#pragma once
// The type registry: each component type registers, once and by name, its scene-set fields and
// its scene-bindable methods in a static Describe function next to the class:
//
//   void SplashManager::Describe(TypeBuilder<SplashManager>& t) {
//       t.Field("_LoadingPannel", &SplashManager::_LoadingPannel);
//       t.Method("PrivcyAccept", &SplashManager::PrivcyAccept);
//   }
//   RegisterType<SplashManager>("SplashManager");
//
// The scene loader and scene bindings use it; nothing else reflects. Fields are read from scene
// values (JsonValue) by a FieldCodec<T> per C++ field type; an area that owns a type (clips, say)
// specialises the codec.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonValue.h"
#include "platform/core/Math.h"
#include "platform/core/SceneEvent.h"

namespace hw {

class World;

// ---- templates and sprites named in scenes

struct InstantiateArgs {
    const Vec3* position = nullptr;  // null: the template's own position
    const Quat* rotation = nullptr;  // null: the template's own rotation
    GameObject* parent = nullptr;
};

// A validated object tree from a template or resource file; copies are built from it.
class SceneTemplate {
public:
    virtual ~SceneTemplate() = default;
    virtual const std::string& Name() const = 0;
    // Builds a copy; all its creation code runs inside the call.
    virtual GameObject& Instantiate(World& world, const InstantiateArgs& args) const = 0;
};

struct TemplateRef {
    std::string name;
    std::shared_ptr<const SceneTemplate> def;
    explicit operator bool() const { return def != nullptr; }
};

// Sprites are named; the window front end draws them by name.
struct SpriteRef {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

// Resources loaded by name ("AdsController" reads assets/resources/AdsController.json).
class Resources {
public:
    using Loader = std::function<std::shared_ptr<const SceneTemplate>(std::string_view name, std::string& error)>;
    static void SetLoader(Loader loader);
    // Null (and `error` filled) when the resource is missing or broken.
    static std::shared_ptr<const SceneTemplate> Load(std::string_view name, std::string& error);
};

// ---- what field codecs see of the file being loaded

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Validation: does `path` name an object in this file (or, for "@Name", a registered handle)?
    virtual bool HasObject(std::string_view path) const = 0;
    // Does the object at `path` carry a component whose type is, or derives from, `type`?
    virtual bool ObjectHasComponent(std::string_view path, std::type_index type) const = 0;
    virtual bool ObjectHasComponentNamed(std::string_view path, std::string_view typeName) const = 0;
    virtual bool HasTemplate(std::string_view name) const = 0;
    // Why HasObject / HasTemplate said no, as the error message shows it.
    virtual std::string WhyNoObject(std::string_view path) const {
        return "dangling reference: no object \"" + std::string(path) + "\" in this file";
    }
    virtual std::string WhyNoTemplate(std::string_view name) const {
        return "no template named \"" + std::string(name) + "\"";
    }
    // Validation: the fields the file gives the component of `type` (or a type derived from it)
    // on the object at `path`, for a check that weighs a value against another component (a
    // control point number against the points of the path it names). `context` reads the
    // references made inside those fields (they may be another file's: a template copy's).
    // Nothing when the file does not show it: a handle, no such object or component, or while
    // building. The fields may not have passed their own checks yet: read them defensively.
    struct LinkedFields {
        JsonValue fields;  // null when the component is given no fields
        const LoadContext* context = nullptr;
    };
    virtual std::optional<LinkedFields> FieldsOf(std::string_view path, std::type_index type) const {
        (void)path;
        (void)type;
        return std::nullopt;
    }
    // Building.
    virtual GameObject* Object(std::string_view path) = 0;
    virtual std::shared_ptr<const SceneTemplate> Template(std::string_view name) = 0;
};

// A problem found while checking a value: where inside the value (a JSON pointer suffix such as
// "/2/method") and what is wrong.
struct FieldProblem {
    std::string where;
    std::string what;
};
using CheckResult = std::optional<FieldProblem>;
inline CheckResult Problem(std::string what, std::string where = {}) {
    return FieldProblem{std::move(where), std::move(what)};
}

template <class T, class Enable = void>
struct FieldCodec;  // Check(json, ctx) -> CheckResult; Apply(T&, json, ctx)

// ---- the registry

}  // namespace hw
#include "platform/core/FieldValue.h"  // needs the reference types above
namespace hw {

struct MethodInfo {
    std::string name;
    ArgKind argKind = ArgKind::None;
    std::function<void(Component&, const EventArg&)> call;
    // Null, or what a scene binding's constant "arg" must satisfy (TypeBuilder::ArgCheck): sees
    // the argument (already of the method's kind), the target component's fields as the file
    // gives them, and the context that reads their references.
    std::function<CheckResult(const JsonValue& arg, const JsonValue& targetFields, const LoadContext& ctx)> checkArg;
};

struct FieldInfo {
    std::string name;
    std::function<CheckResult(const JsonValue&, const LoadContext&)> check;
    std::function<void(void* object, const JsonValue&, LoadContext&)> apply;
    // The current value (FieldValue.h); null for a property set without a getter.
    std::function<std::optional<FieldValue>(const void* object)> read;
    std::optional<FieldValue::Kind> readKind;  // what `read` gives
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::type_index> bases;  // registered ancestors, nearest first
    std::function<std::unique_ptr<Component>()> create;  // null for records and abstract types
    std::function<bool(const Component&)> isInstance;
    std::function<void*(Component&)> fieldsOf;  // the address field setters expect
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Conditions on the component's fields together (TypeBuilder::Check), run once every field
    // has passed its own check; each sees the "fields" object (null when there is none) and the
    // file's context (LoadContext::FieldsOf reaches the components its references name).
    std::vector<std::function<CheckResult(const JsonValue& fields, const LoadContext& ctx)>> fieldRules;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(std::type_index t) const;
};

class TypeRegistry {
public:
    static TypeInfo& Add(std::string name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static const MethodInfo* FindMethod(const Component& c, std::string_view method);
    static std::vector<std::string> Names();

    // Scene bindings may target a surviving object by handle: "@AdsController".
    using HandleResolver = std::function<Component*()>;
    static void AddHandle(std::string name, std::string typeName, HandleResolver resolve);
    static Component* ResolveHandle(std::string_view name);
    static const TypeInfo* HandleType(std::string_view name);
};

namespace detail {
template <class T>
ArgKind ArgKindFor() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<U, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<U, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<U, std::string>) return ArgKind::String;
    else static_assert(sizeof(U) == 0, "scene-bindable methods take no argument or one int, float, bool or string");
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.check = [](const JsonValue& v, const LoadContext& ctx) { return FieldCodec<F>::Check(v, ctx); };
        f.apply = [member](void* obj, const JsonValue& v, LoadContext& ctx) {
            FieldCodec<F>::Apply(static_cast<T*>(obj)->*member, v, ctx);
        };
        f.read = [member](const void* obj) { return FieldReader<F>::Read(static_cast<const T*>(obj)->*member); };
        f.readKind = FieldReader<F>::kind;
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // State the game keeps and play scripts read back (`expect-field`), which no scene may set.
    template <class F>
    TypeBuilder& ReadOnly(std::string name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.check = [name](const JsonValue&, const LoadContext&) {
            return Problem("\"" + name + "\" is kept by the game and cannot be set in a scene");
        };
        f.apply = [](void*, const JsonValue&, LoadContext&) {};
        f.read = [member](const void* obj) { return FieldReader<F>::Read(static_cast<const T*>(obj)->*member); };
        f.readKind = FieldReader<F>::kind;
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field set through a function (for example one that clamps the value).
    template <class F>
    TypeBuilder& Property(std::string name, void (T::*setter)(F)) {
        using V = std::remove_cvref_t<F>;
        FieldInfo f;
        f.name = std::move(name);
        f.check = [](const JsonValue& v, const LoadContext& ctx) { return FieldCodec<V>::Check(v, ctx); };
        f.apply = [setter](void* obj, const JsonValue& v, LoadContext& ctx) {
            V value{};
            FieldCodec<V>::Apply(value, v, ctx);
            (static_cast<T*>(obj)->*setter)(value);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // The same, read back through `getter`.
    template <class F, class G>
    TypeBuilder& Property(std::string name, void (T::*setter)(F), G (T::*getter)() const) {
        using V = std::remove_cvref_t<G>;
        Property(std::move(name), setter);
        info_.fields.back().read = [getter](const void* obj) {
            return FieldReader<V>::Read((static_cast<const T*>(obj)->*getter)());
        };
        info_.fields.back().readKind = FieldReader<V>::kind;
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*fn)()) {
        info_.methods.push_back({std::move(name), ArgKind::None,
                                 [fn](Component& c, const EventArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& Method(std::string name, void (T::*fn)(A)) {
        using U = std::remove_cvref_t<A>;
        info_.methods.push_back({std::move(name), detail::ArgKindFor<U>(), [fn](Component& c, const EventArg& a) {
                                     (static_cast<T&>(c).*fn)(std::get<U>(a));
                                 }});
        return *this;
    }
    // A condition the scene loader checks on this component's fields together (a list that must
    // not be empty, bounds that must not be inverted): `rule` sees the "fields" object, null when
    // the component has none, and returns a problem whose `where` is a path inside it
    // ("/points"). Values not given in the file keep their defaults: check those too.
    TypeBuilder& Check(std::function<CheckResult(const JsonValue& fields)> rule) {
        info_.fieldRules.push_back([rule = std::move(rule)](const JsonValue& fields, const LoadContext&) { return rule(fields); });
        return *this;
    }
    // The same for a condition that involves another component the fields name, read through
    // ctx.FieldsOf (a start point within the path that a reference names).
    TypeBuilder& Check(std::function<CheckResult(const JsonValue& fields, const LoadContext& ctx)> rule) {
        info_.fieldRules.push_back(std::move(rule));
        return *this;
    }
    // What a scene binding's constant argument of the method registered last must satisfy,
    // given the target component's fields (a control point number within its path); `rule`'s
    // problem is placed under the binding's "arg". Arguments given at run time are not checked.
    TypeBuilder& ArgCheck(std::function<CheckResult(const JsonValue& arg, const JsonValue& targetFields, const LoadContext& ctx)> rule) {
        if (info_.methods.empty()) throw std::logic_error("ArgCheck follows the Method it checks, on " + info_.name);
        info_.methods.back().checkArg = std::move(rule);
        return *this;
    }
    // Inherits the fields and methods of a registered base type.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo* base = TypeRegistry::Find(typeid(B));
        if (!base) throw std::logic_error("register the base type before " + info_.name);
        info_.bases.push_back(typeid(B));
        info_.bases.insert(info_.bases.end(), base->bases.begin(), base->bases.end());
        // Inherited setters get a pointer to the base subobject of a T.
        for (const FieldInfo& bf : base->fields) {
            FieldInfo f = bf;
            f.apply = [inner = bf.apply](void* obj, const JsonValue& v, LoadContext& ctx) {
                inner(static_cast<B*>(static_cast<T*>(obj)), v, ctx);
            };
            if (bf.read)
                f.read = [inner = bf.read](const void* obj) {
                    return inner(static_cast<const B*>(static_cast<const T*>(obj)));
                };
            info_.fields.push_back(std::move(f));
        }
        info_.methods.insert(info_.methods.end(), base->methods.begin(), base->methods.end());
        return *this;
    }

private:
    TypeInfo& info_;
};

// Registers component type T under `name` (T::Describe(TypeBuilder<T>&) fills in the rest).
// Registering the same type again is a no-op.
template <class T>
const TypeInfo& RegisterType(std::string name) {
    if (const TypeInfo* existing = TypeRegistry::Find(typeid(T))) return *existing;
    TypeInfo& info = TypeRegistry::Add(std::move(name), typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    info.fieldsOf = [](Component& c) -> void* { return static_cast<T*>(&c); };
    TypeBuilder<T> builder(info);
    T::Describe(builder);
    return info;
}

// A plain struct listed in scene fields (a truck record, say): T::Describe(TypeBuilder<T>&).
template <class T>
const TypeInfo& RegisterRecord(std::string name) {
    if (const TypeInfo* existing = TypeRegistry::Find(typeid(T))) return *existing;
    TypeInfo& info = TypeRegistry::Add(std::move(name), typeid(T));
    TypeBuilder<T> builder(info);
    T::Describe(builder);
    return info;
}

}  // namespace hw

#include "platform/core/FieldCodecs.h"
