#pragma once
// A load context for handing field codecs a value outside any scene file: no objects, no
// templates, nothing to build against.
#include <memory>
#include <string_view>
#include <typeindex>

#include "platform/core/TypeRegistry.h"

namespace hw::test {

class NullLoadContext final : public LoadContext {
public:
    bool HasObject(std::string_view) const override { return false; }
    bool ObjectHasComponent(std::string_view, std::type_index) const override { return false; }
    bool ObjectHasComponentNamed(std::string_view, std::string_view) const override { return false; }
    bool HasTemplate(std::string_view) const override { return false; }
    GameObject* Object(std::string_view) override { return nullptr; }
    std::shared_ptr<const SceneTemplate> Template(std::string_view) override { return nullptr; }
};

}  // namespace hw::test
