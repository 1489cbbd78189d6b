#pragma once
// Image: a sprite (or a plain rect of its colour) with an optional partial fill, the way bars
// and round timers are drawn.
#include <span>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiCommands.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/UiGraphic.h"

namespace hw {

class Image final : public UiGraphic {
public:
    SpriteRef sprite;  // empty: a plain rect of `colour`
    // None draws the whole sprite. Horizontal fills from the left (from the right when
    // reversed), Vertical from the bottom (from the top), Radial clockwise from the top
    // (anticlockwise).
    UiFill fillMethod = UiFill::None;
    bool fillReversed = false;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; NaN counts as 0.
    void SetFillAmount(float amount);

    static void Describe(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1.0f;
};

template <>
inline std::span<const EnumName<UiFill>> EnumNames<UiFill>() {
    static const EnumName<UiFill> names[] = {
        {"None", UiFill::None}, {"Horizontal", UiFill::Horizontal}, {"Vertical", UiFill::Vertical},
        {"Radial", UiFill::Radial}};
    return names;
}
template <>
struct FieldCodec<UiFill> : NamedEnumCodec<UiFill> {};

}  // namespace hw
