#pragma once
// Window input as plain values, one struct for every kind, so the input layer can queue and
// replay them without SDL.
#include <string>

#include <glm/glm.hpp>

namespace hw {

enum class InputEventType {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerUp,
    PointerMove,
    Wheel,
    Text,
    FocusLost,
    FocusGained,
    Resize,
    Quit,
    GamepadAdded,
    GamepadRemoved,
    GamepadAxis,
    GamepadButtonDown,
    GamepadButtonUp,
    GamepadGyro,
};

// The mouse is pointer 0 (buttons below); fingers are kTouchPointerBase + finger slot.
inline constexpr int kMousePointer = 0;
inline constexpr int kTouchPointerBase = 100;

enum class MouseButton { None, Left, Middle, Right };

struct InputEvent {
    InputEventType type = InputEventType::Quit;
    // Keys: the scancode's name as the keyboard layout-independent position ("W", "Space",
    // "Left", "Escape", "Return", "Left Shift"). Gamepad: the button or axis name ("a", "b",
    // "start", "leftx", "lefty", "righttrigger"). Text: the typed UTF-8 text.
    std::string name;
    bool repeat = false;  // key held down and repeating

    int pointer = kMousePointer;
    MouseButton button = MouseButton::None;
    glm::vec2 position{0.0f};  // window pixels, origin top-left
    glm::vec2 delta{0.0f};     // move: pixels since the last move; wheel: scroll steps

    glm::ivec2 size{0};  // Resize: the new window size in pixels

    int gamepad = -1;    // SDL joystick instance id
    float value = 0.0f;  // axis -1..1 (triggers 0..1)
    glm::vec3 gyro{0.0f};  // radians per second around x, y, z
};

}  // namespace hw
