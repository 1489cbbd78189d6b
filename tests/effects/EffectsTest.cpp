// The presentation effects and scene utility behaviours on objects made in code: what each does
// over game and real time, and what stands still while the time scale is 0.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CameraAnimation.h"
#include "effects/ChangeImageColor.h"
#include "effects/EffectsTypes.h"
#include "effects/FlickerEffect.h"
#include "effects/TestCompression.h"
#include "effects/sizedemo.h"
#include "platform/scene/SceneLibrary.h"
#include "support/TempDir.h"
#include "effects/GeneralScript.h"
#include "effects/HeadLightsOnOff.h"
#include "effects/HideNearCamera.h"
#include "effects/KillMe.h"
#include "effects/SplineAnimationHandler.h"
#include "effects/Static_Batching.h"
#include "effects/TruckLamps.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/VehicleTypes.h"

namespace hw {

// The scene sets these private fields; the test sets them the same way.
struct GeneralScriptProbe {
    // Each accessor returns a reference, so a test writes a wait or adds a binding straight into
    // the component; the field names must match the component's exactly, spelling included.
    static SceneEvent& Enable(GeneralScript& g) { return g.OnEnableEvent; }
    static SceneEvent& Disable(GeneralScript& g) { return g.OnDisbaleEvent; }
    static float& EnableWait(GeneralScript& g) { return g.enableEventWait; }
    static float& DisableWait(GeneralScript& g) { return g.disablEventWait; }
};

namespace {

// A power of two, so the frame time is exact in binary and sums of it do not drift: 128 steps at
// time scale 1 give exactly 2.0 s.
constexpr double kDt = 1.0 / 64.0;

// The `world` member is built before the constructor body runs, so types are registered after the
// world exists but before a test body adds components or loads a scene. Clearing the log keeps
// `Log::Contains` from matching lines of an earlier test.
class Effects : public ::testing::Test {
protected:
    Effects() {
        Log::SetEcho(false);
        Log::Clear();
        RegisterUiTypes();
        RegisterGraphicsTypes();
        RegisterVehicleTypes();
        RegisterEffectsTypes();
    }
    // Runs frames until `seconds` of game time have passed.
    void RunGame(double seconds) {
        // Rounds up to whole frames: from 0, 2.9 s is 185.6 frames, so it stops after 186, at
        // 2.90625 s. The small tolerance in the loop saves an extra frame when the sum lands on
        // the end. Game time must be moving: at time scale 0 the loop would never end, which is
        // why the paused tests call `StepFrames`.
        const double end = Time::time() + seconds;
        while (Time::time() < end - 1e-9) world.Step();
    }
    // Each step advances real time by `kDt`, whatever the speed of the machine, so the waits below
    // can be checked to within a few frames.
    World world{std::make_unique<ManualClock>(kDt)};
};

// An object with a renderer of its own blinks that one alone; the child's renderer is there to
// prove that it is left out of `mesh`.
TEST_F(Effects, FlickerShowsThenBlinksItsOwnRendererThenHidesTheObject) {
    GameObject& cone = world.CreateObject("Cone");
    auto* own = cone.AddComponent<MeshRenderer>();
    GameObject& stripe = world.CreateObject("Stripe");
    stripe.SetParent(&cone);
    auto* child = stripe.AddComponent<MeshRenderer>();
    auto* flicker = cone.AddComponent<FlickerEffect>();  // added to an active object: starts now
    ASSERT_EQ(flicker->mesh.size(), 1u);
    EXPECT_EQ(flicker->mesh[0].Get(), own);

    // Stops just short of the 3 s during which the object is simply shown, so the loop below
    // counts the whole blinking phase.
    RunGame(2.9);
    EXPECT_TRUE(own->enabled());
    int offFrames = 0, frames = 0;
    // The frame limit, about 15.6 s, ends the test with a failure instead of a hang if the object
    // is never hidden.
    while (cone.activeSelf() && frames < 1000) {
        world.Step();
        ++frames;
        offFrames += own->enabled() ? 0 : 1;
        EXPECT_TRUE(child->enabled());  // only the object's own renderer blinks
    }
    EXPECT_FALSE(cone.activeSelf());
    EXPECT_NEAR(Time::time(), 5.0, 0.15);  // 3 s shown, 2 s of blinking
    // Blinking lasts about 134 frames from here. Asking for more than 20 frames off and more than
    // 20 on rules out a renderer that merely stays in one state, without fixing the blink pattern.
    EXPECT_GT(offFrames, 20);
    EXPECT_LT(offFrames, frames - 20);
    // Without `DestroyOnFinish` the object is only switched off and can be used again.
    EXPECT_FALSE(cone.IsDestroyed());
}

TEST_F(Effects, FlickerBlinksEveryActiveDescendantWithoutOwnRendererAndCanDestroy) {
    GameObject& crate = world.CreateObject("Crate");
    GameObject* parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = &world.CreateObject("Part" + std::to_string(i));
        parts[i]->SetParent(&crate);
        parts[i]->AddComponent<MeshRenderer>();
    }
    // Must come before the flicker is added: the list is filled during `AddComponent`, and only a
    // part already inactive by then is left out, giving two entries instead of three.
    parts[2]->SetActive(false);
    auto* flicker = crate.AddComponent<FlickerEffect>();
    // Set after the component has started, which still works because the flag matters only when
    // the blinking ends.
    flicker->DestroyOnFinish = true;
    EXPECT_EQ(flicker->mesh.size(), 2u);
    RunGame(5.2);
    // One more frame after the 5 s sequence, since a destroyed object is removed only at the end
    // of a frame.
    world.Step();
    EXPECT_EQ(world.Find("Crate"), nullptr);
}

TEST_F(Effects, FlickerEnabledWithItsObjectBlinksTheActiveDescendantsItFindsThen) {
    // The object comes on with its children in one go: re-activated, or built by a scene load.
    const auto build = [this](const char* name) {
        // Builds a crate with no renderer of its own, three active parts, and a fourth renderer on
        // a switched-off grandchild. A correct search therefore finds 3, not 4.
        GameObject& crate = world.CreateObject(name);
        for (int i = 0; i < 3; ++i) {
            GameObject& part = world.CreateObject(std::string(name) + "Part" + std::to_string(i));
            part.SetParent(&crate);
            part.AddComponent<MeshRenderer>();
        }
        GameObject& hidden = world.CreateObject(std::string(name) + "Hidden");
        hidden.SetParent(crate.children()[0]);
        hidden.AddComponent<MeshRenderer>();
        hidden.SetActive(false);  // an inactive grandchild is left alone
        return &crate;
    };
    GameObject* reactivated = build("Again");
    reactivated->SetActive(false);
    // Added while the crate is off, so the component gets no hooks yet and cannot fill its list
    // until the activation on the next line.
    auto* again = reactivated->AddComponent<FlickerEffect>();
    reactivated->SetActive(true);
    // No frame has run since the activation, so the list was filled inside `SetActive`. Hooks run
    // parents first, so the parts must already count as active when the crate's own hook looks for
    // them.
    EXPECT_EQ(again->mesh.size(), 3u);

    GameObject* whole = build("Whole");
    whole->SetActive(false);
    GameObject& parent = world.CreateObject("Parent");
    parent.SetActive(false);
    whole->SetParent(&parent);
    // Sets only the crate's own switch; it stays inactive in the hierarchy while the parent is
    // off, and the flicker still waits.
    whole->SetActive(true);
    auto* loaded = whole->AddComponent<FlickerEffect>();
    parent.SetActive(true);  // its ancestor comes on: the object is enabled through it
    EXPECT_EQ(loaded->mesh.size(), 3u);

    // And they blink: some frame of the blinking has each of them off.
    RunGame(3.1);
    // One flag per crate, index 0 for `again` and 1 for `loaded`; any one of a crate's renderers
    // being off sets it.
    bool seenOff[2] = {false, false};
    // 60 frames are just under a second, so from about 3.1 s the watch ends near 4.05 s, well
    // before the crates are hidden at 5 s.
    for (int f = 0; f < 60; ++f) {
        world.Step();
        for (int k = 0; k < 2; ++k)
            for (const Ref<MeshRenderer>& r : (k == 0 ? again : loaded)->mesh)
                if (r && !r->enabled()) seenOff[k] = true;
    }
    EXPECT_TRUE(seenOff[0]);
    EXPECT_TRUE(seenOff[1]);
}

TEST_F(Effects, TheEmptyComponentsLoadFromAScene) {
    test::TempDir assets;
    assets.Write("scenes/Empty.scene.json", R"({"objects": [
        {"name": "Truck1"}, {"name": "Truck2"},
        {"name": "Demo", "components": [{"type": "sizedemo", "fields": {"Cars": [{"ref": "Truck1"}, {"ref": "Truck2"}, null]}},
                                        {"type": "TestCompression"}]}
    ]})");
    SceneLibrary library{assets.Path()};
    world.SetSceneSource(&library);
    ASSERT_TRUE(world.LoadScene("Empty"));
    world.Step();
    ASSERT_EQ(world.ActiveSceneName(), "Empty");
    const GameObject* demo = world.Find("Demo");
    ASSERT_NE(demo, nullptr);
    const auto* sizes = demo->GetComponent<sizedemo>();
    ASSERT_NE(sizes, nullptr);
    // The `null` in the scene file keeps its slot as an empty reference, so the list has three
    // entries and the positions of the others hold.
    ASSERT_EQ(sizes->Cars.size(), 3u);
    EXPECT_EQ(sizes->Cars[0].Get(), world.Find("Truck1"));
    EXPECT_EQ(sizes->Cars[1].Get(), world.Find("Truck2"));
    EXPECT_FALSE(sizes->Cars[2]);
    EXPECT_NE(demo->GetComponent<TestCompression>(), nullptr);
}

TEST_F(Effects, NothingInTheWorldMovesWhileTimeStands) {
    GameObject& cone = world.CreateObject("Cone");
    cone.AddComponent<MeshRenderer>();
    cone.AddComponent<FlickerEffect>();
    GameObject& hint = world.CreateObject("Hint");
    hint.AddComponent<KillMe>();
    GameObject& truck = world.CreateObject("Truck");
    truck.AddComponent<Rigidbody>();
    truck.AddComponent<BoxCollider>();
    auto* vehicle = truck.AddComponent<PlayerVehicle>();
    truck.AddComponent<HeadLightsOnOff>();
    // Lets every component start and begin its wait before time stops; otherwise the test would
    // show only that nothing had begun.
    world.Step();
    Time::SetTimeScale(0.0f);
    // 640 frames are 10 s of real time, longer than the flicker's 5 s, the hint's 4 s and several
    // headlight periods, so anything counting real time would show up here.
    world.StepFrames(64 * 10);
    EXPECT_TRUE(cone.activeSelf());
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_FALSE(vehicle->lowBeamHeadlights);
}

TEST_F(Effects, HeadlightsBlinkWithATwoSecondPeriodAtTheirSpot) {
    GameObject& truck = world.CreateObject("Truck");
    // The truck is put together while off, so `_transform` and the lamp state are in place before
    // the component's first hook reads them.
    truck.SetActive(false);
    truck.AddComponent<Rigidbody>();
    truck.AddComponent<BoxCollider>();
    auto* vehicle = truck.AddComponent<PlayerVehicle>();
    // Starts lit so that the check after activation proves the component itself switches the lamps
    // off.
    vehicle->lowBeamHeadlights = true;
    truck.AddComponent<HeadLightsOnOff>()->_transform = {12, 0.5f, -40};
    truck.SetActive(true);
    EXPECT_EQ(truck.transform().position(), Vec3(12, 0.5f, -40));
    EXPECT_FALSE(vehicle->lowBeamHeadlights);
    struct Mark {
        double at;
        bool on;
    };
    // Lamps are off for the first second, on for the next, and so on. Each sample falls half a
    // second from a switch, so a frame of rounding cannot change the result.
    for (const Mark m : {Mark{0.5, false}, Mark{1.5, true}, Mark{2.5, false}, Mark{3.5, true}, Mark{4.5, false}}) {
        // `RunGame` takes a duration, not a point in time, so the time already passed is
        // subtracted.
        RunGame(m.at - Time::time());
        EXPECT_EQ(vehicle->lowBeamHeadlights, m.on) << m.at;
    }
}

TEST_F(Effects, KillMeHidesOnceAfterItsTime) {
    GameObject& hint = world.CreateObject("Hint");
    hint.AddComponent<KillMe>();
    world.Step();  // its first frame
    // The 4 s wait counts from the first frame, at 1/64 s, and so ends near 4.016 s. This run
    // stops at about 3.97 s and the next at about 4.08 s, one on each side.
    RunGame(3.95);
    EXPECT_TRUE(hint.activeSelf());
    RunGame(0.1);
    EXPECT_FALSE(hint.activeSelf());
    hint.SetActive(true);  // not re-armed
    RunGame(10);
    EXPECT_TRUE(hint.activeSelf());

    GameObject& early = world.CreateObject("Early");
    early.AddComponent<KillMe>();
    world.Step();
    RunGame(1);
    early.SetActive(false);  // ends the wait for good
    early.SetActive(true);
    RunGame(10);
    EXPECT_TRUE(early.activeSelf());
}

TEST_F(Effects, GeneralScriptFiresEachEventAfterItsDelayEvenWhileHidden) {
    GameObject& label = world.CreateObject("Label");
    auto* text = label.AddComponent<Text>();
    GameObject& sign = world.CreateObject("Sign");
    sign.SetActive(false);
    auto* script = sign.AddComponent<GeneralScript>();
    // The scene's own events, set here through the registry as a scene file would.
    SceneBinding shown;
    // A binding names its target object, component and method, and `info` carries the method
    // already looked up in the registry. With `hasConstant` set, the call passes the stored text.
    shown.target = &label;
    shown.component = "Text";
    shown.method = "SetText";
    shown.hasConstant = true;
    shown.constant = std::string("shown");
    shown.info = TypeRegistry::FindMethod(*text, "SetText");
    // A copy keeps the target and method, so the two events differ only in the text they write to
    // the label.
    SceneBinding gone = shown;
    gone.constant = std::string("gone");
    GeneralScriptProbe::Enable(*script).AddBinding(shown);
    GeneralScriptProbe::Disable(*script).AddBinding(gone);
    // Both waits are set before the sign is switched on, because the enable delay begins with that
    // activation.
    GeneralScriptProbe::EnableWait(*script) = 1.0f;
    GeneralScriptProbe::DisableWait(*script) = 2.0f;
    sign.SetActive(true);
    RunGame(0.9);
    EXPECT_EQ(text->text, "");
    RunGame(0.2);
    EXPECT_EQ(text->text, "shown");
    // An inactive object gets no frame hooks, so the 2 s wait has to run on without them. The
    // checks at 1.9 s and 2.1 s after this point bracket it.
    sign.SetActive(false);
    RunGame(1.9);
    EXPECT_EQ(text->text, "shown");
    RunGame(0.2);
    EXPECT_EQ(text->text, "gone");
}

TEST_F(Effects, SplineAnimationScrollsFromTheClockAndLogsItsNumbers) {
    GameObject& path = world.CreateObject("Path");
    auto* ribbon = path.AddComponent<MeshRenderer>();
    auto* scroll = path.AddComponent<SplineAnimationHandler>();
    scroll->rend = ribbon;
    scroll->scrollSpeed = 0.25f;
    RunGame(2.0);
    // The offset is game time multiplied by speed, not a sum over frames: after 2 s at 0.25 it is
    // 0.5, and the texture's y offset is -0.5.
    EXPECT_FLOAT_EQ(scroll->currentOffset(), static_cast<float>(Time::time() * 0.25));
    EXPECT_FLOAT_EQ(ribbon->textureOffset().y, -scroll->currentOffset());
    EXPECT_EQ(ribbon->textureOffset().x, 0.0f);
    scroll->rend = nullptr;  // without a renderer only the offset moves on
    RunGame(1.0);
    EXPECT_FLOAT_EQ(scroll->currentOffset(), static_cast<float>(Time::time() * 0.25));
    scroll->Msg(-17);
    EXPECT_TRUE(Log::Contains("-17"));
}

TEST_F(Effects, CameraDriftWithNoAmplitudeGlidesHomeAndKeepsLookingEvenWhilePaused) {
    GameObject& rig = world.CreateObject("Rig");
    // The rig stands away from the origin so that local and world positions differ; gliding home
    // means the local origin, which is (100, 0, 0) in the world.
    rig.transform().SetPosition({100, 0, 0});
    GameObject& cam = world.CreateObject("Cam");
    cam.SetParent(&rig);
    cam.transform().SetLocalPosition({10, 5, -8});
    GameObject& target = world.CreateObject("Target");
    target.transform().SetPosition({100, 0, 50});
    auto* drift = cam.AddComponent<CameraAnimation>();
    drift->lookatTarget = &target;
    drift->speed = 1;
    Time::SetTimeScale(0.0f);
    // 768 frames are 12 s of real time. Game time stands still here, so the glide and the turning
    // must both run on real time.
    world.StepFrames(64 * 12);
    EXPECT_LT(glm::length(cam.transform().localPosition()), 0.01f);
    const Vec3 toTarget = glm::normalize(target.transform().position() - cam.transform().position());
    // A dot product above 0.999 allows the view direction to be off by about 2.6 degrees at most.
    EXPECT_GT(glm::dot(cam.transform().forward(), toTarget), 0.999f);
}

TEST_F(Effects, CameraDriftFollowsItsEllipseWithANonNegativeDepth) {
    // Made without a game object, since only the fields set here and the time passed to `Goal` are
    // needed.
    CameraAnimation a;
    a.speed = 2;
    a.xAmplitude = 3;
    a.yAmplitude = 1;
    a.zAmplitude = 4;
    // At 1.3 with speed 2 the angle is 2.6, so x is about 1.55 and y about -0.86. Both may change
    // sign, while the depth must stay at zero or above.
    for (double u : {0.0, 0.4, 1.3, 2.9}) {
        const Vec3 g = a.Goal(u);
        EXPECT_NEAR(g.x, std::sin(u * 2) * 3, 1e-5);
        EXPECT_NEAR(g.y, std::cos(u * 2) * 1, 1e-5);
        EXPECT_GE(g.z, 0.0f);
    }
}

TEST_F(Effects, ColourCyclingPingPongsAlongTheGradient) {
    struct Case {
        double time;
        float speed;
        float position;
    };
    // Time multiplied by speed is folded into 0 to 1 with a period of 2: 0.75 at speed 2 gives
    // 1.5, which folds back to 0.5, and 3.2 at speed 0.5 gives 1.6, which folds to 0.4.
    for (const Case c : {Case{0, 1, 0}, Case{0.25, 1, 0.25f}, Case{1, 1, 1}, Case{1.5, 1, 0.5f}, Case{2, 1, 0},
                         Case{0.75, 2, 0.5f}, Case{3.2, 0.5f, 0.4f}})
        EXPECT_NEAR(ChangeImageColor::PingPong(c.time, c.speed), c.position, 1e-6f) << c.time << " " << c.speed;

    ColorGradient g;
    // The keys are out of order on purpose: `Evaluate` has to give the right colours whatever
    // order the list is in.
    g.keys = {{1.0f, Color{0, 0, 1, 1}}, {0.0f, Color{1, 0, 0, 1}}, {0.5f, Color{0, 1, 0, 1}}};
    struct Sample {
        float t;
        Color c;
    };
    // 0.25 lies halfway between red at 0 and green at 0.5, hence (0.5, 0.5, 0). A position past
    // the last key, such as 2, holds that key's colour.
    for (const Sample s : {Sample{0, {1, 0, 0, 1}}, Sample{0.25f, {0.5f, 0.5f, 0, 1}}, Sample{0.5f, {0, 1, 0, 1}},
                           Sample{0.75f, {0, 0.5f, 0.5f, 1}}, Sample{1, {0, 0, 1, 1}}, Sample{2, {0, 0, 1, 1}}}) {
        const Color c = g.Evaluate(s.t);
        EXPECT_NEAR(c.r, s.c.r, 1e-6f) << s.t;
        EXPECT_NEAR(c.g, s.c.g, 1e-6f) << s.t;
        EXPECT_NEAR(c.b, s.c.b, 1e-6f) << s.t;
    }

    // On a renderer, and on an interface image when there is no renderer.
    GameObject& lamp = world.CreateObject("Lamp");
    auto* lampRenderer = lamp.AddComponent<MeshRenderer>();
    lamp.AddComponent<ChangeImageColor>()->ColorTransition = g;
    GameObject& icon = world.CreateObject("Icon");
    auto* image = icon.AddComponent<Image>();
    icon.AddComponent<ChangeImageColor>()->ColorTransition = g;
    RunGame(0.5);
    // Time does not move between the last frame and this line, so the same calculation yields the
    // very colour the components set, and exact equality holds.
    const Color expected = g.Evaluate(ChangeImageColor::PingPong(Time::time(), 1));
    EXPECT_EQ(lampRenderer->colour(), expected);
    EXPECT_EQ(image->colour, expected);
}

TEST_F(Effects, StaticBatchingMarksEachChildAndAllUnderIt) {
    GameObject& town = world.CreateObject("Town");
    GameObject& block = world.CreateObject("Block");
    block.SetParent(&town);
    GameObject& house = world.CreateObject("House");
    house.SetParent(&block);
    GameObject& park = world.CreateObject("Park");
    park.SetParent(&town);
    town.AddComponent<Static_Batching>();
    // Adding the component marks nothing yet; the marking happens in the first frame, so children
    // attached before then are included.
    EXPECT_FALSE(block.isStatic);
    world.Step();
    // The object carrying the component is itself left unmarked, while `house`, two levels down,
    // is marked.
    EXPECT_FALSE(town.isStatic);
    EXPECT_TRUE(block.isStatic);
    EXPECT_TRUE(house.isStatic);
    EXPECT_TRUE(park.isStatic);
}

TEST_F(Effects, ColumnHidesWhileTheCameraIsNearAndShowsAgainAsItLeaves) {
    GameObject& eye = world.CreateObject("Camera");
    eye.AddComponent<SceneCamera>();
    eye.transform().SetPosition({0, 4, -60});
    GameObject& column = world.CreateObject("Column");
    auto* own = column.AddComponent<MeshRenderer>();
    GameObject& cap = world.CreateObject("Cap");
    cap.SetParent(&column);
    auto* child = cap.AddComponent<MeshRenderer>();
    auto* hide = column.AddComponent<HideNearCamera>();
    hide->radius = 16.0f;
    // Far, then within the radius over the ground (the camera's height does not count), then out.
    struct Case { Vec3 at; bool shown; };
    // At (3, 40, -15) the ground distance is about 15.3, inside the radius of 16, though the full
    // distance is about 43. (11, 11) gives about 15.6 and is still inside; 17 is outside.
    for (const Case& c : {Case{{0, 4, -60}, true}, Case{{3, 40, -15}, false}, Case{{0, 4, 0}, false},
                          Case{{11, 4, 11}, false}, Case{{0, 4, 17}, true}}) {
        eye.transform().SetPosition(c.at);
        world.Step();
        EXPECT_EQ(own->enabled(), c.shown) << c.at.x << ", " << c.at.z;
        EXPECT_EQ(child->enabled(), c.shown) << c.at.x << ", " << c.at.z;
    }
    // Switched off while hidden, the column shows again.
    eye.transform().SetPosition({0, 4, 0});
    world.Step();
    ASSERT_FALSE(own->enabled());
    // Disabling takes effect at once, without a frame; otherwise the column would stay invisible,
    // with nothing left running to show it again.
    hide->SetEnabled(false);
    EXPECT_TRUE(own->enabled());
    EXPECT_TRUE(child->enabled());
}

// The indicators blink for a corner taken at junction pace, on the side the wheels turn to, and
// stay dark for a lane's bend, a gentle correction or a fast sweep.
TEST(TruckLampsIndicate, OnlyForACornerAtJunctionPace) {
    // The sign of `steerShare` picks the side, 1 or -1, and 0 means dark. The sign of the speed
    // does not swap the sides.
    struct Case {
        float steerShare, forwardSpeed;
        int side;
    };
    // The rows fix the limits only loosely: a share of 0.4 lights the lamp and 0.2 does not, and a
    // speed of 5 does while 12 does not, in either direction. Full lock at standstill counts as a
    // corner, and a NaN in either value must give dark lamps.
    const Case cases[] = {{1.0f, 5.0f, 1},    {-1.0f, 5.0f, -1}, {0.4f, 3.0f, 1},    {-0.4f, -2.0f, -1},  // backing round too
                          {0.2f, 5.0f, 0},    {-0.2f, 5.0f, 0},  {1.0f, 12.0f, 0},   {-1.0f, -12.0f, 0},
                          {0.0f, 0.0f, 0},    {1.0f, 0.0f, 1},   {NAN, 5.0f, 0},     {1.0f, NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TruckLamps::Indicating(c.steerShare, c.forwardSpeed), c.side) << c.steerShare << " at " << c.forwardSpeed;
}

}  // namespace
}  // namespace hw
