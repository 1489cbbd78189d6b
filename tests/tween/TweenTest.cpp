/*
 * Checks tween animations by stepping a world on a manual clock and comparing positions, scales
 * and alphas with values worked out from the frame count. Fifty frames make one second, so a
 * duration of 0.2 s is 10 frames. Most tests set up a component before the first step, because
 * playback begins in OnStart, and then step, pause, rewind or restart it. The last tests cover the
 * reading of fields from JSON and the easing curves on their own, without stepping the world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "support/NullLoadContext.h"

namespace hw {
namespace {

// The tolerance absorbs the rounding of summed 0.02 s steps. Tests that expect a value not to have
// been touched compare exactly instead.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// 50 frames a second: 0.02 s of real time per frame.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() : world(std::make_unique<ManualClock>(0.02)) {}
    void SetUp() override {
        Log::SetEcho(false);
        RegisterTweenTypes();
        object = &world.CreateObject("Thing");
    }
    // Nothing moves until the world steps, so a test can still set loops, yoyo or delay on the
    // returned component. The listener captures the fixture, which owns the world and so outlives
    // the component's use of it.
    TweenAnimation* Move(Vec3 from, Vec3 to, float duration, Ease ease = Ease::Linear) {
        auto* t = object->AddComponent<TweenAnimation>();
        t->kind = TweenKind::Move;
        t->useFrom = true;
        t->from = from;
        t->to = to;
        t->duration = duration;
        t->ease = ease;
        t->onComplete.AddListener([this] { ++completions; });
        return t;
    }
    Vec3 position() const { return object->transform().localPosition(); }
    World world;
    GameObject* object = nullptr;
    int completions = 0;
};

// The first step already advances time: 1 + 24 frames are 0.5 s, giving x = 5. After 49 frames x
// is 9.8, and the 50th frame reaches 10 and fires the completion.
TEST_F(TweenTest, MoveReachesItsTargetAtTheEndOfItsDuration) {
    Move({0, 0, 0}, {10, 0, 0}, 1.0f);
    world.Step();  // starts (OnStart) and advances one frame
    world.StepFrames(24);
    ExpectNear(position(), {5, 0, 0});  // half way at half the time, linear
    world.StepFrames(24);
    EXPECT_LT(position().x, 10.0f);
    world.Step();
    ExpectNear(position(), {10, 0, 0});
    EXPECT_EQ(completions, 1);
    world.StepFrames(10);  // stays, and completes once
    ExpectNear(position(), {10, 0, 0});
    EXPECT_EQ(completions, 1);
}

// Ten frames bring x to 2. The 20 paused frames must not count, so five more give 15 / 50 * 10 =
// 3.
TEST_F(TweenTest, PauseHoldsAndPlayGoesOn) {
    TweenAnimation* t = Move({0, 0, 0}, {10, 0, 0}, 1.0f);
    world.StepFrames(10);
    t->Pause();
    const Vec3 held = position();
    world.StepFrames(20);
    EXPECT_EQ(position(), held);
    EXPECT_FALSE(t->isPlaying());
    t->Play();
    world.StepFrames(5);
    ExpectNear(position(), {3, 0, 0});  // 15 frames of 50 played
}

// The ease is left at its default, so only the end points are checked, with 40 frames (0.8 s)
// leaving room beyond the 0.5 s duration.
TEST_F(TweenTest, RewindReturnsToTheStartAndWaits) {
    // Starting where the object stands: the start is taken when it first plays.
    object->transform().SetLocalPosition({2, 0, 0});
    auto* t = object->AddComponent<TweenAnimation>();
    t->kind = TweenKind::Move;
    t->relative = true;
    t->to = Vec3(0, 5, 0);
    t->duration = 0.5f;
    world.StepFrames(40);
    ExpectNear(position(), {2, 5, 0});
    // Rewind puts the object back at once, without a frame, and leaves the animation stopped. The
    // captured start is kept for the next Play, so the relative move ends at y = 5 again and not
    // at 10.
    t->Rewind();
    ExpectNear(position(), {2, 0, 0});
    world.StepFrames(10);
    ExpectNear(position(), {2, 0, 0});
    EXPECT_FALSE(t->isPlaying());
    // Rewind then Play runs it again from the start, to the same end (not 5 further).
    t->Play();
    world.StepFrames(40);
    ExpectNear(position(), {2, 5, 0});
}

// At time scale 0 the ordinary tween receives no time but still counts as playing, while the
// real-time one gets half way, to scale 1.5. After the scale returns to 1, the same 25 frames
// finish the real-time tween and bring the ordinary one to x = 5.
TEST_F(TweenTest, RealTimeTweenRunsWhileTheGameIsPaused) {
    TweenAnimation* game = Move({0, 0, 0}, {10, 0, 0}, 1.0f);
    GameObject& other = world.CreateObject("Other");
    auto* real = other.AddComponent<TweenAnimation>();
    real->kind = TweenKind::Scale;
    real->useFrom = true;
    real->from = 1.0f;
    real->to = 2.0f;
    real->duration = 1.0f;
    real->ease = Ease::Linear;
    real->useRealTime = true;
    Time::SetTimeScale(0.0f);
    world.StepFrames(25);
    EXPECT_EQ(position(), Vec3(0, 0, 0));
    EXPECT_TRUE(game->isPlaying());
    ExpectNear(other.transform().localScale(), Vec3(1.5f));
    Time::SetTimeScale(1.0f);
    world.StepFrames(25);
    EXPECT_TRUE(real->isComplete());
    ExpectNear(position(), {5, 0, 0});
}

// Completion belongs to the whole run of loops, not to each loop. At 10 frames a loop, frame 29 is
// still inside the third one and frame 30 ends it.
TEST_F(TweenTest, CompletionFiresOncePerPlayThrough) {
    TweenAnimation* t = Move({0, 0, 0}, {1, 0, 0}, 0.2f);
    t->loops = 3;
    world.StepFrames(29);
    EXPECT_EQ(completions, 0);
    world.Step();  // 30 frames = 3 loops of 0.2 s
    EXPECT_EQ(completions, 1);
    world.StepFrames(30);
    EXPECT_EQ(completions, 1);
    t->Restart();
    world.StepFrames(30);
    EXPECT_EQ(completions, 2);
    // Play on a completed animation starts it over.
    t->Play();
    world.StepFrames(30);
    EXPECT_EQ(completions, 3);
    t->Rewind();
    // Complete works on an animation that is rewound and not playing: it jumps to the end value
    // and fires the callback, taking the count from 3 to 4.
    t->Complete();
    EXPECT_EQ(completions, 4);
    ExpectNear(position(), {1, 0, 0});
}

// With yoyo each leg counts as a loop, so two loops are one trip out and back: 25 frames to x = 4,
// 25 more to 0, and a single completion at the end.
TEST_F(TweenTest, YoyoComesBackAndEndlessLoopsNeverComplete) {
    TweenAnimation* t = Move({0, 0, 0}, {4, 0, 0}, 0.5f);
    t->loops = 2;
    t->yoyo = true;
    world.StepFrames(25);
    ExpectNear(position(), {4, 0, 0});
    world.StepFrames(13);
    ExpectNear(position(), {1.92f, 0, 0});  // 13 frames back: 4 - 4 * 0.52
    world.StepFrames(12);
    ExpectNear(position(), {0, 0, 0});
    EXPECT_EQ(completions, 1);

    // Restart makes the new loop count run from the first leg. 500 frames are 20 legs of 25, so
    // the object is back at its start; an odd number would leave it at x = 4.
    t->loops = -1;
    t->Restart();
    world.StepFrames(500);
    EXPECT_TRUE(t->isPlaying());
    EXPECT_EQ(completions, 1);
    ExpectNear(position(), {0, 0, 0});  // 10 s: an even number of half-second legs
}

// The 25 frames use up the delay exactly without moving the object. The next five are 0.1 s of the
// 0.2 s move, hence x = 5.
TEST_F(TweenTest, DelayHoldsTheStart) {
    TweenAnimation* t = Move({0, 0, 0}, {10, 0, 0}, 0.2f);
    t->delay = 0.5f;
    world.StepFrames(25);
    EXPECT_EQ(position(), Vec3(0, 0, 0));
    world.StepFrames(5);
    ExpectNear(position(), {5, 0, 0});
}

TEST_F(TweenTest, SequenceStepsStartWhereThePreviousLeftOffAndJoinRunsAlongside) {
    auto* t = object->AddComponent<TweenAnimation>();
    TweenStep up;
    up.kind = TweenKind::Move;
    up.relative = true;
    up.to = Vec3(0, 10, 0);
    up.duration = 0.2f;
    up.ease = Ease::Linear;
    // The copy keeps the relative move, duration and ease, and only the target changes. Being
    // relative, it adds 10 to x and leaves the y reached by the first step.
    TweenStep across = up;
    across.to = Vec3(10, 0, 0);
    TweenStep grow;
    grow.kind = TweenKind::Scale;
    grow.to = 3.0f;
    grow.duration = 0.2f;
    grow.ease = Ease::Linear;
    grow.join = true;  // grows while it moves across
    t->steps = {up, across, grow};
    // A joined step adds no time of its own here: 0.2 s up plus 0.2 s for the pair across and
    // grow.
    EXPECT_FLOAT_EQ(t->LoopDuration(), 0.4f);
    world.StepFrames(5);
    ExpectNear(position(), {0, 5, 0});
    ExpectNear(object->transform().localScale(), Vec3(1));
    // Now 0.3 s in: the first step is done at y = 10 and the pair is half way, so x is 5 and the
    // scale, going from 1 to 3, is 2.
    world.StepFrames(10);
    ExpectNear(position(), {5, 10, 0});
    ExpectNear(object->transform().localScale(), Vec3(2));
    world.StepFrames(5);
    ExpectNear(position(), {10, 10, 0});
    ExpectNear(object->transform().localScale(), Vec3(3));
    // Rewinding a sequence undoes every step, the joined scale as well as the two moves.
    t->Rewind();
    ExpectNear(position(), {0, 0, 0});
    ExpectNear(object->transform().localScale(), Vec3(1));
}

// The label is a child of the animated object and is reached through withChildren. At 13 frames
// the fade is 0.26 / 0.5 = 0.52 done, which leaves 0.48 of each starting alpha: 0.48 for the image
// and 0.24 for the text.
TEST_F(TweenTest, FadeActsOnTheImagesAndTextsAlpha) {
    auto* image = object->AddComponent<Image>();
    GameObject& label = world.CreateObject("Label");
    label.SetParent(object);
    auto* text = label.AddComponent<Text>();
    text->colour.a = 0.5f;
    auto* t = object->AddComponent<TweenAnimation>();
    t->kind = TweenKind::Fade;
    t->to = 0.0f;
    t->duration = 0.5f;
    t->ease = Ease::Linear;
    t->withChildren = true;
    world.StepFrames(13);
    EXPECT_NEAR(image->colour.a, 0.5f - 0.02f, 1e-4f);  // 1 -> 0 over 0.5 s, 0.26 s in
    EXPECT_NEAR(text->colour.a, 0.25f - 0.01f, 1e-4f);  // 0.5 -> 0, each from its own alpha
    world.StepFrames(20);
    // Past the end the alpha must be exactly 0, and the other colour channels keep their values.
    EXPECT_EQ(image->colour.a, 0.0f);
    EXPECT_EQ(text->colour.a, 0.0f);
    EXPECT_EQ(image->colour.r, 1.0f);
}

// With a UiLayout present the move goes to the anchored position, 50 - 40 = 10 in y, and the
// transform's local position stays at zero.
TEST_F(TweenTest, MoveOnAnInterfaceElementMovesItsAnchoredPosition) {
    object->AddComponent<UiLayout>()->anchoredPosition = {100, 50};
    auto* t = object->AddComponent<TweenAnimation>();
    t->kind = TweenKind::Move;
    t->relative = true;
    t->to = Vec2(0, -40);
    t->duration = 0.2f;
    world.StepFrames(10);
    EXPECT_EQ(object->GetComponent<UiLayout>()->anchoredPosition, Vec2(100, 10));
    EXPECT_EQ(position(), Vec3(0));
}

// The z strength is 0, so z must stay exactly 1 on every frame. The peak is gathered along the way
// because the last frame, at 0.4 s, is back at the original scale.
TEST_F(TweenTest, PunchSwingsAndComesBack) {
    auto* t = object->AddComponent<TweenAnimation>();
    t->kind = TweenKind::PunchScale;
    t->to = Vec3(0.5f, 0.5f, 0);
    t->duration = 0.4f;
    t->vibrato = 2;
    float biggest = 1.0f;
    for (int i = 0; i < 20; ++i) {
        world.Step();
        biggest = std::max(biggest, object->transform().localScale().x);
        EXPECT_EQ(object->transform().localScale().z, 1.0f);
    }
    EXPECT_GT(biggest, 1.3f);
    ExpectNear(object->transform().localScale(), Vec3(1));
    EXPECT_TRUE(t->isComplete());
}

// If the Rewind were overridden by the automatic start, ten frames would have moved the object to
// x = 2.
TEST_F(TweenTest, CodeControlBeforeTheFirstFrameWinsOverPlayOnStart) {
    TweenAnimation* t = Move({0, 0, 0}, {10, 0, 0}, 1.0f);
    t->Rewind();  // as a counter that must not animate at scene start
    world.StepFrames(10);
    EXPECT_EQ(position(), Vec3(0, 0, 0));
    EXPECT_FALSE(t->isPlaying());
}

// Field codecs only touch the context for references; these fields have none.
using NoRefs = test::NullLoadContext;

TEST_F(TweenTest, SceneFieldsTakeNamesShortValuesAndSteps) {
    const JsonDocument fields = JsonDocument::Parse(R"({
        "kind": "PunchScale", "to": 0.25, "ease": "OutBack", "loops": -1,
        "steps": [{"kind": "Move", "to": [0, 10], "relative": true, "duration": 0.5},
                  {"kind": 5, "to": 0, "join": true}]
    })");
    // Follows the route of scene data into a component: look up the type by name, find each field
    // by its key, check the value, then apply it. check returns a problem when the value is bad
    // and nothing when it is good, so apply runs only on values that passed.
    const TypeInfo* info = TypeRegistry::Find("TweenAnimation");
    ASSERT_NE(info, nullptr);
    NoRefs ctx;
    auto* t = object->AddComponent<TweenAnimation>();
    for (const auto& [key, value] : fields.Root().Members()) {
        const FieldInfo* f = info->FindField(key);
        ASSERT_NE(f, nullptr) << key;
        ASSERT_FALSE(f->check(value, ctx)) << key;
        f->apply(info->fieldsOf(*t), value, ctx);
    }
    EXPECT_EQ(t->kind, TweenKind::PunchScale);
    // A single number fills all three components. A list records how many it gave, which is how a
    // two-number move can leave z alone.
    EXPECT_EQ(t->to.value, Vec3(0.25f));
    EXPECT_EQ(t->ease, Ease::OutBack);
    ASSERT_EQ(t->steps.size(), 2u);
    EXPECT_EQ(t->steps[0].to.count, 2);
    EXPECT_TRUE(t->steps[0].relative);
    // An enum may be written as its number as well as its name; 5 reads as Fade.
    EXPECT_EQ(t->steps[1].kind, TweenKind::Fade);
    EXPECT_TRUE(t->steps[1].join);
    // [x, y] moves keep the object's own z.
    object->transform().SetLocalPosition({1, 2, 3});
    // Restart takes the new position as the start, and Advance then plays 0.5 s without a world
    // step. The steps are what plays, not the PunchScale set beside them: y goes from 2 to 12
    // while x and z stay.
    t->Restart();
    t->Advance(0.5);
    ExpectNear(position(), {1, 12, 3});

    // The message must quote the wrong name and list the accepted ones with their numbers. Only
    // its beginning is matched, so the list can grow.
    const auto bad = info->FindField("ease")->check(JsonDocument::Parse(R"("Wobbly")").Root(), ctx);
    ASSERT_TRUE(bad);
    EXPECT_NE(bad->what.find("unknown name \"Wobbly\"; expected one of Linear (0), InQuad (1)"), std::string::npos);
    const auto badValue = info->FindField("to")->check(JsonDocument::Parse("[1, 2, 3, 4]").Root(), ctx);
    ASSERT_TRUE(badValue);
    EXPECT_EQ(badValue->what, "expected a number, [x, y] or [x, y, z], found a list");
}

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    // Walks the enum by number, so a curve is covered only if its value lies between Linear and
    // InOutBounce.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(EaseValue(ease, 0.0f), 0.0f, 1e-6f) << EnumToName(ease);
        EXPECT_NEAR(EaseValue(ease, 1.0f), 1.0f, 1e-6f) << EnumToName(ease);
        // Times outside 0 to 1 are held at the nearer end and must give exactly the same result as
        // that end.
        EXPECT_EQ(EaseValue(ease, -3.0f), EaseValue(ease, 0.0f));
        EXPECT_EQ(EaseValue(ease, 7.0f), EaseValue(ease, 1.0f));
    }
}

TEST(Easing, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Values that can be worked out by hand: InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375,
    // OutSine at 1/3 is the sine of 30 degrees, and OutBounce first touches 1 at 1 / 2.75.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},      {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 1.0f / 3.0f, 1.0f - std::sqrt(3.0f) / 2.0f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f}, {Ease::InOutSine, 0.5f, 0.5f}, {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f}, {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EnumToName(c.ease);
    // Back dips below 0 before it rises; elastic overshoots past 1 before it settles.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    // An eased value may therefore leave the range 0 to 1 in mid-course; only the ends are fixed.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f);
}

}  // namespace
}  // namespace hw
