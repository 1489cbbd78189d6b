// UiSystem::BuildDrawList: the interface as paint commands, in draw order.
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCustomGraphic.h"
#include "platform/ui/UiSystem.h"

namespace hw {

// Works in two passes: the first finds the state to show on each button's target image, the second
// walks the elements in draw order and appends their commands. Later commands are painted over
// earlier ones, so the order of appending is the stacking order.
void UiSystem::BuildDrawList(std::vector<UiCommand>& out) const {
    out.clear();
    // One hit test serves the whole list. Null before the mouse has reported a position, and then
    // nothing shows as hovered.
    Behaviour* hovered = HoveredControl();

    // A button's look is its target image drawn in the button's state; the image may sit
    // anywhere in the tree, so the states are gathered first.
    std::unordered_map<const Image*, UiState> imageStates;
    for (const Ref<Button>& ref : buttons_) {
        const Button* b = ref.Get();
        if (!b || !b->isActiveAndEnabled()) continue;
        const Image* target = b->TargetImage();
        if (!target) continue;
        UiState state = UiState::Normal;
        // The tests run from strongest to weakest: a held button is normally hovered too, and must
        // show as pressed.
        if (!b->interactable)
            state = UiState::Disabled;
        else if (IsPressed(*b))
            state = UiState::Pressed;
        else if (hovered == b)
            state = UiState::Hovered;
        // When two buttons share a target image, the one later in buttons_ decides its state.
        imageStates[target] = state;
    }

    ForEachElement([&](const Element& e) {
        for (const auto& c : e.object->components()) {
            if (const auto* image = dynamic_cast<const Image*>(c.get())) {
                // The walk skips inactive objects but not disabled components, so that is tested
                // here. A fully transparent image paints nothing, yet HitTest ignores colour and
                // still lets it take the pointer.
                if (!image->enabled() || image->colour.a <= 0.0f) continue;
                UiImage cmd;
                cmd.rect = e.rect;
                cmd.sprite = image->sprite.name;
                cmd.colour = image->colour;
                cmd.fill = image->fillMethod;
                cmd.fillAmount = image->fillAmount();
                cmd.fillReversed = image->fillReversed;
                cmd.preserveAspect = image->preserveAspect;
                if (auto it = imageStates.find(image); it != imageStates.end()) cmd.state = it->second;
                out.emplace_back(std::move(cmd));
            } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                if (!text->enabled() || text->text.empty() || text->colour.a <= 0.0f) continue;
                UiText cmd;
                cmd.rect = e.rect;
                cmd.text = text->text;
                // Font sizes are in canvas units: 20 at a pixel scale of 1.5 becomes 30 pixels.
                cmd.size = text->fontSize * e.frame.PixelScale();
                cmd.colour = text->colour;
                cmd.bold = text->bold;
                cmd.horizontal = text->alignment;
                cmd.vertical = text->verticalAlignment;
                cmd.wrap = text->wrap;
                out.emplace_back(std::move(cmd));
            } else if (const auto* slider = dynamic_cast<const Slider*>(c.get())) {
                if (!slider->enabled()) continue;
                UiSlider cmd;
                cmd.rect = e.rect;
                cmd.value = slider->normalizedValue();
                cmd.track = slider->trackColour;
                cmd.fill = slider->fillColour;
                cmd.knob = slider->knobColour;
                cmd.knobSprite = slider->knobSprite;
                // A drag outlives the pointer leaving the slider, so the knob stays pressed until
                // the pointer goes up or is cancelled.
                if (!slider->interactable)
                    cmd.state = UiState::Disabled;
                else if (IsDragging(*slider))
                    cmd.state = UiState::Pressed;
                else if (hovered == slider)
                    cmd.state = UiState::Hovered;
                out.emplace_back(std::move(cmd));
            } else if (const auto* custom = dynamic_cast<const UiCustomGraphic*>(c.get())) {
                if (custom->enabled()) custom->AppendDrawCommands(e.rect, e.frame.PixelScale(), out);
            }
        }
    });
}

}  // namespace hw
