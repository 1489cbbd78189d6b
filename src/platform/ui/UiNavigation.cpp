/*
 * Works the buttons and sliders on screen by direction, submit and cancel instead of by mouse.
 * Queries and actions rebuild the candidate list from the UiSystem's current elements, so a
 * control that got hidden, covered or disabled drops out by itself. What carries over between
 * calls is focus_, defaultSeen_ and visible_. Presses go back through the UiSystem as an ordinary
 * pointer down and up.
 */
#include "platform/ui/UiNavigation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

Vec2 Centre(const UiRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

bool Pressable(const Behaviour& control) {
    if (!control.isActiveAndEnabled()) return false;
    if (auto* b = dynamic_cast<const Button*>(&control)) return b->interactable;
    if (auto* s = dynamic_cast<const Slider*>(&control)) return s->interactable;
    return false;
}

}  // namespace

void UiNavHint::Describe(TypeBuilder<UiNavHint>& t) {
    t.Field("default", &UiNavHint::isDefault);
    t.Field("cancel", &UiNavHint::isCancel);
}

// Keeps the order in which ForEachElement visits. Searches from the back rely on it: with several
// defaults or cancels, the last one wins. Costs a hit test per pressable control on each call.
std::vector<UiNavigation::Candidate> UiNavigation::Candidates() const {
    std::vector<Candidate> out;
    const UiSystem& ui = UiSystem::Of(world_);
    ui.ForEachElement([&](const UiSystem::Element& e) {
        for (const auto& c : e.object->components()) {
            auto* control = dynamic_cast<Behaviour*>(c.get());
            if (!control || (!dynamic_cast<Button*>(control) && !dynamic_cast<Slider*>(control))) continue;
            if (!Pressable(*control) || e.rect.w <= 0 || e.rect.h <= 0) continue;
            // Covered controls are out, as they are for the mouse.
            if (UiSystem::ControlFor(ui.HitTest(Centre(e.rect)).object) != control) continue;
            const UiNavHint* hint = e.object->GetComponent<UiNavHint>();
            out.push_back({control, e.rect, hint && hint->isDefault, hint && hint->isCancel});
        }
    });
    return out;
}

std::optional<UiNavigation::Candidate> UiNavigation::Find(const Behaviour* control) const {
    if (!control) return std::nullopt;
    for (const Candidate& c : Candidates())
        if (c.control == control) return c;
    return std::nullopt;
}

// Moves the focus only when the default differs from the one last seen, so a player who has moved
// off the default is not pulled back on the next call. A default that disappears is recorded as
// null, so it counts as new when it returns.
void UiNavigation::FollowNewDefault(const std::vector<Candidate>& all) const {
    const auto def = std::find_if(all.rbegin(), all.rend(), [](const Candidate& c) { return c.isDefault; });
    Behaviour* now = def != all.rend() ? def->control : nullptr;
    if (now == defaultSeen_.Get()) return;
    defaultSeen_ = now;
    // With no focus yet, none is set here; Move or Submit picks the first one.
    if (now && focus_) focus_ = now;
}

// Null while the focused control cannot be pressed, but focus_ is kept, so the focus comes back
// with the control unless a new default has taken it.
Behaviour* UiNavigation::Focused() const {
    const std::vector<Candidate> all = Candidates();
    FollowNewDefault(all);
    Behaviour* f = focus_.Get();
    for (const Candidate& c : all)
        if (c.control == f) return f;
    return nullptr;
}

void UiNavigation::Focus(Behaviour* control) {
    focus_ = control;
    visible_ = true;
}

void UiNavigation::Move(Direction dir) {
    const std::vector<Candidate> all = Candidates();
    if (all.empty()) return;
    FollowNewDefault(all);
    const Behaviour* current = focus_.Get();
    const auto here = std::find_if(all.begin(), all.end(), [&](const Candidate& c) { return c.control == current; });
    if (here == all.end()) {
        // Nothing pressable has the focus: start at the default control, or the first one in
        // reading order (top to bottom, then left to right).
        const auto def = std::find_if(all.rbegin(), all.rend(), [](const Candidate& c) { return c.isDefault; });
        if (def != all.rend()) return Focus(def->control);
        const auto first = std::min_element(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
            return a.rect.y != b.rect.y ? a.rect.y < b.rect.y : a.rect.x < b.rect.x;
        });
        return Focus(first->control);
    }
    visible_ = true;
    // Left and Right stay on a focused slider and change its value; Up and Down leave it.
    if (auto* slider = dynamic_cast<Slider*>(here->control); slider && (dir == Direction::Left || dir == Direction::Right)) {
        const float step = (slider->maxValue() - slider->minValue()) * kSliderStep;
        slider->SetValue(slider->value() + (dir == Direction::Right ? step : -step));
        return;
    }
    const Vec2 axis = dir == Direction::Up ? Vec2(0, -1) : dir == Direction::Down ? Vec2(0, 1)
                    : dir == Direction::Left ? Vec2(-1, 0) : Vec2(1, 0);
    const Vec2 from = Centre(here->rect);
    // Within 45 degrees of the direction first; only when nothing lies there, anything on that
    // side. Straight ahead beats a little nearer off to the side.
    const Candidate* best = nullptr;
    float bestScore = 0;
    bool bestInCone = false;
    for (const Candidate& c : all) {
        if (c.control == here->control) continue;
        const Vec2 d = Centre(c.rect) - from;
        const float along = glm::dot(d, axis);
        // Both offsets are in screen pixels; this also drops controls level with the current one,
        // such as its row neighbours for Down.
        if (along <= 1.0f) continue;  // not in that direction
        // The axis has length 1, so this cross product is the sideways distance.
        const float across = std::abs(d.x * axis.y - d.y * axis.x);
        const bool inCone = across <= along;
        // Going right, a control at offset (100, 0) scores 100 and one at (80, 30) scores 80 + 60
        // = 140, so the one straight ahead wins although it is farther.
        const float score = along + 2.0f * across;
        // A control inside the cone replaces one outside it whatever the scores, never the
        // reverse; on equal scores the earlier candidate stays.
        if (!best || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore))
            best = &c, bestScore = score, bestInCone = inCone;
    }
    // With nothing on that side the focus stays put; it does not wrap round.
    if (best) Focus(best->control);
}

// Sliders are left alone because a press at the centre would select a value near the middle of the
// range.
UiResult UiNavigation::Press(const Candidate& c) {
    if (dynamic_cast<Slider*>(c.control)) return {};  // a slider moves with Left and Right
    UiSystem& ui = UiSystem::Of(world_);
    const Vec2 at = Centre(c.rect);
    ui.PointerDown(kNavigationPointer, at);
    ui.PointerUp(kNavigationPointer, at);
    return {};
}

// Presses the focused control, else focuses and presses the default. With neither, it only places
// the focus, so a second submit is needed to press.
UiResult UiNavigation::Submit() {
    const std::vector<Candidate> all = Candidates();
    FollowNewDefault(all);
    if (const Behaviour* f = focus_.Get())
        for (const Candidate& c : all)
            if (c.control == f) {
                visible_ = true;
                return Press(c);
            }
    const auto def = std::find_if(all.rbegin(), all.rend(), [](const Candidate& c) { return c.isDefault; });
    if (def != all.rend()) {
        Focus(def->control);
        return Press(*def);
    }
    if (all.empty()) return {false, "nothing on screen can be pressed"};
    // The focus is not among the candidates here, so Move takes its starting branch and the
    // direction has no effect.
    Move(Direction::Down);  // puts the focus on the first control
    return {};
}

// Needs no focus and leaves focus_ and visible_ as they are.
UiResult UiNavigation::Cancel() {
    const std::vector<Candidate> all = Candidates();
    const auto it = std::find_if(all.rbegin(), all.rend(), [](const Candidate& c) { return c.isCancel; });
    if (it == all.rend()) return {false, "no back or close control can be pressed"};
    return Press(*it);
}

void UiNavigation::AppendDrawList(std::vector<UiCommand>& out) const {
    if (!visible_) return;
    const std::optional<Candidate> c = Find(Focused());
    if (!c) return;
    const float grow = 5.0f;
    const UiRect r{c->rect.x - grow, c->rect.y - grow, c->rect.w + 2 * grow, c->rect.h + 2 * grow};
    // The wider dark outline goes first so that it still shows beside the yellow one painted over
    // it.
    out.push_back(UiFillRect{r, {0.0f, 0.0f, 0.0f, 0.55f}, 12.0f, 7.0f});
    out.push_back(UiFillRect{r, {1.0f, 0.84f, 0.25f, 1.0f}, 12.0f, 4.0f});
}

}  // namespace hw
