/*
 * Turns pointer events into the state of the on-screen driving controls and describes those
 * controls as draw commands. Layout fills a list of widget rectangles for the current scheme, and
 * both hit testing and drawing read that list, so until it has run no press lands on anything. A
 * press that lands records a grab for its pointer; moves and releases then act through that grab.
 * Refresh rebuilds the held flags from the grabs after each change, while the wheel's angle, the
 * stick's offset and the tilt are written straight into the state. BuildDrawList only reads.
 */
#include "app/TouchControls.h"

#include <algorithm>
#include <cmath>

namespace hw {
namespace {

constexpr float kPi = 3.14159265f;

UiRect Around(Vec2 centre, float radius) { return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}; }
Vec2 Centre(const UiRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// A round spot takes its radius from the width alone, so its rect has to be square. Slack widens
// the hit area without changing what is drawn.
bool Inside(const UiRect& r, bool round, Vec2 p, float slack) {
    if (round) return glm::length(p - Centre(r)) <= r.w / 2 + slack;
    return p.x >= r.x - slack && p.x <= r.x + r.w + slack && p.y >= r.y - slack && p.y <= r.y + r.h + slack;
}

// Brings a difference of two angles back to the short way round. A pointer crossing from 179 to
// -179 degrees gives -358, which becomes 2, so the wheel does not spin back a full turn at the
// seam of atan2.
float WrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// These widgets can hand a pointer on to one another in PointerMove; the wheel and the stick keep
// theirs until release.
bool IsButton(TouchControls::Widget w) {
    using W = TouchControls::Widget;
    return w == W::Gas || w == W::Brake || w == W::Left || w == W::Right || w == W::Handbrake || w == W::Nitro;
}

Color Faded(float grey, float alpha) { return {grey, grey, grey, alpha}; }

}  // namespace

// Laying out the same scheme again, as after a resize, keeps grabs and state, so a held pedal
// stays held. A new scheme resets the whole state, wheel angle and tilt included.
void TouchControls::Layout(Vec2 screen, int scheme) {
    if (scheme != scheme_) {
        grabs_.clear();
        state_ = OnScreenControls{};
    }
    screen_ = screen;
    scheme_ = scheme;
    // The tighter side of the screen decides, so the layout fits both ways: 1920x1080 gives 1.5,
    // while 640x720 gives 0.5 from its width.
    scale_ = std::clamp(std::min(screen.y / 720.0f, screen.x / 1280.0f), 0.4f, 4.0f);
    const float k = scale_, W = screen.x, H = screen.y;
    spots_.clear();
    // The right hand: gas tallest at the edge, brake beside it, handbrake above the gas.
    const bool pedals = scheme != ControlScheme::kJoystick;
    if (pedals) {
        spots_.push_back({Widget::Gas, {W - 150 * k, H - 230 * k, 110 * k, 190 * k}, false});
        spots_.push_back({Widget::Brake, {W - 290 * k, H - 160 * k, 120 * k, 120 * k}, false});
    }
    // Without pedals the handbrake drops into the free corner. With them its lower edge is at H -
    // 254 * k, 24 * k above the top of the gas.
    spots_.push_back({Widget::Handbrake, Around({W - 95 * k, pedals ? H - 300 * k : H - 120 * k}, 46 * k), true});
    // Nitro beside the handbrake: left of it over the brake, or above it beside the stick.
    spots_.push_back({Widget::Nitro, Around(pedals ? Vec2(W - 215 * k, H - 300 * k) : Vec2(W - 95 * k, H - 240 * k), 46 * k), true});
    // The left hand.
    switch (scheme) {
        case ControlScheme::kTouchButtons:
            spots_.push_back({Widget::Left, Around({115 * k, H - 115 * k}, 72 * k), true});
            spots_.push_back({Widget::Right, Around({280 * k, H - 115 * k}, 72 * k), true});
            break;
        case ControlScheme::kSteeringWheel:
            spots_.push_back({Widget::Wheel, Around({195 * k, H - 195 * k}, 150 * k), true});
            break;
        case ControlScheme::kJoystick:
            spots_.push_back({Widget::Stick, Around({190 * k, H - 190 * k}, 130 * k), true});
            break;
        default:  // tilt: the gauge only shows, it takes no pointer
            break;
    }
}

// The pointer is good only until the next Layout, which rebuilds the list.
const TouchControls::Spot* TouchControls::Find(Widget widget) const {
    for (const Spot& s : spots_)
        if (s.widget == widget) return &s;
    return nullptr;
}

TouchControls::Widget TouchControls::WidgetAt(Vec2 p) const {
    // Later spots are smaller or on top; a little slack for fingers at the edge of the wheel.
    for (auto it = spots_.rbegin(); it != spots_.rend(); ++it)
        if (Inside(it->rect, it->round, p, it->widget == Widget::Wheel ? 20 * scale_ : 0)) return it->widget;
    return Widget::None;
}

Vec2 TouchControls::CentreOf(Widget widget) const {
    const Spot* s = Find(widget);
    return s ? Centre(s->rect) : Vec2(-1, -1);
}

// Two pointers may hold the same widget; it counts as held until the last of them leaves.
bool TouchControls::IsHeld(Widget widget) const {
    for (const auto& [pointer, grab] : grabs_)
        if (grab.widget == widget) return true;
    return false;
}

// Writes the same flags into the section of each scheme that has them, so no scheme check is
// needed here. The stick centres itself once nobody holds it, but the wheel's angle is left alone.
void TouchControls::Refresh() {
    const bool gas = IsHeld(Widget::Gas), brake = IsHeld(Widget::Brake), hand = IsHeld(Widget::Handbrake);
    state_.buttons.gas = gas;
    state_.buttons.brake = brake;
    state_.buttons.handbrake = hand;
    state_.buttons.left = IsHeld(Widget::Left);
    state_.buttons.right = IsHeld(Widget::Right);
    state_.tilt.gas = state_.wheel.gas = gas;
    state_.tilt.brake = state_.wheel.brake = brake;
    state_.tilt.handbrake = state_.wheel.handbrake = state_.joystick.handbrake = hand;
    state_.nitro = IsHeld(Widget::Nitro);
    state_.wheel.held = IsHeld(Widget::Wheel);
    if (!IsHeld(Widget::Stick)) state_.joystick.stick = Vec2(0);
}

// The offset is measured in radii and cut to length 1, keeping its direction. At scale 1 the
// radius is 130, so a finger 65 pixels to the right gives (0.5, 0) and one 260 pixels above gives
// (0, 1).
void TouchControls::MoveStick(Vec2 p) {
    const Spot* s = Find(Widget::Stick);
    if (!s) return;
    Vec2 d = (p - Centre(s->rect)) / (s->rect.w / 2);
    if (glm::length(d) > 1) d = glm::normalize(d);
    state_.joystick.stick = {d.x, -d.y};  // screen y runs down; the stick's y is forward
}

bool TouchControls::PointerDown(int pointer, Vec2 p) {
    const Widget w = WidgetAt(p);
    if (w == Widget::None) return false;
    Grab g;
    g.widget = w;
    if (w == Widget::Wheel) {
        const Vec2 d = p - CentreOf(Widget::Wheel);
        // Turning is measured from where the finger landed, so touching the rim does not by itself
        // move the wheel.
        g.lastAngle = std::atan2(d.y, d.x);
    }
    // The grab must be stored before Refresh, which would otherwise see the stick as free and zero
    // the offset set just below.
    grabs_[pointer] = g;
    if (w == Widget::Stick) MoveStick(p);
    Refresh();
    return true;
}

bool TouchControls::PointerMove(int pointer, Vec2 p) {
    auto it = grabs_.find(pointer);
    if (it == grabs_.end()) return false;
    Grab& g = it->second;
    if (g.widget == Widget::Wheel) {
        const Vec2 d = p - CentreOf(Widget::Wheel);
        // Near the hub the angle jumps about; only turn with the finger out on the wheel.
        if (glm::length(d) > 12 * scale_) {
            const float a = std::atan2(d.y, d.x);
            const float turn = WrapAngle(a - g.lastAngle) * 180.0f / kPi;  // screen y down: clockwise is positive
            state_.wheel.angle = std::clamp(state_.wheel.angle + turn, -state_.wheel.maxAngle, state_.wheel.maxAngle);
            // Advances even when the clamp has stopped the wheel, so turning the finger back takes
            // effect at once instead of first undoing the overshoot.
            g.lastAngle = a;
        }
    } else if (g.widget == Widget::Stick) {
        MoveStick(p);
    } else if (IsButton(g.widget)) {
        // Over a gap, or over the wheel or stick, the pointer keeps its last button.
        const Widget under = WidgetAt(p);
        if (IsButton(under)) g.widget = under;  // slid onto another button
    }
    Refresh();
    return true;
}

bool TouchControls::PointerUp(int pointer, Vec2) {
    if (grabs_.erase(pointer) == 0) return false;
    Refresh();
    return true;
}

void TouchControls::ReleaseAll() {
    grabs_.clear();
    Refresh();
}

// Clamping would let a NaN through, so a reading that is not finite counts as level.
void TouchControls::SetTilt(float tilt) { state_.tilt.tilt = std::isfinite(tilt) ? std::clamp(tilt, -1.0f, 1.0f) : 0.0f; }

void TouchControls::Update(float realDelta) { state_.wheel.Update(realDelta); }

// Appends to the list without clearing it, so the caller decides what comes before the controls.
void TouchControls::BuildDrawList(std::vector<UiCommand>& out) const {
    const float k = scale_;
    auto text = [&](const UiRect& r, const char* s, float size) {
        UiText t;
        t.rect = r;
        t.text = s;
        t.size = size * k;
        t.bold = true;
        t.colour = {1, 1, 1, 0.95f};
        t.shadow = {0, 0, 0, 0.6f};
        out.push_back(t);
    };
    for (const Spot& s : spots_) {
        const bool held = IsHeld(s.widget);
        switch (s.widget) {
            case Widget::Gas:
            case Widget::Brake: {
                const bool gas = s.widget == Widget::Gas;
                const Color base = gas ? Color{0.16f, 0.62f, 0.32f, 0.62f} : Color{0.80f, 0.20f, 0.18f, 0.62f};
                const Color lit = gas ? Color{0.30f, 0.86f, 0.46f, 0.9f} : Color{0.98f, 0.36f, 0.30f, 0.9f};
                out.push_back(UiFillRect{s.rect, held ? lit : base, 18 * k, 0});
                out.push_back(UiFillRect{s.rect, {1, 1, 1, 0.7f}, 18 * k, 3 * k});
                // The pedal drawn in the upper part, its name below it.
                const UiRect& r = s.rect;
                UiImage pedal;
                // The picture covers 9 to 63 percent of the height and the label starts at 68, so
                // they do not overlap on either pedal.
                pedal.rect = {r.x + r.w * 0.25f, r.y + r.h * 0.09f, r.w * 0.5f, r.h * 0.54f};
                pedal.sprite = "pedal";
                pedal.colour = held ? Color{1, 1, 1, 0.95f} : Color{1, 1, 1, 0.8f};
                out.push_back(pedal);
                text({r.x, r.y + r.h * 0.68f, r.w, r.h * 0.24f}, gas ? "GAS" : "BRAKE", 18);
                break;
            }
            case Widget::Left:
            case Widget::Right: {
                UiImage disc;
                disc.rect = s.rect;
                disc.sprite = "circle";
                disc.colour = held ? Faded(0.95f, 0.75f) : Faded(0.08f, 0.45f);
                out.push_back(disc);
                UiImage arrow;
                const float a = s.rect.w * 0.5f;
                arrow.rect = {s.rect.x + (s.rect.w - a) / 2, s.rect.y + (s.rect.h - a) / 2, a, a};
                arrow.sprite = "arrow";
                arrow.colour = held ? Color{0.1f, 0.1f, 0.12f, 1} : Color{1, 1, 1, 0.95f};
                // One arrow sprite serves both buttons, turned a quarter either way.
                arrow.rotationDegrees = s.widget == Widget::Left ? -90.0f : 90.0f;
                out.push_back(arrow);
                break;
            }
            case Widget::Handbrake: {
                UiImage disc;
                disc.rect = s.rect;
                disc.sprite = "circle";
                disc.colour = held ? Color{0.98f, 0.70f, 0.12f, 0.9f} : Faded(0.08f, 0.45f);
                out.push_back(disc);
                text(s.rect, "P", 40);
                break;
            }
            case Widget::Nitro: {
                UiImage disc;
                disc.rect = s.rect;
                disc.sprite = "circle";
                disc.colour = held ? Color{0.25f, 0.75f, 1.0f, 0.92f} : Color{0.05f, 0.22f, 0.42f, 0.6f};
                out.push_back(disc);
                text(s.rect, "N2O", 22);
                break;
            }
            case Widget::Wheel: {
                UiImage wheel;
                wheel.rect = s.rect;
                wheel.sprite = "wheel";
                wheel.colour = held ? Color{1, 1, 1, 0.95f} : Color{1, 1, 1, 0.75f};
                wheel.rotationDegrees = state_.wheel.angle;
                out.push_back(wheel);
                break;
            }
            case Widget::Stick: {
                UiImage base;
                base.rect = s.rect;
                base.sprite = "joystick_base";
                out.push_back(base);
                // Leaves room for the knob's own radius: 130 - 55 gives 75 units of travel, so at
                // full deflection the knob just touches the rim of the base.
                const float travel = s.rect.w / 2 - 55 * k;
                const Vec2 c = Centre(s.rect) + Vec2(state_.joystick.stick.x, -state_.joystick.stick.y) * travel;
                UiImage knob;
                knob.rect = Around(c, 55 * k);
                knob.sprite = "joystick_knob";
                out.push_back(knob);
                break;
            }
            case Widget::None: break;
        }
    }
    // The gauge has no spot in the list, so the loop above cannot draw it and presses pass through
    // it.
    if (scheme_ == ControlScheme::kTilt) {
        // The gauge: a bar with the centre marked and the current tilt as a knob on it.
        const UiRect bar{60 * k, screen_.y - 110 * k, 320 * k, 16 * k};
        out.push_back(UiFillRect{bar, {0.05f, 0.05f, 0.07f, 0.55f}, 8 * k, 0});
        out.push_back(UiFillRect{{bar.x + bar.w / 2 - 1.5f * k, bar.y - 6 * k, 3 * k, bar.h + 12 * k}, {1, 1, 1, 0.8f}, 0, 0});
        UiImage knob;
        // Tilt -1 and 1 put the knob's centre on the ends of the bar. At scale 1 the bar runs from
        // 60 to 380, so a tilt of 0.5 puts it at 300.
        const Vec2 c(bar.x + bar.w / 2 + state_.tilt.tilt * (bar.w / 2), bar.y + bar.h / 2);
        knob.rect = Around(c, 18 * k);
        knob.sprite = "circle";
        knob.colour = {0.98f, 0.70f, 0.12f, 0.95f};
        out.push_back(knob);
        text({bar.x, bar.y - 44 * k, bar.w, 30 * k}, "TILT", 20);
    }
}

}  // namespace hw
