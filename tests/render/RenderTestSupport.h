#pragma once
// Shared by the window tests: one window for the whole test program (SDL and ImGui allow one),
// opened on first use, and helpers to draw a frame and read it back.
#include <gtest/gtest.h>

#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace hw::test {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

// The test window, or nullptr with `why` set; call through HW_REQUIRE_WINDOW.
Window* TestWindow(std::string& why);

// Draws `frame` (viewport forced to the window) plus whatever `ui` adds between BeginFrame and
// EndFrame, and returns the picture.
template <class UiFn>
PixelImage DrawAndCapture(Window& window, Renderer* renderer, RenderFrame frame, UiFn&& ui) {
    window.PollEvents();
    window.BeginFrame();
    if (renderer != nullptr) {
        frame.camera.viewport = window.DrawableSize();
        renderer->Draw(frame);
    }
    ui();
    window.EndFrame();
    PixelImage image = window.Capture();
    window.Present();
    return image;
}

inline PixelImage DrawAndCapture(Window& window, Renderer& renderer, const RenderFrame& frame) {
    return DrawAndCapture(window, &renderer, frame, [] {});
}

// Summed absolute difference of the colour channels.
inline int ColourDistance(Rgba8 a, Rgba8 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

inline Rgba8 ToRgba8(glm::vec3 c) {
    return {static_cast<std::uint8_t>(c.r * 255.0f + 0.5f), static_cast<std::uint8_t>(c.g * 255.0f + 0.5f),
            static_cast<std::uint8_t>(c.b * 255.0f + 0.5f), 255};
}

}  // namespace hw::test

#define HW_REQUIRE_WINDOW(var)                          \
    std::string hwWhy_;                                 \
    ::hw::Window* var = ::hw::test::TestWindow(hwWhy_); \
    if (var == nullptr) GTEST_SKIP() << hwWhy_
