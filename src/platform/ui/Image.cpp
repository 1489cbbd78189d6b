/*
 * Holds the fill fraction within range and exposes the image's fields by name.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace hw {

// std::clamp would pass NaN through, hence the separate test.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field<Color>("colour", &Image::colour);
    t.Field("fillMethod", &Image::fillMethod);
    // Loads through the setter, so 1.5 becomes 1.
    t.Property("fillAmount", &Image::SetFillAmount, &Image::fillAmount);
    t.Field("fillReversed", &Image::fillReversed);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field<bool>("raycastTarget", &Image::raycastTarget);
    t.Method("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace hw
