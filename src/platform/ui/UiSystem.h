#pragma once
// UiSystem: the world's interface layer, without drawing. It keeps the screen size and the live
// canvases, lays elements out, hit-tests screen points, turns pointer events into clicks and
// slider drags, and builds the draw list the window front end paints.
//
//   UiSystem& ui = UiSystem::Of(world);
//   ui.SetScreenSize({1920, 1080});            // the window front end, on every resize
//   ui.QueuePointerDown(0, {640, 360});        // window input, delivered in the input phase
//   ui.BuildDrawList(commands);                // each drawn frame, after OnLateFrame
//
// Draw order: canvases by sort order (then hierarchy order); inside a canvas, parents before
// children, earlier siblings before later ones, an object's components in their order. The
// topmost element is drawn last, and hit first.
//
// Main thread only. Pointers and results hold no object across frames; pointers keep Refs.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/ui/UiCommands.h"

namespace hw {

class Behaviour;
class Button;
class Canvas;
class Component;
class GameObject;
class Slider;

class UiSystem final : public WorldService {
public:
    // The screen a headless run lays out on.
    static constexpr Vec2 kDefaultScreen{1280.0f, 720.0f};
    // Pointer 0 is the mouse: its position, pressed or not, drives the hovered look.
    static constexpr int kMousePointer = 0;
    // Play scripts press with their own pointer so they never disturb the mouse's state.
    static constexpr int kScriptPointer = -1;

    explicit UiSystem(World& world) : world_(world) {}
    static UiSystem& Of(World& world) { return world.Service<UiSystem>(); }

    // ---- screen
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screen_; }

    // ---- registration (Canvas and Button do this themselves while active and enabled)
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddButton(Button& button);
    void RemoveButton(Button& button);
    // The canvases that draw, first drawn first: live canvases not inside another live canvas.
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    // ---- layout
    // An element's layout space: its rect in its own units, and the map from those units to
    // screen pixels (screen = offset + scale * local).
    struct Frame {
        Vec2 min{0.0f}, max{0.0f};
        Vec2 offset{0.0f}, scale{1.0f};
        UiRect Screen() const;
        // Pixels per unit vertically: what a font size is multiplied by.
        float PixelScale() const;
    };
    Frame CanvasFrame(const Canvas& canvas) const;
    static Frame ChildFrame(const Frame& parent, const GameObject& child);
    // The layout of an object under a live canvas; nullopt when it is inactive or under none.
    std::optional<Frame> FrameOf(const GameObject& object) const;
    std::optional<UiRect> ScreenRect(const GameObject& object) const;

    struct Element {
        GameObject* object;
        Frame frame;
        UiRect rect;  // frame.Screen()
    };
    // Every active object under a drawing canvas (the canvas objects too), in draw order.
    void ForEachElement(const std::function<void(const Element&)>& visit) const;

    // ---- hit testing
    struct Hit {
        GameObject* object = nullptr;
        Component* element = nullptr;  // the Image, Text, Button or Slider that was hit
        UiRect rect;
        explicit operator bool() const { return object != nullptr; }
    };
    // The topmost element at `point` that takes the pointer: an enabled Image or Text that is a
    // raycast target, or an enabled Button or Slider (over its whole rect).
    Hit HitTest(Vec2 point) const;
    bool IsPointerOverUi(Vec2 point) const { return static_cast<bool>(HitTest(point)); }
    // The control a press on `object` goes to: the nearest enabled Button or Slider on it or
    // above it, or null. Whether it is interactable is the caller's question.
    static Behaviour* ControlFor(const GameObject* object);

    // ---- pointers, applied at once (tests, scripts). Input from the window goes through the
    // Queue forms, which apply in the input phase of the next frame.
    // A click is a down and an up on the same interactable button; a slider follows its
    // pointer from the down to the up.
    void PointerDown(int pointer, Vec2 position);
    void PointerMove(int pointer, Vec2 position);
    void PointerUp(int pointer, Vec2 position);
    void PointerCancel(int pointer);  // focus lost: release without a click
    void QueuePointerDown(int pointer, Vec2 position);
    void QueuePointerMove(int pointer, Vec2 position);
    void QueuePointerUp(int pointer, Vec2 position);
    void QueuePointerCancel(int pointer);
    bool IsPressed(const Button& button) const;
    bool IsDragging(const Slider& slider) const;

    // ---- drawing
    // Replaces `out` with this frame's commands in screen pixels. Valid until the UI changes.
    void BuildDrawList(std::vector<UiCommand>& out) const;

private:
    struct PointerState {
        Vec2 position{0.0f};
        Ref<Button> button;
        Ref<Slider> slider;
        bool over = false;  // still over the pressed button
    };
    void VisitTree(GameObject& object, const Frame& frame,
                   const std::function<void(const Element&)>& visit) const;
    void DragSlider(Slider& slider, Vec2 position);
    Behaviour* HoveredControl() const;

    World& world_;
    Vec2 screen_ = kDefaultScreen;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Button>> buttons_;
    std::map<int, PointerState> pointers_;
    std::optional<Vec2> mouse_;
};

}  // namespace hw
