#pragma once
// Copies of templates for game code, made in the current World.
//
// Each call builds the whole copy and runs its creation code (OnCreate, then OnEnable, for every
// active behaviour of the copy, in file order) before it returns; OnStart follows in the next
// frame. Without a position and rotation the copy's root keeps the template's own pose, taken as
// local to `parent`; a given position and rotation are world space. A template that cannot be
// had (an empty TemplateRef, a missing or broken file) throws SceneError: inside a hook the World
// logs it with the behaviour's name.
#include <string_view>

#include "platform/core/TypeRegistry.h"
#include "platform/scene/SceneLibrary.h"

namespace hw {

GameObject& Instantiate(const SceneTemplate& def, GameObject* parent = nullptr);
GameObject& Instantiate(const SceneTemplate& def, Vec3 position, Quat rotation, GameObject* parent = nullptr);
GameObject& Instantiate(const TemplateRef& ref, GameObject* parent = nullptr);
GameObject& Instantiate(const TemplateRef& ref, Vec3 position, Quat rotation, GameObject* parent = nullptr);
// templates/<name>.json through SceneLibrary::Current().
GameObject& InstantiateByName(std::string_view name, GameObject* parent = nullptr);

}  // namespace hw
