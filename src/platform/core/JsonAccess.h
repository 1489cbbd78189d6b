#pragma once
// Inside the platform only (never included by game code): JsonValue views made from, and read
// back as, the JSON library's own nodes.
#include <nlohmann/json.hpp>

#include "platform/core/JsonValue.h"

namespace hw {

struct JsonAccess {
    static JsonValue View(const nlohmann::json& node) { return JsonValue(&node); }
    // The node behind a view; a null view gives a shared null node.
    static const nlohmann::json& Node(const JsonValue& v) {
        static const nlohmann::json kNull;
        return v.node_ ? *static_cast<const nlohmann::json*>(v.node_) : kNull;
    }
};

}  // namespace hw
