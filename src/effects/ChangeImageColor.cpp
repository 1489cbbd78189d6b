/*
 * Picks what to tint once, in OnStart, and then recolours it every late frame. PingPong turns game
 * time into a gradient position, ColorTransition turns that into a colour, and the renderer takes
 * precedence over the interface graphic. An unknown property name switches the whole frame step
 * off.
 */
#include "effects/ChangeImageColor.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiGraphic.h"

namespace hw {

void ChangeImageColor::Describe(TypeBuilder<ChangeImageColor>& t) {
    t.Field("_shaderColorName", &ChangeImageColor::_shaderColorName);
    t.Field("_materialAnimate", &ChangeImageColor::_materialAnimate);
    t.Field("ColorTransition", &ChangeImageColor::ColorTransition);
    t.Field("speed", &ChangeImageColor::speed);
}

// Folds time into a period of 2: at speed 1, time 1.5 leaves m = 1.5 and returns 0.5. The absolute
// value makes a negative speed sweep like a positive one.
float ChangeImageColor::PingPong(double time, float speed) {
    const double x = std::fabs(time * speed);
    const double m = std::fmod(x, 2.0);
    return static_cast<float>(m <= 1.0 ? m : 2.0 - m);
}

void ChangeImageColor::OnStart() {
    if (!_materialAnimate) _materialAnimate = gameObject().GetComponent<MeshRenderer>();
    // Looked up only when no renderer was set or found, so at most one of the two references is
    // filled here.
    if (!_materialAnimate) graphic_ = gameObject().GetComponent<UiGraphic>();
    nameKnown_ = _shaderColorName.empty() || _shaderColorName == "_Color";
    if (!nameKnown_)
        Log::Warning("ChangeImageColor on " + gameObject().Path() + ": no colour property \"" + _shaderColorName +
                     "\"; use \"_Color\"");
}

void ChangeImageColor::OnLateFrame() {
    if (!nameKnown_) return;
    const Color c = ColorTransition.Evaluate(PingPong(Time::time(), speed));
    if (MeshRenderer* r = _materialAnimate.Get()) {
        // An unchanged colour, as with speed 0, does not reach SetColour again.
        if (!(r->colour() == c)) r->SetColour(c);
    } else if (UiGraphic* g = graphic_.Get()) {
        g->colour = c;
    }
}

}  // namespace hw
