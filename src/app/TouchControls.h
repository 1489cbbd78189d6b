#pragma once
// The on-screen driving controls of the four control schemes, as the window draws them:
//   0 touch buttons: left and right arrows bottom left; gas, brake and handbrake bottom right
//   1 tilt: the pedals bottom right and a gauge of the tilt bottom left (the tilt itself comes
//     from the gamepad's gyroscope or the mouse, see SetTilt)
//   2 steering wheel: a wheel bottom left, turned by dragging round its centre, which returns to
//     the centre when let go; the pedals bottom right
//   3 joystick: a stick bottom left (up drives, down brakes and reverses, sideways steers);
//     the handbrake bottom right
// Every scheme has the nitro button beside the handbrake.
//
// Each pointer (the mouse or a finger) that goes down on a widget belongs to it until it goes
// up, so two fingers can steer and press gas at once. A finger sliding from one button onto
// another presses the other. The widgets' state is an OnScreenControls, which DriveInput maps
// through the active scheme. Screen pixels, origin top-left, sizes scaled with the height.
#include <map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiCommands.h"
#include "platform/vehicle/ControlScheme.h"

namespace hw {

class TouchControls {
public:
    // Lays out the widgets of `scheme` for a screen of `screen` pixels. A change of scheme lets
    // go of every widget.
    void Layout(Vec2 screen, int scheme);
    int scheme() const { return scheme_; }

    // True when the press lands on a widget, which then owns the pointer.
    bool PointerDown(int pointer, Vec2 position);
    // True when the pointer belongs to a widget (the event is used up).
    bool PointerMove(int pointer, Vec2 position);
    bool PointerUp(int pointer, Vec2 position);
    bool Owns(int pointer) const { return grabs_.count(pointer) != 0; }
    // Lets go of everything (focus lost).
    void ReleaseAll();

    // The tilt scheme's reading: -1 tipped fully left .. 1 right.
    void SetTilt(float tilt);
    // The wheel springs back while released.
    void Update(float realDelta);

    const OnScreenControls& state() const { return state_; }
    // Appends the widgets' draw commands.
    void BuildDrawList(std::vector<UiCommand>& out) const;

    enum class Widget { None, Gas, Brake, Left, Right, Handbrake, Wheel, Stick, Nitro };
    // The widget at `position` in the current layout (for tests and hints).
    Widget WidgetAt(Vec2 position) const;
    // The centre of a widget in the current layout; (-1, -1) when the layout has none.
    Vec2 CentreOf(Widget widget) const;

private:
    struct Spot {
        Widget widget = Widget::None;
        UiRect rect;        // the drawn rect
        bool round = false; // hit as a circle inscribed in the rect
    };
    struct Grab {
        Widget widget = Widget::None;
        float lastAngle = 0;  // wheel: the pointer's angle round the centre at the last move
    };
    const Spot* Find(Widget widget) const;
    void Refresh();  // state_ from the grabs
    void MoveStick(Vec2 position);
    bool IsHeld(Widget widget) const;

    Vec2 screen_{1280, 720};
    int scheme_ = ControlScheme::kTouchButtons;
    float scale_ = 1;
    std::vector<Spot> spots_;
    std::map<int, Grab> grabs_;
    OnScreenControls state_;
};

}  // namespace hw
