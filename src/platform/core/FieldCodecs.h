#pragma once
// Field codecs: how a scene-file value becomes a C++ field value. Included by
// TypeRegistry.h. Check runs in the validation pass (nothing is created yet); Apply runs while
// building, on values Check accepted.
#include <cstdint>
#include <string>
#include <vector>

namespace hw {

std::string JsonKindName(const JsonValue& v);

// A number as an int field takes it: an integer within 32 bits (18446744073709551615 is refused,
// not wrapped round to -1).
CheckResult CheckIntNumber(const JsonValue& v);
// A number as a float field takes it: finite and within the float range (1e39 would become inf).
CheckResult CheckFloatNumber(const JsonValue& v);

template <>
struct FieldCodec<int> {
    static CheckResult Check(const JsonValue& v, const LoadContext&) { return CheckIntNumber(v); }
    static void Apply(int& out, const JsonValue& v, LoadContext&) { out = v.AsInt(); }
};

template <>
struct FieldCodec<float> {
    static CheckResult Check(const JsonValue& v, const LoadContext&) { return CheckFloatNumber(v); }
    static void Apply(float& out, const JsonValue& v, LoadContext&) { out = v.AsFloat(); }
};

template <>
struct FieldCodec<bool> {
    static CheckResult Check(const JsonValue& v, const LoadContext&) {
        if (!v.IsBool()) return Problem("expected true or false, found " + JsonKindName(v));
        return {};
    }
    static void Apply(bool& out, const JsonValue& v, LoadContext&) { out = v.AsBool(); }
};

template <>
struct FieldCodec<std::string> {
    static CheckResult Check(const JsonValue& v, const LoadContext&) {
        if (!v.IsString()) return Problem("expected a string, found " + JsonKindName(v));
        return {};
    }
    static void Apply(std::string& out, const JsonValue& v, LoadContext&) { out = v.AsString(); }
};

// Enumerations are stored as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) { return FieldCodec<int>::Check(v, ctx); }
    static void Apply(E& out, const JsonValue& v, LoadContext&) { out = static_cast<E>(v.AsInt()); }
};

namespace detail {
inline CheckResult CheckFloats(const JsonValue& v, std::size_t n, const char* what) {
    if (!v.IsList() || v.Size() != n) return Problem(std::string("expected ") + what + ", found " + JsonKindName(v));
    for (std::size_t i = 0; i < n; ++i)
        if (auto p = CheckFloatNumber(v[i])) {
            p->where = "/" + std::to_string(i);
            return p;
        }
    return {};
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static CheckResult Check(const JsonValue& v, const LoadContext&) { return detail::CheckFloats(v, 2, "[x, y]"); }
    static void Apply(Vec2& out, const JsonValue& v, LoadContext&) { out = {v[0].AsFloat(), v[1].AsFloat()}; }
};

template <>
struct FieldCodec<Vec3> {
    static CheckResult Check(const JsonValue& v, const LoadContext&) { return detail::CheckFloats(v, 3, "[x, y, z]"); }
    static void Apply(Vec3& out, const JsonValue& v, LoadContext&) {
        out = {v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat()};
    }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static CheckResult Check(const JsonValue& v, const LoadContext&);
    static void Apply(Color& out, const JsonValue& v, LoadContext&);
};

template <>
struct FieldCodec<SpriteRef> {
    static CheckResult Check(const JsonValue& v, const LoadContext&) {
        if (!v.IsString() && !v.IsNull()) return Problem("expected a sprite name, found " + JsonKindName(v));
        return {};
    }
    static void Apply(SpriteRef& out, const JsonValue& v, LoadContext&) { out.name = v.IsNull() ? "" : v.AsString(); }
};

// {"template": "Name"}, or null for none.
template <>
struct FieldCodec<TemplateRef> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx);
    static void Apply(TemplateRef& out, const JsonValue& v, LoadContext& ctx);
};

// {"ref": "Path/In/File"}, or null for none.
template <>
struct FieldCodec<Ref<GameObject>> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx);
    static void Apply(Ref<GameObject>& out, const JsonValue& v, LoadContext& ctx);
};

// {"ref": "Path/In/File"}: the first component of type T on that object, or null for none.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) {
        if (auto p = FieldCodec<Ref<GameObject>>::Check(v, ctx)) return p;
        if (v.IsNull()) return {};
        const std::string path = v["ref"].AsString();
        if (!ctx.ObjectHasComponent(path, typeid(T))) {
            const TypeInfo* info = TypeRegistry::Find(typeid(T));
            return Problem("object \"" + path + "\" has no " + (info ? info->name : DemangledTypeName(typeid(T).name())) +
                           " component");
        }
        return {};
    }
    static void Apply(Ref<T>& out, const JsonValue& v, LoadContext& ctx) {
        out = nullptr;
        if (v.IsNull()) return;
        if (GameObject* o = ctx.Object(v["ref"].AsString())) out = o->GetComponent<T>();
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) {
        if (!v.IsList()) return Problem("expected a list, found " + JsonKindName(v));
        for (std::size_t i = 0; i < v.Size(); ++i)
            if (auto p = FieldCodec<T>::Check(v[i], ctx)) {
                p->where = "/" + std::to_string(i) + p->where;
                return p;
            }
        return {};
    }
    static void Apply(std::vector<T>& out, const JsonValue& v, LoadContext& ctx) {
        out.clear();
        out.reserve(v.Size());
        for (std::size_t i = 0; i < v.Size(); ++i) {
            T item{};
            FieldCodec<T>::Apply(item, v[i], ctx);
            out.push_back(std::move(item));
        }
    }
};

// Scene bindings: a list of {"target": "Path" | "@Handle", "component": "Type", "method": "Name",
// "arg": value (optional constant)}. `dynamicArg` is the kind the event passes (None for SceneEvent).
CheckResult CheckBindings(const JsonValue& v, const LoadContext& ctx, ArgKind dynamicArg);
std::vector<SceneBinding> MakeBindings(const JsonValue& v, LoadContext& ctx);

template <>
struct FieldCodec<SceneEvent> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) { return CheckBindings(v, ctx, ArgKind::None); }
    static void Apply(SceneEvent& out, const JsonValue& v, LoadContext& ctx) {
        for (auto& b : MakeBindings(v, ctx)) out.AddBinding(std::move(b));
    }
};

template <class A>
struct FieldCodec<SceneEvent1<A>> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) {
        return CheckBindings(v, ctx, detail::ArgKindFor<A>());
    }
    static void Apply(SceneEvent1<A>& out, const JsonValue& v, LoadContext& ctx) {
        for (auto& b : MakeBindings(v, ctx)) out.AddBinding(std::move(b));
    }
};

template <>
struct FieldCodec<std::shared_ptr<SceneEvent>> {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) { return CheckBindings(v, ctx, ArgKind::None); }
    static void Apply(std::shared_ptr<SceneEvent>& out, const JsonValue& v, LoadContext& ctx) {
        if (!out) out = std::make_shared<SceneEvent>();
        for (auto& b : MakeBindings(v, ctx)) out->AddBinding(std::move(b));
    }
};

// Records: plain structs registered with RegisterRecord, written as JSON objects.
CheckResult CheckRecord(const TypeInfo& info, const JsonValue& v, const LoadContext& ctx);
void ApplyRecord(const TypeInfo& info, void* record, const JsonValue& v, LoadContext& ctx);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && requires { &T::Describe; } &&
                                      !std::is_base_of_v<Component, T>>> {
    static const TypeInfo& Info() { return *TypeRegistry::Find(typeid(T)); }
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) {
        const TypeInfo* info = TypeRegistry::Find(typeid(T));
        if (!info) return Problem("record type " + DemangledTypeName(typeid(T).name()) + " is not registered");
        return CheckRecord(*info, v, ctx);
    }
    static void Apply(T& out, const JsonValue& v, LoadContext& ctx) { ApplyRecord(Info(), &out, v, ctx); }
};

}  // namespace hw
