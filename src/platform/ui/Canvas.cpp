#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace hw {

float Canvas::PixelScale(Vec2 screen) const {
    float s = scaleFactor;
    if (scaleWithScreen && referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        const float m = std::clamp(match, 0.0f, 1.0f);
        const float logW = std::log2(screen.x / referenceResolution.x);
        const float logH = std::log2(screen.y / referenceResolution.y);
        s = std::exp2(logW + (logH - logW) * m);
    }
    // A zero scale would make every element empty and divide the canvas size by zero.
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

void Canvas::OnEnable() { world().Service<UiSystem>().AddCanvas(*this); }
void Canvas::OnDisable() {
    // Also runs while the world shuts down: no need to create the service just to leave it.
    if (UiSystem* ui = world().ServiceIfAny<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("scaleWithScreen", &Canvas::scaleWithScreen);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("match", &Canvas::match);
    t.Field("scaleFactor", &Canvas::scaleFactor);
    t.Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace hw
