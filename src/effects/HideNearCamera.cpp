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

namespace {

// Every renderer of the object and its children, inactive ones too (one that is switched off
// while hidden still comes back), walked in place: a gate's passed look first becomes active
// as the truck drives through it, and that frame allocates nothing.
void SetRenderers(const GameObject& o, bool shown) {
    for (const auto& c : o.components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) r->SetEnabled(shown);
    for (const GameObject* child : o.children()) SetRenderers(*child, shown);
}

}  // namespace

void HideNearCamera::OnEnable() {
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
    SetRenderers(gameObject(), shown);
}

}  // namespace hw
