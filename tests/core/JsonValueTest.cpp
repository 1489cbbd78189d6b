// Scene values as field codecs read them: kinds, members, elements and the readers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/JsonValue.h"

namespace hw {
namespace {

TEST(JsonValue, KindsAndReadersFollowTheText) {
    struct Case {
        const char* text;
        JsonValue::Kind kind;
        const char* kindName;
    };
    const Case cases[] = {
        {"null", JsonValue::Kind::Null, "null"},       {"true", JsonValue::Kind::Bool, "a boolean"},
        {"-3", JsonValue::Kind::Integer, "an integer"}, {"2.5", JsonValue::Kind::Number, "a number"},
        {R"("x")", JsonValue::Kind::String, "a string"}, {"[1]", JsonValue::Kind::List, "a list"},
        {"{}", JsonValue::Kind::Object, "an object"},
    };
    for (const Case& c : cases) {
        const JsonDocument doc = JsonDocument::Parse(c.text);
        EXPECT_EQ(doc.Root().kind(), c.kind) << c.text;
        EXPECT_EQ(doc.Root().KindName(), c.kindName) << c.text;
    }
    // "b" stands before "a" in the text so that the member checks below can tell name order from
    // text order. The value of "a" is 2^64 - 1, which fits no signed 64-bit integer.
    const JsonDocument doc = JsonDocument::Parse(R"({"b": [1, 2.5, "t", true], "a": 18446744073709551615})");
    const JsonValue root = doc.Root();
    EXPECT_EQ(root["b"].Size(), 4u);
    EXPECT_EQ(root["b"][0].AsInt(), 1);
    EXPECT_FLOAT_EQ(root["b"][0].AsFloat(), 1.0f);  // integers read as numbers too
    EXPECT_EQ(root["b"][1].AsDouble(), 2.5);
    EXPECT_EQ(root["b"][2].AsString(), "t");
    EXPECT_TRUE(root["b"][3].AsBool());
    EXPECT_EQ(root["a"].AsInt64(), INT64_MAX);       // past the 64-bit range: the nearest end
    // The narrower reader does not clamp as AsInt64 does: a value out of its range throws, as does
    // a value of the wrong kind.
    EXPECT_THROW(root["a"].AsInt(), std::runtime_error);
    EXPECT_THROW(root["b"][2].AsInt(), std::runtime_error);
    EXPECT_THROW(root["b"][0].AsString(), std::runtime_error);
    // Members in the document's order (by name); missing members and elements read as null.
    const auto members = root.Members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].first, "a");
    EXPECT_EQ(members[1].second.Dump(), R"([1,2.5,"t",true])");
    EXPECT_TRUE(root.Has("b"));
    EXPECT_FALSE(root.Has("c"));
    EXPECT_TRUE(root["c"].IsNull());
    EXPECT_TRUE(root["b"][4].IsNull());
    // Looking up a name in a list gives null rather than an error, so chained lookups need no kind
    // check at each step.
    EXPECT_TRUE(root["b"]["x"].IsNull());
    // Size counts elements; for the string "t" it is 0, not its length.
    EXPECT_EQ(root["b"][2].Size(), 0u);
}

TEST(JsonValue, BadTextIsRefusedWithTheParsersPlace) {
    try {
        JsonDocument::Parse("{\n \"a\" 1}");
        // Without this the test would pass when nothing is thrown, because the check in the
        // handler would be skipped.
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(JsonDocument::Parse("// a comment\n[]").Root().IsList());
}

}  // namespace
}  // namespace hw
