/*
 * Evaluates a gradient by finding the nearest key on each side of the position in one pass and
 * blending all four channels, alpha included.
 */
#include "effects/ColorGradient.h"

namespace hw {

void GradientKey::Describe(TypeBuilder<GradientKey>& t) {
    t.Field("time", &GradientKey::time);
    t.Field("colour", &GradientKey::colour);
}

void ColorGradient::Describe(TypeBuilder<ColorGradient>& t) { t.Field("keys", &ColorGradient::keys); }

Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    // Scenes hold a handful of keys: a linear walk for the neighbours needs no sorted copy.
    const GradientKey* below = nullptr;
    const GradientKey* above = nullptr;
    for (const GradientKey& k : keys) {
        // Among keys at the same time the last one listed wins here, while the search above keeps
        // the first.
        if (k.time <= t && (!below || k.time >= below->time)) below = &k;
        if (k.time >= t && (!above || k.time < above->time)) above = &k;
    }
    if (!below) return above->colour;
    // A position exactly on a key finds equal times on both sides; returning here avoids dividing
    // by zero.
    if (!above || above->time <= below->time) return below->colour;
    // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the way to the upper colour.
    const float f = (t - below->time) / (above->time - below->time);
    const Color& a = below->colour;
    const Color& b = above->colour;
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

}  // namespace hw
