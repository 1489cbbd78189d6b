#pragma once
// The game window: SDL2 window with an OpenGL 3.3 core context, Dear ImGui set up on it with
// the interface fonts, input as our own InputEvent list, gamepads with rumble, clipboard and
// screenshots. One Window at a time (ImGui's context is process-wide). Main thread only.
//
// A frame:  PollEvents() → BeginFrame() → Renderer::Draw / UiPainter::Paint → EndFrame()
//           → [Capture() / SaveScreenshot()] → Present().
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/InputEvent.h"
#include "platform/render/PixelImage.h"

struct ImFont;

namespace hw {

struct WindowDef {
    std::string title = "Haulway";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;    // refused by some drivers (llvmpipe under Xvfb): then runs unsynced
    int msaaSamples = 4;  // 0 for none; falls back to none when the driver refuses
    bool hidden = false;
};

class Window {
public:
    // nullptr when there is no display or no OpenGL 3.3; `error` (when given) says why.
    static std::unique_ptr<Window> Open(const WindowDef& def, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Everything that happened since the last call. Valid until the next PollEvents().
    const std::vector<InputEvent>& PollEvents();

    // Starts the ImGui frame; UiPainter and the overlay draw between this and EndFrame().
    void BeginFrame();
    // Draws the ImGui lists over what the renderer drew.
    void EndFrame();
    // The finished picture, read back from the frame not yet presented (call between
    // EndFrame() and Present()). Rows top-down.
    PixelImage Capture() const;
    bool SaveScreenshot(const std::string& path) const;
    void Present();

    // Window pixels; the same as the drawable (no high-DPI scaling is asked for).
    glm::ivec2 Size() const;
    glm::ivec2 DrawableSize() const;
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    void SetTitle(const std::string& title);

    void SetClipboardText(const std::string& text);
    std::string ClipboardText() const;

    bool HasGamepad() const;
    // Rumbles the most recently connected gamepad; strengths 0..1. False when there is none
    // or it cannot rumble.
    bool Rumble(float low, float high, int milliseconds);
    // Rumbles the gamepad `gamepad` (the id its events carry); false when it is not connected.
    bool Rumble(int gamepad, float low, float high, int milliseconds);

    // The interface font closest to `pixels` (loaded at 14, 18, 24, 32, 48 and 64 px, regular
    // and bold; the painter scales to the exact size). Valid for the window's life.
    ImFont* Font(float pixels, bool bold) const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace hw
