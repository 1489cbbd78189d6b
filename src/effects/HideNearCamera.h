#pragma once
// Hides the renderers of its object and its children while the scene's camera stands within
// `radius` metres of it, measured over the ground: a task's lit column marks the start from
// afar, but the truck drives into it and stops there, and from close by it would stand between
// the camera and the truck. Shown again as the camera leaves. The renderers of its children
// go with it, inactive ones too.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class SceneCamera;

class HideNearCamera final : public Behaviour {
public:
    float radius = 16.0f;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    // Whether a camera at `camera` is near enough to an object at `at` to hide it.
    static bool Near(Vec3 camera, Vec3 at, float radius);

    static void Describe(TypeBuilder<HideNearCamera>& t);

private:
    void Show(bool shown);

    Ref<SceneCamera> camera_;
    bool hidden_ = false;
};

}  // namespace hw
