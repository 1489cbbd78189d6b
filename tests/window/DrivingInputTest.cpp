// The window's driving input without a window: the on-screen widgets under pointers, the
// keyboard and gamepad mappings, the gyroscope tilt, the knock rumble, and DrivingControl
// mixing sources into the truck of the real sandbox map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/DrivingControl.h"
#include "app/DrivingFrontEnd.h"
#include "app/Session.h"
#include "app/TouchControls.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {
namespace {

using W = TouchControls::Widget;
constexpr Vec2 kScreen{1280, 720};

TouchControls Laid(int scheme) {
    TouchControls t;
    t.Layout(kScreen, scheme);
    return t;
}

// Two fingers at once: one on the gas, one steering; a steering finger that slides from the
// left arrow onto the right one turns the other way; letting go stops everything.
TEST(TouchControls, ButtonsTakeSeveralFingersAndFollowASlidingOne) {
    TouchControls t = Laid(ControlScheme::kTouchButtons);
    EXPECT_FALSE(t.PointerDown(100, {640, 300})) << "the middle of the screen is no widget";
    ASSERT_TRUE(t.PointerDown(100, t.CentreOf(W::Gas)));
    ASSERT_TRUE(t.PointerDown(101, t.CentreOf(W::Left)));
    VehicleInput in = t.state().Map(ControlScheme::kTouchButtons);
    EXPECT_EQ(in.throttle, 1.0f);
    EXPECT_EQ(in.steer, -1.0f);
    EXPECT_TRUE(t.PointerMove(101, t.CentreOf(W::Right)));
    in = t.state().Map(ControlScheme::kTouchButtons);
    EXPECT_EQ(in.steer, 1.0f);
    EXPECT_EQ(in.throttle, 1.0f);
    EXPECT_TRUE(t.PointerUp(100, t.CentreOf(W::Gas)));
    EXPECT_TRUE(t.PointerUp(101, t.CentreOf(W::Right)));
    EXPECT_FALSE(t.PointerUp(101, {0, 0})) << "already up";
    EXPECT_EQ(t.state().Map(ControlScheme::kTouchButtons), VehicleInput{});
    ASSERT_TRUE(t.PointerDown(0, t.CentreOf(W::Brake)));
    EXPECT_EQ(t.state().Map(ControlScheme::kTouchButtons).throttle, -1.0f) << "brake, then reverse";
    ASSERT_TRUE(t.PointerDown(1, t.CentreOf(W::Handbrake)));
    EXPECT_TRUE(t.state().Map(ControlScheme::kTouchButtons).handbrake);
}

// Dragging round the wheel's centre turns it by the angle swept (clockwise is right), up to its
// lock; let go, it springs back to the centre.
TEST(TouchControls, WheelTurnsWithTheDragAndSpringsBack) {
    TouchControls t = Laid(ControlScheme::kSteeringWheel);
    const Vec2 c = t.CentreOf(W::Wheel);
    ASSERT_GT(c.x, 0);
    const float r = 100;
    ASSERT_TRUE(t.PointerDown(100, c + Vec2(0, -r)));  // top of the wheel
    EXPECT_TRUE(t.state().wheel.held);
    for (int deg = 10; deg <= 90; deg += 10) {
        const float a = (deg - 90) * 3.14159265f / 180.0f;
        t.PointerMove(100, c + r * Vec2(std::cos(a), std::sin(a)));
    }
    EXPECT_NEAR(t.state().wheel.angle, 90.0f, 0.5f);
    EXPECT_NEAR(t.state().Map(ControlScheme::kSteeringWheel).steer, 90.0f / 270.0f, 0.01f);
    t.Update(1.0f);
    EXPECT_NEAR(t.state().wheel.angle, 90.0f, 0.5f) << "held: no spring";
    // Four more quarter turns clockwise: stops at the lock.
    for (int deg = 100; deg <= 450; deg += 10) {
        const float a = (deg - 90) * 3.14159265f / 180.0f;
        t.PointerMove(100, c + r * Vec2(std::cos(a), std::sin(a)));
    }
    EXPECT_FLOAT_EQ(t.state().wheel.angle, 270.0f);
    EXPECT_EQ(t.state().Map(ControlScheme::kSteeringWheel).steer, 1.0f);
    t.PointerUp(100, c);
    t.Update(0.25f);
    EXPECT_NEAR(t.state().wheel.angle, 135.0f, 0.5f);
    t.Update(1.0f);
    EXPECT_EQ(t.state().wheel.angle, 0.0f);
}

TEST(TouchControls, JoystickFollowsThePointerWithinItsBase) {
    TouchControls t = Laid(ControlScheme::kJoystick);
    const Vec2 c = t.CentreOf(W::Stick);
    EXPECT_LT(t.CentreOf(W::Gas).x, 0) << "the joystick's stick drives: no pedals";
    struct Case {
        Vec2 offset;
        float throttle, steer;
    };
    for (const Case k : {Case{{0, -130}, 1, 0}, Case{{0, 130}, -1, 0}, Case{{130, 0}, 0, 1}, Case{{-400, 0}, 0, -1}}) {
        ASSERT_TRUE(t.PointerDown(7, c + Vec2(0, 1)));
        t.PointerMove(7, c + k.offset);
        const VehicleInput in = t.state().Map(ControlScheme::kJoystick);
        EXPECT_NEAR(in.throttle, k.throttle, 1e-4f) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(in.steer, k.steer, 1e-4f) << k.offset.x << "," << k.offset.y;
        EXPECT_LE(glm::length(t.state().joystick.stick), 1.0f + 1e-5f);
        t.PointerUp(7, c);
        EXPECT_EQ(t.state().joystick.stick, Vec2(0));
    }
}

TEST(TouchControls, ASchemeChangeLetsGoOfEverything) {
    TouchControls t = Laid(ControlScheme::kTouchButtons);
    ASSERT_TRUE(t.PointerDown(100, t.CentreOf(W::Gas)));
    t.Layout(kScreen, ControlScheme::kTouchButtons);  // a resize of the same scheme keeps it
    EXPECT_TRUE(t.Owns(100));
    t.Layout(kScreen, ControlScheme::kTilt);
    EXPECT_FALSE(t.Owns(100));
    EXPECT_FALSE(t.state().buttons.gas);
    t.SetTilt(0.5f);
    EXPECT_NEAR(t.state().Map(ControlScheme::kTilt).steer, (0.5f - 0.05f) / 0.95f, 1e-4f);
    EXPECT_EQ(t.WidgetAt(t.CentreOf(W::Gas)), W::Gas) << "the tilt scheme keeps its pedals";
}

// Every scheme has the nitro button, clear of the others, and holding it asks for the boost.
TEST(TouchControls, EverySchemeHasANitroButton) {
    for (int scheme = 0; scheme < ControlScheme::kCount; ++scheme) {
        SCOPED_TRACE(scheme);
        TouchControls t = Laid(scheme);
        const Vec2 c = t.CentreOf(W::Nitro);
        ASSERT_GE(c.x, 0.0f);
        EXPECT_EQ(t.WidgetAt(c), W::Nitro);
        EXPECT_GT(c.x, kScreen.x / 2) << "the right hand's side";
        ASSERT_TRUE(t.PointerDown(3, c));
        EXPECT_TRUE(t.state().Map(scheme).nitro);
        t.PointerUp(3, c);
        EXPECT_FALSE(t.state().Map(scheme).nitro);
    }
}

InputEvent Key(const char* name, bool down, bool repeat = false) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.name = name;
    e.repeat = repeat;
    return e;
}

TEST(DeviceDriving, KeyboardTable) {
    struct Case {
        std::vector<const char*> keys;
        VehicleInput want;
    };
    const Case cases[] = {
        {{}, {}},
        {{"W"}, {1, 0, 0, false}},
        {{"Up", "D"}, {1, 0, 1, false}},
        {{"S", "Left"}, {-1, 0, -1, false}},
        {{"W", "S"}, {0, 0, 0, false}},
        {{"A", "Right", "Space"}, {0, 0, 0, true}},
        {{"W", "Left Shift"}, {1, 0, 0, false, true}},
        {{"W", "G"}, {1, 0, 0, false, false, true}},
    };
    for (const Case& c : cases) {
        KeyboardDriving k;
        for (const char* key : c.keys) k.Handle(Key(key, true));
        EXPECT_EQ(k.Read(), c.want) << c.keys.size();
        for (const char* key : c.keys) k.Handle(Key(key, false));
        EXPECT_EQ(k.Read(), VehicleInput{});
    }
    KeyboardDriving k;
    k.Handle(Key("W", true));
    k.Handle(Key("W", true, true));
    k.Handle(Key("W", false));
    EXPECT_EQ(k.Read().throttle, 0.0f) << "a repeat is not a second press";
}

TEST(DeviceDriving, GamepadStickAndTriggers) {
    auto axis = [](const char* name, float v) {
        InputEvent e;
        e.type = InputEventType::GamepadAxis;
        e.name = name;
        e.value = v;
        return e;
    };
    GamepadDriving g;
    g.Handle(axis("leftx", 0.1f));  // inside the dead zone
    g.Handle(axis("righttrigger", 1.0f));
    EXPECT_EQ(g.Read(), (VehicleInput{1, 0, 0, false}));
    g.Handle(axis("leftx", -1.0f));
    g.Handle(axis("lefttrigger", 1.0f));
    EXPECT_EQ(g.Read(), (VehicleInput{0, 0, -1, false})) << "both triggers cancel";
    g.Handle(axis("righttrigger", 0.0f));
    g.Handle(axis("leftx", 0.575f));
    const VehicleInput in = g.Read();
    EXPECT_EQ(in.throttle, -1.0f);
    EXPECT_NEAR(in.steer, 0.5f, 1e-4f);
    InputEvent a;
    a.type = InputEventType::GamepadButtonDown;
    a.name = "a";
    g.Handle(a);
    EXPECT_TRUE(g.Read().handbrake);
    EXPECT_FALSE(g.Read().nitro);
    a.name = "x";
    g.Handle(a);
    EXPECT_TRUE(g.Read().nitro);
    EXPECT_FALSE(g.Read().horn);
    InputEvent stick;
    stick.type = InputEventType::GamepadButtonDown;
    stick.name = "leftstick";
    g.Handle(stick);
    EXPECT_TRUE(g.Read().horn);
}

TEST(DeviceDriving, GyroTiltSumsTheTurnAndLeaksBack) {
    GyroTilt g;
    EXPECT_FALSE(g.seen());
    g.SetRate(-0.6f);  // clockwise, as a wheel turned right
    for (int i = 0; i < 30; ++i) g.Update(1.0f / 60.0f);
    EXPECT_TRUE(g.seen());
    EXPECT_NEAR(g.tilt(), 0.5f, 0.02f);
    g.SetRate(0);
    for (int i = 0; i < 600; ++i) g.Update(1.0f / 60.0f);
    EXPECT_LT(g.tilt(), 0.5f * 0.4f) << "held still, it drifts back towards level";
    EXPECT_GT(g.tilt(), 0.0f);
}

TEST(DeviceDriving, RumbleOnAKnockNotOnBraking) {
    CollisionRumble r;
    float v = 25;
    int rumbles = 0;
    for (int i = 0; i < 180 && v > 0; ++i, v -= 8.0f / 60.0f)  // hard braking: 8 m/s²
        rumbles += r.Update({0, 0, v}, 1.0f / 60.0f) > 0;
    EXPECT_EQ(rumbles, 0);
    r.Reset();
    EXPECT_EQ(r.Update({0, 0, 20}, 1.0f / 60.0f), 0.0f) << "the first reading is no change";
    const float knock = r.Update({0, 0, 8}, 1.0f / 60.0f);  // 12 m/s gone in one frame
    EXPECT_GT(knock, 0.9f);
    EXPECT_EQ(r.Update({0, 0, -2}, 1.0f / 60.0f), 0.0f) << "within the cooldown";
    for (int i = 0; i < 30; ++i) r.Update({0, 0, -2}, 1.0f / 60.0f);
    EXPECT_GT(r.Update({0, 0, 4}, 1.0f / 60.0f), 0.0f);
}

// DrivingControl on the real sandbox: the map loads with its truck and coupled trolley; the
// script's source drives; a keyboard press after it takes over the axes it moves only; the
// autopilot brings the truck to a point.
class SandboxDriving : public ::testing::Test {
protected:
    SandboxDriving() {
        Log::SetEcho(false);
        RegisterAllTypes();
        world.SetSceneSource(&scenes);
        EXPECT_TRUE(world.LoadScene("Sandbox"));
        world.StepFrames(10);
    }
    ~SandboxDriving() override { Log::SetEcho(true); }
    SceneLibrary scenes;
    World world{std::make_unique<ManualClock>(1.0 / 60.0)};
};

TEST_F(SandboxDriving, SourcesMixIntoTheTruck) {
    PlayerVehicle* truck = PlayerVehicle::Active();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->gameObject().tag, "Player");
    GameObject* trolley = world.Find("Trolley");
    ASSERT_NE(trolley, nullptr);
    EXPECT_TRUE(trolley->GetComponent<TrailerHitch>()->isAttached());

    DrivingControl& d = DrivingControl::Of(world);
    d.SetScriptControl(DrivingControl::Control::Throttle, 1);
    d.SetScriptControl(DrivingControl::Control::Brake, 7);  // clamped
    EXPECT_EQ(d.scriptInput().brake, 1.0f);
    d.SetScriptControl(DrivingControl::Control::Brake, 0);
    world.StepFrames(60);
    EXPECT_EQ(truck->input().throttle, 1.0f);
    EXPECT_GT(truck->forwardSpeed(), 3.0f);

    // As the window does each frame: report the devices, apply, step.
    auto frame = [&] {
        ASSERT_TRUE(d.Apply());
        world.StepFrames(1);
    };
    d.Report(InputSource::Keyboard, {0, 0, 1, false});  // the player steers; the script still drives
    frame();
    EXPECT_EQ(truck->input(), (VehicleInput{1, 0, 1, false}));
    d.Report(InputSource::Keyboard, {-1, 0, 1, false});  // and now brakes
    frame();
    EXPECT_EQ(truck->input().throttle, -1.0f);
    d.ReleaseScriptControls();  // a newer move on the script's side wins the throttle back
    frame();
    EXPECT_EQ(truck->input().throttle, 0.0f);
    EXPECT_EQ(truck->input().steer, 1.0f);
}

TEST_F(SandboxDriving, AutopilotArrivesAndStops) {
    DrivingControl& d = DrivingControl::Of(world);
    d.DriveAlong({{0, 40}}, 30);
    int frames = 0;
    while (!(d.AutopilotArrived() && PlayerVehicle::Active()->speedKmh() < 2) && frames < 60 * 40) {
        world.Step();
        ++frames;
    }
    const Vec3 p = PlayerVehicle::Active()->transform().position();
    EXPECT_LT(glm::length(Vec2(p.x, p.z) - Vec2(0, 40)), 4.0f);
    EXPECT_LT(frames, 60 * 40);
    d.StopAutopilot();
    EXPECT_FALSE(d.AutopilotRunning());
}

// The window's driving front end on the sandbox, fed events as the window would: keys drive,
// C cycles the schemes, H uncouples and couples again; a press on the HUD's button goes to the
// interface, a press on the gas pedal to the on-screen controls.
TEST_F(SandboxDriving, FrontEndRoutesKeysAndPointers) {
    DrivingFrontEnd front;
    UiSystem& ui = UiSystem::Of(world);
    auto frame = [&] {
        front.BeforeStep(world, kScreen, 1.0f / 60.0f, nullptr);
        world.Step();
    };
    frame();
    PlayerVehicle& truck = *PlayerVehicle::Active();
    EXPECT_FALSE(front.Handle(Key("W", true), world, ui)) << "driving keys pass on to the window";
    frame();
    EXPECT_EQ(truck.input().throttle, 1.0f);
    front.Handle(Key("W", false), world, ui);
    frame();
    EXPECT_EQ(truck.input().throttle, 0.0f);

    ASSERT_TRUE(ControlScheme::Set(ControlScheme::kTouchButtons));
    EXPECT_TRUE(front.Handle(Key("C", true), world, ui));
    EXPECT_EQ(ControlScheme::Active(), ControlScheme::kTilt);
    for (int i = 0; i < 3; ++i) front.Handle(Key("C", true), world, ui);
    EXPECT_EQ(ControlScheme::Active(), ControlScheme::kTouchButtons) << "wraps after the joystick";
    frame();

    GameObject& trolley = *world.Find("Trolley");
    EXPECT_TRUE(front.Handle(Key("H", true), world, ui));
    EXPECT_FALSE(trolley.GetComponent<TrailerHitch>()->isAttached());
    EXPECT_TRUE(front.Handle(Key("H", true), world, ui));
    EXPECT_TRUE(trolley.GetComponent<TrailerHitch>()->isAttached()) << "the drawbar is still at the tow bar";

    InputEvent down;
    down.type = InputEventType::PointerDown;
    down.pointer = kTouchPointerBase;
    down.position = front.touch().CentreOf(W::Gas);
    EXPECT_TRUE(front.Handle(down, world, ui));
    frame();
    EXPECT_EQ(truck.input().throttle, 1.0f);
    InputEvent up = down;
    up.type = InputEventType::PointerUp;
    EXPECT_TRUE(front.Handle(up, world, ui));
    frame();
    EXPECT_EQ(truck.input().throttle, 0.0f);

    const auto uncouple = ui.ScreenRect(*world.Find("Canvas/Uncouple"));
    ASSERT_TRUE(uncouple.has_value());
    down.position = {uncouple->x + uncouple->w / 2, uncouple->y + uncouple->h / 2};
    EXPECT_FALSE(front.Handle(down, world, ui)) << "the HUD button is the interface's";
}

// Two pads, each with its own state: the one holding the throttle keeps the truck going when
// the other is unplugged (a trigger held still sends no new event), and a knock rumbles the pad
// that drives, not the one connected last.
TEST_F(SandboxDriving, TwoGamepadsKeepTheirOwnStateAndTheDriverGetsTheRumble) {
    DrivingFrontEnd front;
    UiSystem& ui = UiSystem::Of(world);
    auto pad = [](InputEventType type, int id, const char* name = "", float value = 0) {
        InputEvent e;
        e.type = type;
        e.gamepad = id;
        e.name = name;
        e.value = value;
        return e;
    };
    std::vector<int> rumbled;
    auto frame = [&] {
        front.BeforeStep(world, kScreen, 1.0f / 60.0f, [&](int id, float) { rumbled.push_back(id); });
        world.Step();
    };
    PlayerVehicle& truck = *PlayerVehicle::Active();
    front.Handle(pad(InputEventType::GamepadAdded, 3), world, ui);
    front.Handle(pad(InputEventType::GamepadAdded, 7), world, ui);
    front.Handle(pad(InputEventType::GamepadAxis, 3, "righttrigger", 1.0f), world, ui);
    front.Handle(pad(InputEventType::GamepadAxis, 7, "leftx", -1.0f), world, ui);
    front.Handle(pad(InputEventType::GamepadAxis, 7, "leftx", 0.0f), world, ui);
    frame();
    EXPECT_EQ(truck.input().throttle, 1.0f) << "pad 7 at rest does not cancel pad 3's trigger";

    front.Handle(pad(InputEventType::GamepadRemoved, 7), world, ui);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(truck.input().throttle, 1.0f) << "unplugging pad 7 leaves pad 3's held trigger";

    // A hard knock: the truck's speed changes by far more than braking can within a frame.
    Rigidbody& body = *truck.body();
    body.SetVelocity(body.velocity() + Vec3(0, 0, 12));
    frame();
    ASSERT_FALSE(rumbled.empty()) << "no knock was felt";
    EXPECT_EQ(rumbled.back(), 3);

    front.Handle(pad(InputEventType::GamepadRemoved, 3), world, ui);
    frame();
    EXPECT_EQ(truck.input().throttle, 0.0f) << "with the last pad gone, nothing holds the throttle";
}

// H with no trailer near the tow bar tells the player on screen (a notice), not only the log.
TEST_F(SandboxDriving, CouplingWithNoTrailerInReachIsANotice) {
    DrivingFrontEnd front;
    UiSystem& ui = UiSystem::Of(world);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            front.BeforeStep(world, kScreen, 1.0f / 60.0f, nullptr);
            world.Step();
        }
    };
    frames(1);
    std::size_t seen = 0;
    Log::NoticesSince(seen);
    GameObject& trolley = *world.Find("Trolley");
    front.Handle(Key("H", true), world, ui);
    ASSERT_FALSE(trolley.GetComponent<TrailerHitch>()->isAttached());
    EXPECT_TRUE(Log::NoticesSince(seen).empty()) << "uncoupling is no notice";
    front.Handle(Key("W", true), world, ui);
    frames(150);
    front.Handle(Key("W", false), world, ui);
    front.Handle(Key("H", true), world, ui);
    EXPECT_FALSE(trolley.GetComponent<TrailerHitch>()->isAttached());
    const std::vector<std::string> notices = Log::NoticesSince(seen);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("No trailer within reach"), std::string::npos) << notices[0];
}

}  // namespace
}  // namespace hw
