#pragma once
// Scene-file values as field codecs see them: a read-only view of one value in a parsed JSON
// document (null, true/false, an integer, a number, text, a list or an object). The parser and
// the document's storage stay inside the platform; a view is valid while its document lives.
//
// Reading a value of another kind (AsString on a number, say) throws std::runtime_error; codecs
// call the As* readers only on values their Check accepted. Missing members and list elements
// past the end read as null.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hw {

class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Number, String, List, Object };

    JsonValue() = default;  // null

    Kind kind() const;
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsBool() const { return kind() == Kind::Bool; }
    bool IsInteger() const { return kind() == Kind::Integer; }
    bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Number; }  // integers too
    bool IsString() const { return kind() == Kind::String; }
    bool IsList() const { return kind() == Kind::List; }
    bool IsObject() const { return kind() == Kind::Object; }

    // Elements of a list, members of an object; 0 for any other kind.
    std::size_t Size() const;
    JsonValue operator[](std::size_t index) const;
    JsonValue operator[](std::string_view key) const;
    bool Has(std::string_view key) const;
    // An object's members, as the document keeps them (sorted by name).
    std::vector<std::pair<std::string, JsonValue>> Members() const;

    bool AsBool() const;
    std::int64_t AsInt64() const;  // an integer outside the 64-bit range reads as the nearest end
    int AsInt() const;             // callers check the range first (FieldCodec<int>)
    double AsDouble() const;
    float AsFloat() const;
    std::string AsString() const;

    // The value written back as compact JSON text.
    std::string Dump() const;
    // "null", "a boolean", "an integer", "a number", "a string", "a list" or "an object".
    std::string_view KindName() const;

private:
    friend struct JsonAccess;
    explicit JsonValue(const void* node) : node_(node) {}
    const void* node_ = nullptr;  // the parser's node; null stands for a null value
};

// A parsed document that owns its values: tests and tools that hand codecs a value of their own.
class JsonDocument {
public:
    // Comments are allowed. Throws std::runtime_error with the parser's message for bad text.
    static JsonDocument Parse(std::string_view text);
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    JsonValue Root() const;

private:
    struct Storage;
    explicit JsonDocument(std::unique_ptr<Storage> storage);
    std::unique_ptr<Storage> storage_;
};

}  // namespace hw
