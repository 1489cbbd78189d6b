#include "effects/HideNearCamera.h"

#include "platform/render/MeshRenderer.h"

namespace hw {

void HideNearCamera::Describe(TypeBuilder<HideNearCamera>& t) {
    t.Field("radius", &HideNearCamera::radius);  // 0 or less: never hidden
}

bool HideNearCamera::Near(Vec3 camera, Vec3 at, float radius) {
    const float dx = camera.x - at.x, dz = camera.z - at.z;
    return dx * dx + dz * dz < radius * radius;
}

void HideNearCamera::OnEnable() {
    renderers_.clear();
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) renderers_.emplace_back(r);
    camera_ = world().FindObjectOfType<SceneCamera>();
    hidden_ = false;
}

void HideNearCamera::OnDisable() { Show(true); }

void HideNearCamera::OnFrame() {
    const SceneCamera* cam = camera_.Get();
    if (!cam) return;
    Show(!Near(cam->gameObject().transform().position(), gameObject().transform().position(), radius));
}

void HideNearCamera::Show(bool shown) {
    if (hidden_ == !shown) return;
    hidden_ = !shown;
    for (const Ref<MeshRenderer>& ref : renderers_)
        if (MeshRenderer* r = ref.Get()) r->SetEnabled(shown);
}

}  // namespace hw
