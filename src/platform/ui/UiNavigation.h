#pragma once
// Keyboard and gamepad use of the interface: a focus that arrows or a d-pad move between the
// controls that can be pressed, a press of the focused control, and a back press.
//
//   UiNavigation& nav = UiNavigation::Of(world);
//   nav.Move(UiNavigation::Direction::Down);   // arrows, d-pad
//   nav.Submit();                             // Enter, pad A
//   nav.Cancel();                             // Escape, pad B or back
//
// A control can be pressed when it is an active, enabled and interactable Button or Slider and
// the hit test at its centre reaches it: a control under a popup's dimmed backdrop cannot be
// focused or pressed, just as the mouse cannot reach it. Presses go through the hit test with a
// pointer of their own, so a key press is exactly a click at the control's centre.
//
// UiNavHint marks the control Enter presses when nothing is focused (`default`: the accept of a
// question, the main action of a panel) and the controls a back press goes to (`cancel`: the
// back button, a popup's close); when several can be pressed, the one drawn on top is taken.
// When a new default control comes up (a question opens over the screen), a focus held
// elsewhere moves to it, so a key press answers the question safely instead of pressing the
// control that opened it.
//
// The focus ring shows once keys or a pad have been used and hides when a pointer is used.
// Main thread only. The focus is held by handle, so a control destroyed with its scene drops it.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/World.h"
#include "platform/ui/UiCommands.h"
#include "platform/ui/UiInput.h"

namespace hw {

template <class T>
class TypeBuilder;

class UiNavHint final : public Component {
public:
    bool isDefault = false;  // "default" in scene files
    bool isCancel = false;   // "cancel"

    static void Describe(TypeBuilder<UiNavHint>& t);
};

class UiNavigation final : public WorldService {
public:
    enum class Direction { Up, Down, Left, Right };
    // The pointer key presses click with; it never disturbs the mouse's or a script's.
    static constexpr int kNavigationPointer = -2;
    // A focused slider moves by this fraction of its range per Left or Right.
    static constexpr float kSliderStep = 0.1f;

    explicit UiNavigation(World& world) : world_(world) {}
    static UiNavigation& Of(World& world) { return world.Service<UiNavigation>(); }

    // The focus goes to the nearest pressable control in `dir` (staying put when there is none).
    // Without a focus on a pressable control it goes to the default control, else to the first
    // in reading order. A focused slider takes Left and Right as a step of its value.
    void Move(Direction dir);
    // Presses the focused control. Without one: presses the default control when there is one,
    // otherwise only puts the focus on the first control. Fails, saying why, when nothing can
    // be pressed.
    UiResult Submit();
    // Presses the topmost pressable cancel control; fails when there is none.
    UiResult Cancel();

    // The focused control, when it can still be pressed; null otherwise.
    Behaviour* Focused() const;
    bool focusVisible() const { return visible_; }
    // A pointer was used: the ring hides until the next key.
    void PointerUsed() { visible_ = false; }
    // The focus ring over everything else, when visible.
    void AppendDrawList(std::vector<UiCommand>& out) const;

    struct Candidate {
        Behaviour* control;
        UiRect rect;
        bool isDefault, isCancel;
    };
    // Every pressable control, in draw order (the last is drawn on top).
    std::vector<Candidate> Candidates() const;

private:
    std::optional<Candidate> Find(const Behaviour* control) const;
    // Moves a held focus to a default control that was not there when last looked at.
    void FollowNewDefault(const std::vector<Candidate>& all) const;
    void Focus(Behaviour* control);
    UiResult Press(const Candidate& c);

    World& world_;
    mutable Ref<Behaviour> focus_;
    mutable Ref<Behaviour> defaultSeen_;  // the topmost default control when last looked at
    bool visible_ = false;
};

}  // namespace hw
