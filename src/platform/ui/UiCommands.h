#pragma once
// The interface as a list of draw commands in screen pixels (origin top-left, y down), painted
// in order by UiPainter. The UI model fills these from its widgets each frame.
//
// Adding a command: a struct here, an entry in UiCommand, a Paint overload in UiPainter.cpp.
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace hw {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// How a button, slider or image reacts to the pointer; tints the colour it is drawn with.
enum class UiState { Normal, Hovered, Pressed, Disabled };

struct UiFillRect {
    UiRect rect;
    Color colour = Color::White();
    float rounding = 0.0f;  // corner radius in pixels
    float outline = 0.0f;   // >0: only an outline this thick
};

enum class UiFill { None, Horizontal, Vertical, Radial };

struct UiImage {
    UiRect rect;
    std::string sprite;  // empty: a plain rectangle of `colour`
    Color colour = Color::White();  // multiplies the sprite
    UiFill fill = UiFill::None;
    float fillAmount = 1.0f;  // 0..1
    // Horizontal: false fills from the left, true from the right. Vertical: false from the
    // bottom, true from the top. Radial: false clockwise from the top, true anticlockwise.
    bool fillReversed = false;
    bool preserveAspect = false;  // fit the sprite inside the rect, centred
    UiState state = UiState::Normal;
    float rotationDegrees = 0.0f;  // about the rect centre, clockwise (not with fills)
};

enum class UiAlign { Start, Centre, End };

struct UiText {
    UiRect rect;
    std::string text;  // UTF-8; '\n' breaks lines
    float size = 24.0f;  // pixels
    Color colour = Color::White();
    bool bold = false;
    UiAlign horizontal = UiAlign::Centre;
    UiAlign vertical = UiAlign::Centre;
    bool wrap = false;  // break at words to stay inside the rect's width
    Color shadow = {0, 0, 0, 0};  // alpha > 0: a drop shadow one pixel per 16 px of size
};

struct UiSlider {
    UiRect rect;  // the whole control; the track runs along its width
    float value = 0.0f;  // 0..1
    Color track = {0.15f, 0.15f, 0.18f, 0.9f};
    Color fill = {0.98f, 0.70f, 0.12f, 1.0f};
    Color knob = Color::White();
    std::string knobSprite = "circle";
    UiState state = UiState::Normal;
};

// An anti-aliased line through `points` (closed: back to the first point), `thickness` pixels
// wide, with mitred joins.
struct UiPolyline {
    std::vector<Vec2> points;
    Color colour = Color::White();
    float thickness = 1.0f;
    bool closed = false;
};

// Everything drawn after a PushClip is cut to its rect (intersected with the enclosing clip)
// until the matching PopClip.
struct UiPushClip {
    UiRect rect;
};
struct UiPopClip {};

using UiCommand = std::variant<UiFillRect, UiImage, UiText, UiSlider, UiPolyline, UiPushClip, UiPopClip>;

}  // namespace hw
