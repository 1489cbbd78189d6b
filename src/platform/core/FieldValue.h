#pragma once
// A scene-set field's current value in a plain form, read back through the type registry (play
// scripts' `expect-field`, tools). Included by TypeRegistry.h.
//
// Plain forms: bool, integer (enums too), number, text (strings, sprite and template names, the
// name of a referenced object or "null"), and lists of numbers (vectors, colours as r, g, b, a).
// A type without a plain form reads as nullopt; an area can specialise FieldReader for its type.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace hw {

struct FieldValue {
    enum class Kind { Bool, Int, Number, Text, Numbers };
    Kind kind = Kind::Number;
    double number = 0;  // Bool (0/1), Int, Number
    std::string text;
    std::vector<double> numbers;

    static FieldValue Bool(bool v) { return {Kind::Bool, v ? 1.0 : 0.0, {}, {}}; }
    static FieldValue Int(long long v) { return {Kind::Int, static_cast<double>(v), {}, {}}; }
    static FieldValue Number(double v) { return {Kind::Number, v, {}, {}}; }
    static FieldValue Text(std::string v) { return {Kind::Text, 0, std::move(v), {}}; }
    static FieldValue Numbers(std::vector<double> v) { return {Kind::Numbers, 0, {}, std::move(v)}; }
};

// `kind` is known without an object, so a play script's expected value is checked at load time.
template <class T, class Enable = void>
struct FieldReader {
    static constexpr std::optional<FieldValue::Kind> kind = std::nullopt;
    static std::optional<FieldValue> Read(const T&) { return std::nullopt; }
};

template <>
struct FieldReader<bool> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Bool;
    static std::optional<FieldValue> Read(bool v) { return FieldValue::Bool(v); }
};
template <class T>
struct FieldReader<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Int;
    static std::optional<FieldValue> Read(T v) { return FieldValue::Int(static_cast<long long>(v)); }
};
template <class E>
struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Int;
    static std::optional<FieldValue> Read(E v) { return FieldValue::Int(static_cast<long long>(v)); }
};
template <class T>
struct FieldReader<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Number;
    static std::optional<FieldValue> Read(T v) { return FieldValue::Number(static_cast<double>(v)); }
};
template <>
struct FieldReader<std::string> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Text;
    static std::optional<FieldValue> Read(const std::string& v) { return FieldValue::Text(v); }
};
template <>
struct FieldReader<Vec2> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Numbers;
    static std::optional<FieldValue> Read(const Vec2& v) { return FieldValue::Numbers({v.x, v.y}); }
};
template <>
struct FieldReader<Vec3> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Numbers;
    static std::optional<FieldValue> Read(const Vec3& v) { return FieldValue::Numbers({v.x, v.y, v.z}); }
};
template <>
struct FieldReader<Color> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Numbers;
    static std::optional<FieldValue> Read(const Color& v) { return FieldValue::Numbers({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldReader<SpriteRef> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Text;
    static std::optional<FieldValue> Read(const SpriteRef& v) { return FieldValue::Text(v.name); }
};
template <>
struct FieldReader<TemplateRef> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Text;
    static std::optional<FieldValue> Read(const TemplateRef& v) { return FieldValue::Text(v.def ? v.name : "null"); }
};
template <class T>
struct FieldReader<Ref<T>> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Text;
    static std::optional<FieldValue> Read(const Ref<T>& v) {
        if (!v) return FieldValue::Text("null");
        if constexpr (std::is_same_v<T, GameObject>) return FieldValue::Text(v->name);
        else return FieldValue::Text(v->gameObject().name);
    }
};

}  // namespace hw
