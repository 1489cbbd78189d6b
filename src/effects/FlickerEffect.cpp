#include "effects/FlickerEffect.h"

#include <cmath>
#include <numbers>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

void FlickerEffect::Describe(TypeBuilder<FlickerEffect>& t) {
    t.Field("pauzeBeforeStart", &FlickerEffect::pauzeBeforeStart);
    t.Field("flickerSpeedStart", &FlickerEffect::flickerSpeedStart);
    t.Field("flickerSpeedEnd", &FlickerEffect::flickerSpeedEnd);
    t.Field("Duration", &FlickerEffect::Duration);
    t.Field("DestroyOnFinish", &FlickerEffect::DestroyOnFinish);
    t.Field("mesh", &FlickerEffect::mesh);
}

void FlickerEffect::OnEnable() {
    if (MeshRenderer* own = gameObject().GetComponent<MeshRenderer>()) {
        mesh.assign(1, Ref<MeshRenderer>(own));
    } else {
        // Read by the objects' own flags up to this one: while this object is being enabled (a
        // scene load, re-activation) its children's active-in-hierarchy flags are not updated yet.
        std::vector<Ref<MeshRenderer>> found;
        for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(/*includeInactive=*/true)) {
            bool active = true;
            for (const GameObject* o = &r->gameObject(); o && o != &gameObject() && active; o = o->parent()) active = o->activeSelf();
            if (active) found.emplace_back(r);
        }
        if (!found.empty()) mesh = std::move(found);
    }
    StartRoutine(Flicker());
}

TimedRoutine FlickerEffect::Flicker() {
    co_await WaitGameSeconds{pauzeBeforeStart};
    float t = 0;
    while (t < 1) {
        // Eases in, so the rate climbs slowly at first: at t = 0.5, e is about 0.29 and the
        // default rate about 20.9, not the midpoint 25.
        const float e = 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
        const float rate = flickerSpeedStart + (flickerSpeedEnd - flickerSpeedStart) * e;
        const bool on = std::sin(static_cast<double>(rate) * Time::time()) > 0;
        for (const Ref<MeshRenderer>& r : mesh)
            if (MeshRenderer* renderer = r.Get()) renderer->SetEnabled(on);
        // A zero or negative duration means no blinking at all rather than a division by zero.
        t = Duration > 0 ? t + Time::deltaTime() / Duration : 1.0f;
        // Yields even after the last step, so with a Duration of 0 the renderers are set once and
        // the object is hidden a frame later.
        co_await NextFrame{};
    }
    gameObject().SetActive(false);
    if (DestroyOnFinish) world().Destroy(gameObject());
}

}  // namespace hw
