/*
 * Reads parsed JSON through views that hold just a pointer to a node. Queries resolve the view
 * with N, which turns an empty view into a shared null node, so lookups can be chained through
 * absent members without a check at each step. The As readers test the kind first and report a
 * mismatch through WrongKind. A JsonDocument owns the tree that its views point into.
 */
#include "platform/core/JsonValue.h"

#include <limits>
#include <stdexcept>

#include "platform/core/JsonAccess.h"

namespace hw {
namespace {

const nlohmann::json& N(const JsonValue& v) { return JsonAccess::Node(v); }

// Builds messages such as "expected a string, found an integer". Being noreturn lets AsInt64 end
// with this call and no return value.
[[noreturn]] void WrongKind(const JsonValue& v, const char* wanted) {
    throw std::runtime_error(std::string("expected ") + wanted + ", found " + std::string(v.KindName()));
}

}  // namespace

JsonValue::Kind JsonValue::kind() const {
    switch (N(*this).type()) {
        case nlohmann::json::value_t::boolean: return Kind::Bool;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return Kind::Integer;
        case nlohmann::json::value_t::number_float: return Kind::Number;
        case nlohmann::json::value_t::string: return Kind::String;
        case nlohmann::json::value_t::array: return Kind::List;
        case nlohmann::json::value_t::object: return Kind::Object;
        // Binary and discarded values land here too and read as null.
        default: return Kind::Null;
    }
}

std::size_t JsonValue::Size() const {
    const nlohmann::json& n = N(*this);
    return n.is_array() || n.is_object() ? n.size() : 0;
}

JsonValue JsonValue::operator[](std::size_t index) const {
    const nlohmann::json& n = N(*this);
    // The index is tested here because the library's const operator[] does not check it.
    if (!n.is_array() || index >= n.size()) return {};
    return JsonAccess::View(n[index]);
}

JsonValue JsonValue::operator[](std::string_view key) const {
    const nlohmann::json& n = N(*this);
    if (!n.is_object()) return {};
    const auto it = n.find(key);
    return it == n.end() ? JsonValue() : JsonAccess::View(*it);
}

bool JsonValue::Has(std::string_view key) const {
    const nlohmann::json& n = N(*this);
    return n.is_object() && n.find(key) != n.end();
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::Members() const {
    std::vector<std::pair<std::string, JsonValue>> out;
    const nlohmann::json& n = N(*this);
    if (!n.is_object()) return out;
    out.reserve(n.size());
    for (auto it = n.begin(); it != n.end(); ++it) out.emplace_back(it.key(), JsonAccess::View(it.value()));
    return out;
}

bool JsonValue::AsBool() const {
    if (!IsBool()) WrongKind(*this, "true or false");
    return N(*this).get<bool>();
}

std::int64_t JsonValue::AsInt64() const {
    const nlohmann::json& n = N(*this);
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // too, so this branch must come first. 18446744073709551615 exceeds kMax and gives
    // 9223372036854775807 instead of wrapping to -1.
    if (n.is_number_unsigned()) {
        const std::uint64_t u = n.get<std::uint64_t>();
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return u > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(u);
    }
    if (n.is_number_integer()) return n.get<std::int64_t>();
    if (n.is_number_float()) {
        const double d = n.get<double>();
        // The bounds sit just inside 2^63 (about 9.223e18) on both sides, since casting a double
        // beyond the range is undefined. The test is negated so that NaN, which fails both
        // comparisons, is rejected as well. The cast drops the fraction: 2.9 gives 2 and -2.9
        // gives -2.
        if (!(d > -9.2e18 && d < 9.2e18)) WrongKind(*this, "a number in the 64-bit range");
        return static_cast<std::int64_t>(d);
    }
    WrongKind(*this, "a number");
}

// AsInt64 truncates before the range test, so 2147483647.5 reads as 2147483647 while 2147483648
// throws.
int JsonValue::AsInt() const {
    const std::int64_t i = AsInt64();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        WrongKind(*this, "an integer in the 32-bit range");
    return static_cast<int>(i);
}

double JsonValue::AsDouble() const {
    if (!IsNumber()) WrongKind(*this, "a number");
    return N(*this).get<double>();
}

float JsonValue::AsFloat() const { return static_cast<float>(AsDouble()); }

std::string JsonValue::AsString() const {
    if (!IsString()) WrongKind(*this, "a string");
    return N(*this).get<std::string>();
}

std::string JsonValue::Dump() const { return N(*this).dump(); }

std::string_view JsonValue::KindName() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Integer: return "an integer";
        case Kind::Number: return "a number";
        case Kind::String: return "a string";
        case Kind::List: return "a list";
        case Kind::Object: return "an object";
    }
    return "an unsupported value";
}

// ---- documents

struct JsonDocument::Storage {
    nlohmann::json root;
};

JsonDocument::JsonDocument(std::unique_ptr<Storage> storage) : storage_(std::move(storage)) {}
// The moves and the destructor are defaulted here, after Storage is defined, because unique_ptr
// needs the complete type to delete it.
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::Parse(std::string_view text) {
    auto storage = std::make_unique<Storage>();
    try {
        storage->root = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        // The library's exceptions do not derive from std::runtime_error; converting them spares
        // callers the library's types.
        throw std::runtime_error(e.what());
    }
    return JsonDocument(std::move(storage));
}

// The root lives on the heap, so moving the document leaves existing views valid. A moved-from
// document has no storage and must not be asked for its root.
JsonValue JsonDocument::Root() const { return JsonAccess::View(storage_->root); }

}  // namespace hw
