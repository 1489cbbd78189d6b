#pragma once
// Field codecs: how a scene-file JSON value becomes a C++ field value. Included by
// TypeRegistry.h. Check runs in the validation pass (nothing is created yet); Apply runs while
// building, on values Check accepted.
#include <cstdint>
#include <string>
#include <vector>

namespace hw {

std::string JsonKindName(const Json& v);

template <>
struct FieldCodec<int> {
    static CheckResult Check(const Json& v, const LoadContext&) {
        if (!v.is_number_integer()) return Problem("expected an integer, found " + JsonKindName(v));
        const auto i = v.get<long long>();
        if (i < INT32_MIN || i > INT32_MAX) return Problem("integer " + std::to_string(i) + " is outside the 32-bit range");
        return {};
    }
    static void Apply(int& out, const Json& v, LoadContext&) { out = v.get<int>(); }
};

template <>
struct FieldCodec<float> {
    static CheckResult Check(const Json& v, const LoadContext&) {
        if (!v.is_number()) return Problem("expected a number, found " + JsonKindName(v));
        return {};
    }
    static void Apply(float& out, const Json& v, LoadContext&) { out = v.get<float>(); }
};

template <>
struct FieldCodec<bool> {
    static CheckResult Check(const Json& v, const LoadContext&) {
        if (!v.is_boolean()) return Problem("expected true or false, found " + JsonKindName(v));
        return {};
    }
    static void Apply(bool& out, const Json& v, LoadContext&) { out = v.get<bool>(); }
};

template <>
struct FieldCodec<std::string> {
    static CheckResult Check(const Json& v, const LoadContext&) {
        if (!v.is_string()) return Problem("expected a string, found " + JsonKindName(v));
        return {};
    }
    static void Apply(std::string& out, const Json& v, LoadContext&) { out = v.get<std::string>(); }
};

// Enumerations are stored as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static CheckResult Check(const Json& v, const LoadContext& ctx) { return FieldCodec<int>::Check(v, ctx); }
    static void Apply(E& out, const Json& v, LoadContext&) { out = static_cast<E>(v.get<int>()); }
};

namespace detail {
inline CheckResult CheckFloats(const Json& v, std::size_t n, const char* what) {
    if (!v.is_array() || v.size() != n) return Problem(std::string("expected ") + what + ", found " + JsonKindName(v));
    for (std::size_t i = 0; i < n; ++i)
        if (!v[i].is_number()) return Problem("expected a number, found " + JsonKindName(v[i]), "/" + std::to_string(i));
    return {};
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static CheckResult Check(const Json& v, const LoadContext&) { return detail::CheckFloats(v, 2, "[x, y]"); }
    static void Apply(Vec2& out, const Json& v, LoadContext&) { out = {v[0].get<float>(), v[1].get<float>()}; }
};

template <>
struct FieldCodec<Vec3> {
    static CheckResult Check(const Json& v, const LoadContext&) { return detail::CheckFloats(v, 3, "[x, y, z]"); }
    static void Apply(Vec3& out, const Json& v, LoadContext&) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static CheckResult Check(const Json& v, const LoadContext&);
    static void Apply(Color& out, const Json& v, LoadContext&);
};

template <>
struct FieldCodec<SpriteRef> {
    static CheckResult Check(const Json& v, const LoadContext&) {
        if (!v.is_string() && !v.is_null()) return Problem("expected a sprite name, found " + JsonKindName(v));
        return {};
    }
    static void Apply(SpriteRef& out, const Json& v, LoadContext&) { out.name = v.is_null() ? "" : v.get<std::string>(); }
};

// {"template": "Name"}, or null for none.
template <>
struct FieldCodec<TemplateRef> {
    static CheckResult Check(const Json& v, const LoadContext& ctx);
    static void Apply(TemplateRef& out, const Json& v, LoadContext& ctx);
};

// {"ref": "Path/In/File"}, or null for none.
template <>
struct FieldCodec<Ref<GameObject>> {
    static CheckResult Check(const Json& v, const LoadContext& ctx);
    static void Apply(Ref<GameObject>& out, const Json& v, LoadContext& ctx);
};

// {"ref": "Path/In/File"}: the first component of type T on that object, or null for none.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static CheckResult Check(const Json& v, const LoadContext& ctx) {
        if (auto p = FieldCodec<Ref<GameObject>>::Check(v, ctx)) return p;
        if (v.is_null()) return {};
        const std::string path = v["ref"].get<std::string>();
        if (!ctx.ObjectHasComponent(path, typeid(T))) {
            const TypeInfo* info = TypeRegistry::Find(typeid(T));
            return Problem("object \"" + path + "\" has no " + (info ? info->name : DemangledTypeName(typeid(T).name())) +
                           " component");
        }
        return {};
    }
    static void Apply(Ref<T>& out, const Json& v, LoadContext& ctx) {
        out = nullptr;
        if (v.is_null()) return;
        if (GameObject* o = ctx.Object(v["ref"].get<std::string>())) out = o->GetComponent<T>();
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static CheckResult Check(const Json& v, const LoadContext& ctx) {
        if (!v.is_array()) return Problem("expected a list, found " + JsonKindName(v));
        for (std::size_t i = 0; i < v.size(); ++i)
            if (auto p = FieldCodec<T>::Check(v[i], ctx)) {
                p->where = "/" + std::to_string(i) + p->where;
                return p;
            }
        return {};
    }
    static void Apply(std::vector<T>& out, const Json& v, LoadContext& ctx) {
        out.clear();
        out.reserve(v.size());
        for (const Json& e : v) {
            T item{};
            FieldCodec<T>::Apply(item, e, ctx);
            out.push_back(std::move(item));
        }
    }
};

// Scene bindings: a list of {"target": "Path" | "@Handle", "component": "Type", "method": "Name",
// "arg": value (optional constant)}. `dynamicArg` is the kind the event passes (None for SceneEvent).
CheckResult CheckBindings(const Json& v, const LoadContext& ctx, ArgKind dynamicArg);
std::vector<SceneBinding> MakeBindings(const Json& v, LoadContext& ctx);

template <>
struct FieldCodec<SceneEvent> {
    static CheckResult Check(const Json& v, const LoadContext& ctx) { return CheckBindings(v, ctx, ArgKind::None); }
    static void Apply(SceneEvent& out, const Json& v, LoadContext& ctx) {
        for (auto& b : MakeBindings(v, ctx)) out.AddBinding(std::move(b));
    }
};

template <class A>
struct FieldCodec<SceneEvent1<A>> {
    static CheckResult Check(const Json& v, const LoadContext& ctx) {
        return CheckBindings(v, ctx, detail::ArgKindFor<A>());
    }
    static void Apply(SceneEvent1<A>& out, const Json& v, LoadContext& ctx) {
        for (auto& b : MakeBindings(v, ctx)) out.AddBinding(std::move(b));
    }
};

template <>
struct FieldCodec<std::shared_ptr<SceneEvent>> {
    static CheckResult Check(const Json& v, const LoadContext& ctx) { return CheckBindings(v, ctx, ArgKind::None); }
    static void Apply(std::shared_ptr<SceneEvent>& out, const Json& v, LoadContext& ctx) {
        if (!out) out = std::make_shared<SceneEvent>();
        for (auto& b : MakeBindings(v, ctx)) out->AddBinding(std::move(b));
    }
};

// Records: plain structs registered with RegisterRecord, written as JSON objects.
CheckResult CheckRecord(const TypeInfo& info, const Json& v, const LoadContext& ctx);
void ApplyRecord(const TypeInfo& info, void* record, const Json& v, LoadContext& ctx);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && requires { &T::Describe; } &&
                                      !std::is_base_of_v<Component, T>>> {
    static const TypeInfo& Info() { return *TypeRegistry::Find(typeid(T)); }
    static CheckResult Check(const Json& v, const LoadContext& ctx) {
        const TypeInfo* info = TypeRegistry::Find(typeid(T));
        if (!info) return Problem("record type " + DemangledTypeName(typeid(T).name()) + " is not registered");
        return CheckRecord(*info, v, ctx);
    }
    static void Apply(T& out, const Json& v, LoadContext& ctx) { ApplyRecord(Info(), &out, v, ctx); }
};

}  // namespace hw
