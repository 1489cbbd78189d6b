// SDL events pushed into the real queue come out of Window::PollEvents as our own events.
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderTestSupport.h"

namespace hw {
namespace {

std::vector<InputEvent> Push(Window& window, std::vector<SDL_Event> events) {
    window.PollEvents();  // drop whatever the window produced by itself
    for (SDL_Event& e : events) SDL_PushEvent(&e);
    return window.PollEvents();
}

SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(WindowEvents, KeysArriveByScancodeName) {
    HW_REQUIRE_WINDOW(window);
    struct Case { SDL_Scancode code; Uint32 type; const char* name; InputEventType expect; bool repeat; };
    for (const Case c : {Case{SDL_SCANCODE_W, SDL_KEYDOWN, "W", InputEventType::KeyDown, false},
                         Case{SDL_SCANCODE_SPACE, SDL_KEYUP, "Space", InputEventType::KeyUp, false},
                         Case{SDL_SCANCODE_LEFT, SDL_KEYDOWN, "Left", InputEventType::KeyDown, true},
                         Case{SDL_SCANCODE_ESCAPE, SDL_KEYDOWN, "Escape", InputEventType::KeyDown, false}}) {
        const auto events = Push(*window, {Key(c.type, c.code, c.repeat)});
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].type, c.expect) << c.name;
        EXPECT_EQ(events[0].name, c.name);
        EXPECT_EQ(events[0].repeat, c.repeat) << c.name;
    }
}

TEST(WindowEvents, TouchIsAPointerInWindowPixelsAndItsMouseEchoIsDropped) {
    HW_REQUIRE_WINDOW(window);
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 77;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.25f;
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_LEFT;
    SDL_Event second = down;
    second.tfinger.fingerId = 78;
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = 0;
    mouse.button.button = SDL_BUTTON_RIGHT;
    mouse.button.x = 12;
    mouse.button.y = 34;

    const auto events = Push(*window, {down, echo, second, up, mouse});
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::PointerDown);
    EXPECT_EQ(events[0].pointer, kTouchPointerBase);
    EXPECT_FLOAT_EQ(events[0].position.x, test::kWidth * 0.5f);
    EXPECT_FLOAT_EQ(events[0].position.y, test::kHeight * 0.25f);
    EXPECT_EQ(events[1].pointer, kTouchPointerBase + 1) << "a second finger takes the next slot";
    EXPECT_EQ(events[2].type, InputEventType::PointerUp);
    EXPECT_EQ(events[2].pointer, kTouchPointerBase);
    EXPECT_EQ(events[3].pointer, kMousePointer);
    EXPECT_EQ(events[3].button, MouseButton::Right);
    EXPECT_EQ(events[3].position, glm::vec2(12, 34));
}

TEST(WindowEvents, TextFocusResizeAndQuit) {
    HW_REQUIRE_WINDOW(window);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3\xA9");  // é
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 640;
    resize.window.data2 = 360;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const auto events = Push(*window, {text, focus, resize, quit});
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::Text);
    EXPECT_EQ(events[0].name, "\xC3\xA9");
    EXPECT_EQ(events[1].type, InputEventType::FocusLost);
    EXPECT_EQ(events[2].type, InputEventType::Resize);
    EXPECT_EQ(events[2].size, glm::ivec2(640, 360));
    EXPECT_EQ(events[3].type, InputEventType::Quit);
}

TEST(WindowEvents, RumbleWithoutAGamepadSaysSo) {
    HW_REQUIRE_WINDOW(window);
    if (window->HasGamepad()) GTEST_SKIP() << "a real gamepad is connected";
    EXPECT_FALSE(window->Rumble(0.5f, 0.5f, 100));
}

}  // namespace
}  // namespace hw
