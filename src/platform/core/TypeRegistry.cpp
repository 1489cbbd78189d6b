/*
 * Keeps the process-wide tables of registered types, named handles and the resource loader, and
 * turns scene JSON into field values in two passes. The check functions return the first problem
 * found, with a slash-separated path to the offending value. The apply functions convert with
 * little testing of their own, so they rely on a check having passed: CheckBindings before
 * MakeBindings, CheckRecord before ApplyRecord. Types and handles must be registered before JSON
 * that names them is checked, because the lookups read the tables at that moment.
 */
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>

#include "platform/core/Log.h"

namespace hw {
namespace {

// byName owns each TypeInfo through a unique_ptr, so the raw pointers in byType and those handed
// out by Find stay good as the maps grow. std::less<> lets a string_view be looked up without
// building a string.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    struct HandleEntry {
        std::string typeName;
        TypeRegistry::HandleResolver resolve;
    };
    std::map<std::string, HandleEntry, std::less<>> handles;
    Resources::Loader resourceLoader;
};

// Built on first use, so code that registers types during static initialisation finds the tables
// ready whatever order the source files initialise in.
Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const MethodInfo& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// The search of bases is flat, not recursive: an ancestor counts only if it is listed there
// itself.
bool TypeInfo::IsA(std::type_index t) const {
    return type == t || std::find(bases.begin(), bases.end(), t) != bases.end();
}

// A repeated name throws before anything is changed. A repeated type under a new name does not:
// byType then points at the later entry. The returned reference stays valid, so the caller can go
// on filling in the entry.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    Registry& r = R();
    if (r.byName.count(name)) throw std::logic_error("type name registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    r.byName.emplace(std::move(name), std::move(info));
    r.byType[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = R().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& m = R().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

// typeid on the reference yields the object's most derived type, and the lookup is exact: a
// subclass that is not registered itself finds nothing, even if its base is registered.
const MethodInfo* TypeRegistry::FindMethod(const Component& c, std::string_view method) {
    const TypeInfo* info = Find(typeid(c));
    return info ? info->FindMethod(method) : nullptr;
}

// The names come out sorted, as byName is an ordered map.
std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, info] : R().byName) out.push_back(name);
    return out;
}

// Adding a name again replaces its earlier type and resolver.
void TypeRegistry::AddHandle(std::string name, std::string typeName, HandleResolver resolve) {
    R().handles[std::move(name)] = {std::move(typeName), std::move(resolve)};
}

// The resolver runs on each call and nothing is cached, so the answer follows whichever object
// stands behind the handle now.
Component* TypeRegistry::ResolveHandle(std::string_view name) {
    auto& h = R().handles;
    auto it = h.find(name);
    return it == h.end() ? nullptr : it->second.resolve();
}

// Null has two causes: the handle is unknown, or its type name is not registered at the time of
// the call.
const TypeInfo* TypeRegistry::HandleType(std::string_view name) {
    auto& h = R().handles;
    auto it = h.find(name);
    return it == h.end() ? nullptr : Find(it->second.typeName);
}

void Resources::SetLoader(Loader loader) { R().resourceLoader = std::move(loader); }

// With no loader installed, the failure is reported through error and a null result, not by an
// exception.
std::shared_ptr<const SceneTemplate> Resources::Load(std::string_view name, std::string& error) {
    if (!R().resourceLoader) {
        error = "no resource loader is installed";
        return nullptr;
    }
    return R().resourceLoader(name, error);
}

// ---- codecs

std::string JsonKindName(const JsonValue& v) { return std::string(v.KindName()); }

CheckResult CheckIntNumber(const JsonValue& v) {
    if (!v.IsInteger()) return Problem("expected an integer, found " + JsonKindName(v));
    const std::int64_t i = v.AsInt64();  // the nearest end when beyond 64 bits: still out of range
    // Both ends are allowed: 2147483647 passes and 2147483648 is refused.
    if (i < INT32_MIN || i > INT32_MAX) return Problem("integer " + v.Dump() + " is outside the 32-bit range");
    return {};
}

CheckResult CheckFloatNumber(const JsonValue& v) {
    if (!v.IsNumber()) return Problem("expected a number, found " + JsonKindName(v));
    const double d = v.AsDouble();
    if (std::isnan(d)) return Problem("expected a number, found NaN");
    // Infinity fails this comparison as well as large finite values such as 1e39, the float
    // maximum being about 3.4e38. Infinities are spelled out by hand in the message.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        return Problem("number " + (std::isinf(d) ? std::string(d > 0 ? "inf" : "-inf") : v.Dump()) +
                       " is beyond the float range");
    return {};
}

namespace {
// Each pass reads the two digits after index i. For "#ff8000", i = 0, 2, 4 gives 255, 128, 0, and
// alpha keeps its preset 255; a nine-character string adds a pass at i = 6. The result is written
// only at the end, so out is untouched when parsing fails.
bool ParseHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        unsigned byte = 0;
        for (int k = 1; k <= 2; ++k) {
            const char c = s[i + static_cast<std::size_t>(k)];
            byte <<= 4;
            if (c >= '0' && c <= '9') byte |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') byte |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') byte |= static_cast<unsigned>(c - 'A' + 10);
            else return false;
        }
        v[i / 2] = byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}
}  // namespace

CheckResult FieldCodec<Color>::Check(const JsonValue& v, const LoadContext&) {
    if (v.IsString()) {
        Color c;
        if (!ParseHexColor(v.AsString(), c)) return Problem("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return {};
    }
    if (!v.IsList() || (v.Size() != 3 && v.Size() != 4))
        return Problem("expected a colour [r, g, b] or [r, g, b, a], found " + JsonKindName(v));
    for (std::size_t i = 0; i < v.Size(); ++i)
        if (auto p = CheckFloatNumber(v[i])) {
            // Names the failing channel: a bad green value is reported at "/1".
            p->where = "/" + std::to_string(i);
            return p;
        }
    return {};
}

// Indexes the list and ignores the parser's result, so it needs a value that Check accepted. Three
// channels give an alpha of 1.
void FieldCodec<Color>::Apply(Color& out, const JsonValue& v, LoadContext&) {
    if (v.IsString()) {
        ParseHexColor(v.AsString(), out);
        return;
    }
    out = {v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat(), v.Size() == 4 ? v[3].AsFloat() : 1.0f};
}

CheckResult FieldCodec<TemplateRef>::Check(const JsonValue& v, const LoadContext& ctx) {
    if (v.IsNull()) return {};
    if (!v.IsObject() || !v.Has("template") || !v["template"].IsString())
        return Problem("expected {\"template\": \"Name\"}, found " + JsonKindName(v));
    const std::string name = v["template"].AsString();
    if (!ctx.HasTemplate(name)) return Problem(ctx.WhyNoTemplate(name), "/template");
    return {};
}

void FieldCodec<TemplateRef>::Apply(TemplateRef& out, const JsonValue& v, LoadContext& ctx) {
    // Cleared first, so that null JSON leaves an empty reference, not the previous template.
    out = {};
    if (v.IsNull()) return;
    out.name = v["template"].AsString();
    out.def = ctx.Template(out.name);
}

CheckResult FieldCodec<Ref<GameObject>>::Check(const JsonValue& v, const LoadContext& ctx) {
    if (v.IsNull()) return {};
    if (!v.IsObject() || !v.Has("ref") || !v["ref"].IsString())
        return Problem("expected {\"ref\": \"Object/Path\"}, found " + JsonKindName(v));
    const std::string path = v["ref"].AsString();
    if (!ctx.HasObject(path)) return Problem(ctx.WhyNoObject(path), "/ref");
    return {};
}

void FieldCodec<Ref<GameObject>>::Apply(Ref<GameObject>& out, const JsonValue& v, LoadContext& ctx) {
    // Null is a legal value here, as in Check, and clears the reference.
    out = v.IsNull() ? nullptr : ctx.Object(v["ref"].AsString());
}

// Stops at the first problem. The steps build on each other: the keys must be known strings before
// they are read, the type must exist before the target can be matched to it, and the method must
// exist before its argument can be judged. dynamicArg is the kind of value the event itself sends.
CheckResult CheckBindings(const JsonValue& v, const LoadContext& ctx, ArgKind dynamicArg) {
    if (!v.IsList()) return Problem("expected a list of bindings, found " + JsonKindName(v));
    for (std::size_t i = 0; i < v.Size(); ++i) {
        const std::string at = "/" + std::to_string(i);
        const JsonValue& b = v[i];
        if (!b.IsObject()) return Problem("expected a binding object, found " + JsonKindName(b), at);
        for (const auto& [key, value] : b.Members())
            if (key != "target" && key != "component" && key != "method" && key != "arg")
                return Problem("unknown binding key \"" + key + "\"", at + "/" + key);
        for (const char* key : {"target", "component", "method"})
            if (!b.Has(key) || !b[key].IsString())
                return Problem(std::string("a binding needs a string \"") + key + "\"", at);
        const std::string target = b["target"].AsString();
        const std::string component = b["component"].AsString();
        const std::string method = b["method"].AsString();
        const TypeInfo* type = TypeRegistry::Find(component);
        if (!type) return Problem("unknown type \"" + component + "\"", at + "/component");
        if (!target.empty() && target[0] == '@') {
            const TypeInfo* handleType = TypeRegistry::HandleType(target.substr(1));
            if (!handleType) return Problem("unknown handle \"" + target + "\"", at + "/target");
            // The component named may be a listed base of the handle's type, not just the type
            // itself.
            if (!handleType->IsA(type->type))
                return Problem("handle \"" + target + "\" is not a " + component, at + "/component");
        } else {
            if (!ctx.HasObject(target)) return Problem(ctx.WhyNoObject(target), at + "/target");
            if (!ctx.ObjectHasComponentNamed(target, component))
                return Problem("object \"" + target + "\" has no " + component + " component", at + "/component");
        }
        const MethodInfo* m = type->FindMethod(method);
        if (!m) return Problem("unknown method \"" + method + "\" of " + component, at + "/method");
        if (b.Has("arg")) {
            const JsonValue& a = b["arg"];
            // Range is tested only when the kind already fits; a string given to an integer method
            // falls through to the "takes ..." message below.
            if ((m->argKind == ArgKind::Int && a.IsInteger()) || (m->argKind == ArgKind::Float && a.IsNumber()))
                if (auto p = m->argKind == ArgKind::Int ? CheckIntNumber(a) : CheckFloatNumber(a)) {
                    p->where = at + "/arg";
                    return p;
                }
            const bool ok = (m->argKind == ArgKind::Int && a.IsInteger()) ||
                            (m->argKind == ArgKind::Float && a.IsNumber()) ||
                            (m->argKind == ArgKind::Bool && a.IsBool()) ||
                            (m->argKind == ArgKind::String && a.IsString());
            if (m->argKind == ArgKind::None)
                return Problem("method \"" + method + "\" takes no argument", at + "/arg");
            if (!ok)
                return Problem(std::string("method \"") + method + "\" takes " + ArgKindName(m->argKind) + ", found " +
                                   JsonKindName(a),
                               at + "/arg");
            // A method's own argument check needs the target's fields and the context they belong
            // to, so it is skipped when FieldsOf yields nothing. Its path is appended to the
            // binding's, as in "/2/arg" plus whatever the check reported.
            if (m->checkArg)
                if (const auto linked = ctx.FieldsOf(target, type->type))
                    if (auto p = m->checkArg(a, linked->fields, *linked->context)) {
                        p->where = at + "/arg" + p->where;
                        return p;
                    }
        } else if (m->argKind != ArgKind::None && m->argKind != dynamicArg) {
            return Problem(std::string("method \"") + method + "\" takes " + ArgKindName(m->argKind) +
                               ": give a constant \"arg\"",
                           at);
        }
    }
    return {};
}

// Expects JSON that CheckBindings accepted. The method is looked up here once and kept in info, so
// firing needs no search by method name; a handle is kept as a name without its "@" and resolved
// at each firing.
std::vector<SceneBinding> MakeBindings(const JsonValue& v, LoadContext& ctx) {
    std::vector<SceneBinding> out;
    for (std::size_t i = 0; i < v.Size(); ++i) {
        const JsonValue b = v[i];
        SceneBinding s;
        const std::string target = b["target"].AsString();
        if (!target.empty() && target[0] == '@')
            s.handle = target.substr(1);
        else
            s.target = ctx.Object(target);
        s.component = b["component"].AsString();
        s.method = b["method"].AsString();
        const TypeInfo* type = TypeRegistry::Find(s.component);
        s.info = type ? type->FindMethod(s.method) : nullptr;
        if (b.Has("arg")) {
            s.hasConstant = true;
            const JsonValue& a = b["arg"];
            // The method's kind, not the JSON's, picks the stored alternative: 3 given to a float
            // method is stored as the float 3, so the kinds agree when SceneBinding::Call compares
            // them.
            switch (s.info ? s.info->argKind : ArgKind::None) {
                case ArgKind::Int: s.constant = a.AsInt(); break;
                case ArgKind::Float: s.constant = a.AsFloat(); break;
                case ArgKind::Bool: s.constant = a.AsBool(); break;
                case ArgKind::String: s.constant = a.AsString(); break;
                case ArgKind::None: break;
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Only keys present in the JSON are examined, so a field left out is not a problem.
CheckResult CheckRecord(const TypeInfo& info, const JsonValue& v, const LoadContext& ctx) {
    if (!v.IsObject()) return Problem("expected " + info.name + " as an object, found " + JsonKindName(v));
    for (const auto& [key, value] : v.Members()) {
        const FieldInfo* f = info.FindField(key);
        if (!f) return Problem("unknown field \"" + key + "\" of " + info.name, "/" + key);
        if (auto p = f->check(value, ctx)) {
            // Paths grow outwards as the problem returns: "/1" from a colour in field "tint"
            // becomes "/tint/1".
            p->where = "/" + key + p->where;
            return p;
        }
    }
    return {};
}

// record must point to an object of the type info describes, as the pointer carries no type to
// verify. Fields absent from the JSON keep their values, the rest are set in the order Members
// yields them, and unknown keys are passed over.
void ApplyRecord(const TypeInfo& info, void* record, const JsonValue& v, LoadContext& ctx) {
    for (const auto& [key, value] : v.Members())
        if (const FieldInfo* f = info.FindField(key)) f->apply(record, value, ctx);
}

}  // namespace hw
