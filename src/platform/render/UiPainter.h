#pragma once
// Paints UiCommands through Dear ImGui's background draw list, under any ImGui window (the
// stats overlay stays on top). Call Paint between Window::BeginFrame and Window::EndFrame.
#include <span>

#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UiCommands.h"

namespace hw {

class Window;

class UiPainter {
public:
    // Both must outlive the painter.
    UiPainter(Window& window, SpriteLibrary& sprites);

    // Draws the commands in order. Unknown sprites are drawn as plain rects of their colour
    // (and logged once by the library); an unmatched PopClip is ignored.
    void Paint(std::span<const UiCommand> commands);

    // The size `text` takes at `size` pixels, unwrapped (for layout).
    struct Extent {
        float w = 0, h = 0;
    };
    Extent MeasureText(const std::string& text, float size, bool bold) const;

private:
    Window& window_;
    SpriteLibrary& sprites_;
};

// The tint a state puts on a colour: pressed darker, disabled greyed and faded, hovered a touch
// lighter. Shared so widgets drawn any other way look the same.
Color TintForState(Color c, UiState state);

// Where a wrapped line of [lineStart, lineEnd) ends, given the break the font chose (`stop`): a
// break inside a number ("1,|000", "2.|5") moves back to the space before the number, so figures
// are never split over two lines; with no space before it on the line, the font's break stays.
const char* KeepNumbersWhole(const char* lineStart, const char* stop, const char* lineEnd);

}  // namespace hw
