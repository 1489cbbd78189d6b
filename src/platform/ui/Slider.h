#pragma once
// Slider: a value between minValue and maxValue, dragged along its width.
//
// onValueChanged fires whenever the value actually changes: from the pointer and from code
// (SetValue). SetValueWithoutNotify changes it silently. The value is always kept inside the
// range (and whole when wholeNumbers is set); changing the range moves it inside, notifying.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/UiCommands.h"

namespace hw {

template <class T>
class TypeBuilder;

class Slider final : public Behaviour {
public:
    SceneEvent1<float> onValueChanged;
    bool interactable = true;
    Color trackColour = UiSlider{}.track;
    Color fillColour = UiSlider{}.fill;
    Color knobColour = UiSlider{}.knob;
    std::string knobSprite = UiSlider{}.knobSprite;

    float value() const { return Constrain(value_); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;

    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);
    void SetInteractable(bool value) { interactable = value; }

    // The value a press at screen x selects on a slider drawn in `rect` (the knob's centre
    // travels between half a knob from either end, as the painter draws it).
    float ValueAtScreenX(const UiRect& rect, float x) const;
    // Where the knob's centre is drawn for value `v` in `rect`.
    Vec2 KnobCentre(const UiRect& rect, float v) const;

    static void Describe(TypeBuilder<Slider>& t);

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void Reconstrain(float before);

    // Scene fields are stored as given and constrained on read, so their order in a scene file
    // does not matter.
    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
};

}  // namespace hw
