/*
 * Operates buttons and sliders by object path and turns each refusal into a readable message.
 * Resolve finds the object, its control and its screen rect, and CheckPoint then asks the hit test
 * whether a pointer at the chosen point would reach that same control. A click goes on to send a
 * down and an up through UiSystem, while a slider is set directly once its knob's future position
 * has passed. CheckPoint compares against the Target that Resolve fills, so Resolve must succeed
 * first.
 */
#include "platform/ui/UiInput.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

UiResult Fail(std::string_view what, std::string_view path, const std::string& why) {
    return {false, std::string(what) + " \"" + std::string(path) + "\": " + why};
}

std::string Quoted(const GameObject& o) { return "\"" + o.Path() + "\""; }

// %g drops trailing zeros, so messages read 0.5 or 100 rather than 0.500000.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// The nearest Button or Slider at or above `o`, enabled or not (to say why it cannot be used).
Behaviour* AnyControlFor(const GameObject& o) {
    // Unlike UiSystem::ControlFor, this stops at a disabled control instead of climbing past it,
    // which lets Resolve report it.
    for (const GameObject* p = &o; p; p = p->parent())
        for (const auto& c : p->components()) {
            if (auto* b = dynamic_cast<Button*>(c.get())) return b;
            if (auto* s = dynamic_cast<Slider*>(c.get())) return s;
        }
    return nullptr;
}

bool Interactable(const Behaviour& control) {
    if (auto* b = dynamic_cast<const Button*>(&control)) return b->interactable;
    if (auto* s = dynamic_cast<const Slider*>(&control)) return s->interactable;
    return false;
}

// Filled only when Resolve succeeds. The pointers are plain, so use them within the same call.
struct Target {
    GameObject* object = nullptr;
    Behaviour* control = nullptr;
    UiRect rect;
};

// Everything ClickPath and SetSliderPath check before choosing the point to press.
UiResult Resolve(World& world, std::string_view what, std::string_view path, Target& out) {
    GameObject* o = world.Find(path);
    if (!o || o->IsDestroyed()) {
        // Name the deepest part of the path that does exist, to point at the typo.
        std::string_view found;
        // For "Canvas/Menu/Plya" this tries "Canvas", then "Canvas/Menu", and the message names
        // "Plya" as missing under "Canvas/Menu".
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
            GameObject* prefix = world.Find(path.substr(0, slash));
            if (!prefix || prefix->IsDestroyed()) break;
            found = path.substr(0, slash);
        }
        // Nothing was found when the first part is wrong or the path has no slash. Otherwise
        // `found` ends just before a slash, so the +1 above the remainder stays in range.
        if (found.empty()) return Fail(what, path, "no such object");
        return Fail(what, path, "no object \"" + std::string(path.substr(found.size() + 1)) + "\" under \"" +
                                    std::string(found) + "\"");
    }
    if (!o->activeInHierarchy()) {
        const GameObject* inactive = nullptr;
        for (const GameObject* p = o; p; p = p->parent())
            if (!p->activeSelf()) inactive = p;  // the outermost one is the one to show
        if (!inactive || inactive == o) return Fail(what, path, "hidden (the object is inactive)");
        return Fail(what, path, "hidden: " + Quoted(*inactive) + " is inactive");
    }
    Behaviour* control = AnyControlFor(*o);
    if (!control) return Fail(what, path, "has no Button or Slider to press");
    const std::string controlName = std::string(control->TypeName()) +
                                    (&control->gameObject() == o ? "" : " on " + Quoted(control->gameObject()));
    if (!control->enabled()) return Fail(what, path, "its " + controlName + " is disabled");
    if (!Interactable(*control)) return Fail(what, path, "not interactable (" + controlName + ")");
    UiSystem& ui = UiSystem::Of(world);
    // The rect is that of the named object, not of its control: a label inside a button is pressed
    // at the label's own centre.
    const auto rect = ui.ScreenRect(*o);
    if (!rect) return Fail(what, path, "not under an active Canvas");
    if (rect->w <= 0 || rect->h <= 0) return Fail(what, path, "has an empty rect");
    out = {o, control, *rect};
    return {};
}

UiResult CheckPoint(World& world, std::string_view what, std::string_view path, const Target& t, Vec2 point) {
    UiSystem& ui = UiSystem::Of(world);
    const Vec2 screen = ui.screenSize();
    // The right and bottom edges are outside: on a 1280 wide screen x = 1279.5 passes and 1280
    // fails.
    if (point.x < 0 || point.y < 0 || point.x >= screen.x || point.y >= screen.y)
        return Fail(what, path, "off screen (its centre is at " + Num(point.x) + ", " + Num(point.y) + " on a " +
                                    Num(screen.x) + " x " + Num(screen.y) + " screen)");
    const UiSystem::Hit hit = ui.HitTest(point);
    if (!hit) return Fail(what, path, "nothing there takes the pointer (no raycast target at its centre)");
    // The hit may land on a child, such as a button's label; ControlFor climbs from it, so only a
    // different control, or none, counts as a cover.
    if (UiSystem::ControlFor(hit.object) != t.control)
        return Fail(what, path, "covered by " + Quoted(*hit.object) + " (" + std::string(hit.element->TypeName()) + ")");
    return {};
}

}  // namespace

UiResult UiInput::ClickPath(World& world, std::string_view path) {
    constexpr std::string_view what = "click";
    Target t;
    if (UiResult r = Resolve(world, what, path, t); !r) return r;
    const Vec2 centre(t.rect.x + t.rect.w * 0.5f, t.rect.y + t.rect.h * 0.5f);
    if (UiResult r = CheckPoint(world, what, path, t, centre); !r) return r;
    UiSystem& ui = UiSystem::Of(world);
    // Both events use one point, so the up finds the button that the down recorded. On a slider
    // the same pair moves the value to the one at that x.
    ui.PointerDown(UiSystem::kScriptPointer, centre);
    ui.PointerUp(UiSystem::kScriptPointer, centre);
    return {};
}

UiResult UiInput::SetSliderPath(World& world, std::string_view path, float value) {
    constexpr std::string_view what = "set slider";
    Target t;
    if (UiResult r = Resolve(world, what, path, t); !r) return r;
    auto* slider = dynamic_cast<Slider*>(t.control);
    if (!slider) return Fail(what, path, "has no Slider (its control is a " + std::string(t.control->TypeName()) + ")");
    // Sorted, so a slider running from 10 down to 0 still accepts 0 to 10.
    const float lo = std::min(slider->minValue(), slider->maxValue());
    const float hi = std::max(slider->minValue(), slider->maxValue());
    // Written as a negation so that NaN is refused too.
    if (!(value >= lo && value <= hi))
        return Fail(what, path, "value " + Num(value) + " is outside the slider's range " + Num(lo) + " to " + Num(hi));
    // The slider may sit above the named object, so its own rect is needed to place the knob.
    const auto sliderRect = UiSystem::Of(world).ScreenRect(slider->gameObject());
    if (!sliderRect) return Fail(what, path, "not under an active Canvas");
    if (UiResult r = CheckPoint(world, what, path, t, slider->KnobCentre(*sliderRect, value)); !r) return r;
    // Set directly rather than by a drag, so the value does not pass through a pixel position.
    slider->SetValue(value);
    return {};
}

}  // namespace hw
