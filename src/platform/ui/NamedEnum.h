#pragma once
// Scene fields of enumerations written by name ("OutQuad", "Radial") as well as by number, so
// scene files stay readable. An enumeration opts in with these two declarations next to it:
//
//   template <> struct FieldCodec<Ease> : NamedEnumCodec<Ease> {};
//   template <> inline std::span<const EnumName<Ease>> EnumNames<Ease>() { static const ... }
//
// They must be visible wherever the field is registered (the type's Describe).
#include <span>
#include <string>
#include <string_view>

#include "platform/core/TypeRegistry.h"

namespace hw {

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

// The accepted names of E; several names may map to one value (aliases).
template <class E>
std::span<const EnumName<E>> EnumNames();

template <class E>
std::string_view EnumToName(E value) {
    for (const EnumName<E>& n : EnumNames<E>())
        if (n.value == value) return n.name;
    return "?";
}

template <class E>
std::string EnumChoices() {
    std::string out;
    for (const EnumName<E>& n : EnumNames<E>())
        out += (out.empty() ? "" : ", ") + std::string(n.name) + " (" + std::to_string(static_cast<int>(n.value)) + ")";
    return out;
}

template <class E>
struct NamedEnumCodec {
    static CheckResult Check(const JsonValue& v, const LoadContext& ctx) {
        if (v.IsString()) {
            const std::string s = v.AsString();
            for (const EnumName<E>& n : EnumNames<E>())
                if (n.name == s) return {};
            return Problem("unknown name \"" + s + "\"; expected one of " + EnumChoices<E>());
        }
        if (auto p = FieldCodec<int>::Check(v, ctx)) return Problem("expected a name or an integer, found " + JsonKindName(v));
        const int i = v.AsInt();
        for (const EnumName<E>& n : EnumNames<E>())
            if (static_cast<int>(n.value) == i) return {};
        return Problem("value " + std::to_string(i) + " is not one of " + EnumChoices<E>());
    }
    static void Apply(E& out, const JsonValue& v, LoadContext&) {
        if (!v.IsString()) {
            out = static_cast<E>(v.AsInt());
            return;
        }
        const std::string s = v.AsString();
        for (const EnumName<E>& n : EnumNames<E>())
            if (n.name == s) {
                out = n.value;
                return;
            }
    }
};

}  // namespace hw
