/*
 * Keeps a raw value and its limits, and constrains the value both when read and when stored.
 * Setters go through Set and range changes through Reconstrain; each compares constrained values
 * before notifying. Two geometry helpers map between pointer position, value and knob position.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"

namespace hw {

// Limits may be given in either order. Whole numbers are clamped again after rounding: in
// 0.5..3.5, 3.5 rounds to 4 and returns to 3. The inner max keeps the upper bound from falling
// below the lower, which std::clamp requires.
float Slider::Constrain(float v) const {
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::clamp(std::round(v), std::ceil(lo), std::max(std::ceil(lo), std::floor(hi)));
    return v;
}

// Works for reversed limits too: from 10 to 0, a value of 2.5 gives 0.75.
float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    const float before = value();
    value_ = Constrain(v);
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

// `before` must be read before the limit changes, since value() constrains with the current
// limits.
void Slider::Reconstrain(float before) {
    // Commit the constrained value, so that widening the range again does not bring back the
    // value it cut off.
    value_ = Constrain(value_);
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    const float before = value();
    min_ = v;
    Reconstrain(before);
}

void Slider::SetMaxValue(float v) {
    const float before = value();
    max_ = v;
    Reconstrain(before);
}

void Slider::SetWholeNumbers(bool whole) {
    const float before = value();
    whole_ = whole;
    Reconstrain(before);
}

// The knob is as wide as the rect is high: at x 0, 200 by 20, travel is 180, so a press at 100
// gives 0.5. The result is not rounded here.
float Slider::ValueAtScreenX(const UiRect& rect, float x) const {
    const float knob = rect.h;
    const float travel = rect.w - knob;
    const float t = travel > 0 ? std::clamp((x - (rect.x + knob * 0.5f)) / travel, 0.0f, 1.0f) : 0.0f;
    return min_ + (max_ - min_) * t;
}

// Constrains first, so with whole numbers the knob snaps to steps.
Vec2 Slider::KnobCentre(const UiRect& rect, float v) const {
    const float t = max_ == min_ ? 0.0f : std::clamp((Constrain(v) - min_) / (max_ - min_), 0.0f, 1.0f);
    const float knob = rect.h;
    return {rect.x + knob * 0.5f + std::max(0.0f, rect.w - knob) * t, rect.y + rect.h * 0.5f};
}

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("value", &Slider::value_);
    t.Field("minValue", &Slider::min_);
    t.Field("maxValue", &Slider::max_);
    t.Field("wholeNumbers", &Slider::whole_);
    t.Field("interactable", &Slider::interactable);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Field("trackColour", &Slider::trackColour);
    t.Field("fillColour", &Slider::fillColour);
    t.Field("knobColour", &Slider::knobColour);
    t.Field("knobSprite", &Slider::knobSprite);
    t.Method("SetValue", &Slider::SetValue);
    t.Method("SetInteractable", &Slider::SetInteractable);
}

}  // namespace hw
