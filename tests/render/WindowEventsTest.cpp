// SDL events pushed into the real queue come out of Window::PollEvents as our own events.
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderTestSupport.h"

namespace hw {
namespace {

// Puts hand-made SDL events into SDL's queue and checks what Window::PollEvents turns them into:
// keys, touch, mouse, text, window changes and gamepads. Push empties the queue first, because it
// is shared by the whole process and leftover events would upset the exact counts, then pushes its
// events and returns what one poll gives. The gamepad test polls directly instead, as its events
// come from virtual devices that SDL itself reports.
std::vector<InputEvent> Push(Window& window, std::vector<SDL_Event> events) {
    window.PollEvents();  // drop whatever the window produced by itself
    for (SDL_Event& e : events) SDL_PushEvent(&e);
    return window.PollEvents();
}

// Sets the scancode only and leaves the keycode at zero, so a name in the result can only stem
// from the key's physical position.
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
    // The Left case is a held key: the repeat must still arrive as KeyDown, with its flag set, and
    // not be swallowed.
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
    // SDL gives finger positions as fractions of the window, from 0 to 1, whereas its mouse
    // positions are in pixels.
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.25f;
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks mouse events it makes out of touches with this id. Letting them through would
    // report one tap twice.
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_LEFT;
    // A second finger goes down while the first is still held, so the two need different pointers.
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
    // Five events go in and four come out, as the mouse echo is gone.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::PointerDown);
    // Pointers are numbered by slot and not by SDL's finger id, so finger 77 becomes the first
    // touch pointer.
    EXPECT_EQ(events[0].pointer, kTouchPointerBase);
    EXPECT_FLOAT_EQ(events[0].position.x, test::kWidth * 0.5f);
    EXPECT_FLOAT_EQ(events[0].position.y, test::kHeight * 0.25f);
    EXPECT_EQ(events[1].pointer, kTouchPointerBase + 1) << "a second finger takes the next slot";
    EXPECT_EQ(events[2].type, InputEventType::PointerUp);
    // The lifted finger must report the pointer it got when it went down, although another finger
    // has arrived since.
    EXPECT_EQ(events[2].pointer, kTouchPointerBase);
    EXPECT_EQ(events[3].pointer, kMousePointer);
    EXPECT_EQ(events[3].button, MouseButton::Right);
    EXPECT_EQ(events[3].position, glm::vec2(12, 34));
}

TEST(WindowEvents, TextFocusResizeAndQuit) {
    HW_REQUIRE_WINDOW(window);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One character in two UTF-8 bytes, which shows that text passes through whole and is not cut
    // into bytes.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3\xA9");  // é
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For this event SDL carries the new width in data1 and the new height in data2.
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
    // The size must come from the event itself, since pushing it did not resize the real window.
    EXPECT_EQ(events[2].size, glm::ivec2(640, 360));
    EXPECT_EQ(events[3].type, InputEventType::Quit);
}

TEST(WindowEvents, RumbleWithoutAGamepadSaysSo) {
    HW_REQUIRE_WINDOW(window);
    // With a real pad connected the call could succeed, so the test would prove nothing.
    if (window->HasGamepad()) GTEST_SKIP() << "a real gamepad is connected";
    EXPECT_FALSE(window->Rumble(0.5f, 0.5f, 100));
}

// Two of SDL's virtual pads: each arrives with its own id, a rumble reaches the pad it names,
// and unplugging one leaves the other connected and rumbling.
struct VirtualPad {
    int rumbles = 0;
    // SDL calls this through a plain function pointer and hands back the userdata as `self`, which
    // leads to the right pad's counter. Returning 0 tells SDL that the rumble worked.
    static int Rumble(void* self, Uint16, Uint16) {
        ++static_cast<VirtualPad*>(self)->rumbles;
        return 0;
    }
};

TEST(WindowEvents, EachGamepadHasItsIdAndItsOwnRumble) {
    HW_REQUIRE_WINDOW(window);
    if (window->HasGamepad()) GTEST_SKIP() << "a real gamepad is connected";
    // SDL keeps pointers to these pads for its callbacks, so they must live until both devices are
    // detached.
    VirtualPad pads[2];
    int devices[2];
    for (int i = 0; i < 2; ++i) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = i == 0 ? "Left pad" : "Right pad";
        desc.userdata = &pads[i];
        desc.Rumble = &VirtualPad::Rumble;
        devices[i] = SDL_JoystickAttachVirtualEx(&desc);
        if (devices[i] < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    }
    std::vector<int> ids;
    // The pads may turn up in different polls, so it polls up to 50 times and stops once both are
    // seen.
    for (int tries = 0; tries < 50 && ids.size() < 2; ++tries)
        for (const InputEvent& e : window->PollEvents())
            if (e.type == InputEventType::GamepadAdded) ids.push_back(e.gamepad);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    // The pads may be announced in either order. SDL's instance id for the first device tells
    // which reported id is the left pad.
    const int left = SDL_JoystickGetDeviceInstanceID(devices[0]) == ids[0] ? ids[0] : ids[1];
    const int right = left == ids[0] ? ids[1] : ids[0];

    EXPECT_TRUE(window->Rumble(left, 0.5f, 0.5f, 100));
    EXPECT_EQ(pads[0].rumbles, 1);
    EXPECT_EQ(pads[1].rumbles, 0) << "the right pad was connected last, yet the left one was asked";

    // Detaches the later device first: SDL's device indices close up after a removal, so
    // devices[0] stays valid for the end of the test.
    ASSERT_EQ(SDL_JoystickDetachVirtual(devices[1]), 0) << SDL_GetError();
    bool removed = false;
    for (int tries = 0; tries < 50 && !removed; ++tries)
        for (const InputEvent& e : window->PollEvents())
            if (e.type == InputEventType::GamepadRemoved) {
                EXPECT_EQ(e.gamepad, right);
                removed = true;
            }
    EXPECT_TRUE(removed);
    EXPECT_FALSE(window->Rumble(right, 0.5f, 0.5f, 100)) << "gone";
    EXPECT_TRUE(window->Rumble(left, 0.8f, 0.8f, 100));  // new strengths: SDL passes on a change only
    EXPECT_EQ(pads[0].rumbles, 2);
    EXPECT_TRUE(window->HasGamepad());
    // Takes the left pad away as well and polls once more, so no virtual pad stays behind for
    // later tests.
    SDL_JoystickDetachVirtual(devices[0]);
    window->PollEvents();
}

}  // namespace
}  // namespace hw
