#pragma once
// Pressing interface elements by object path, as a player would: through the hit test, at the
// element's centre. For play scripts and tests; runs at once, in whatever phase it is called.
//
//   if (UiResult r = UiInput::ClickPath(world, "Canvas/Menu/PlayButton"); !r) fail(r.error);
//
// Each call fails with the reason when the element is missing, hidden (an inactive object on its
// path is named), has no control, is not interactable, lies outside the screen, or is covered
// by another element at that point (the cover is named).
#include <string>
#include <string_view>

namespace hw {

class World;

struct UiResult {
    bool ok = true;
    std::string error;  // empty when ok
    explicit operator bool() const { return ok; }
};

class UiInput {
public:
    // Presses and releases the centre of the element at `path`; its button's onClick fires.
    static UiResult ClickPath(World& world, std::string_view path);
    // Sets the slider at or above the element at `path` to `value` (notifying), after checking
    // that the point its knob moves to can be pressed. `value` must lie in the slider's range.
    static UiResult SetSliderPath(World& world, std::string_view path, float value);
};

}  // namespace hw
