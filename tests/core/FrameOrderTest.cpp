// The fixed order of a frame's phases and the physics step count.
#include <cmath>
#include <stdexcept>
#include <thread>

#include "CoreRig.h"

namespace hw::coretest {
namespace {

using coretest::PrintTo;  // table rows print by name

class FrameOrder : public CoreTest {};

// Writes a line to the shared log for each physics step and adds up the time it was given. The
// world is handed a plain pointer to it and outlives the test body, so a test removes the system
// before it goes out of scope.
struct LoggingSystem final : FixedStepSystem {
    LoggingSystem(HookLog& l) : log(&l) {}
    void FixedStep(float dt) override {
        log->Add("system", "FixedStep");
        // Summed in double, where even 500 additions of the same float step lose nothing, so the
        // total can be compared with count times step.
        stepped += static_cast<double>(dt);
    }
    HookLog* log;
    double stepped = 0;
};

// Waits before its first mark, so it writes nothing when started and then one line per frame.
// `what` is taken by value because a coroutine keeps its own copy of it across waits; a reference
// could outlive the caller's string. The loop has no exit and ends only when the routine is
// destroyed.
TimedRoutine MarkEachFrame(Recorder& r, std::string what) {
    while (true) {
        co_await NextFrame{};
        r.Mark(what);
    }
}

TEST_F(FrameOrder, PhasesRunInTheirFixedOrderWithDestroysLast) {
    Recorder& p = Live("P");
    Live("X");
    LoggingSystem system(log);
    world.AddFixedStepSystem(&system);
    world.SetDrawCallback([this] { log.Add("frame", "draw"); });
    world.Step();  // P and X start; 1/60 s is less than one physics step
    Take();

    p.StartRoutine(MarkEachFrame(p, "routine"));
    // The step above was frame 1, so this fires in the next one. P runs before X, so X is
    // destroyed before its own late hook: it gets OnDisable at once, no OnLateFrame, and OnDestroy
    // only after the draw.
    p.On("OnLateFrame", AtFrame(2, [](Recorder& r) { r.world().Destroy(*r.world().Find("X")); }));
    std::thread worker([this] { world.mainThread().Post([this] { log.Add("queue", "posted"); }); });
    // Joining first guarantees that the work is queued before the frame begins.
    worker.join();
    world.QueueInput([this] {
        log.Add("input", "click");
        // Input queued while input runs waits for the next frame, like posted work.
        world.QueueInput([this] { log.Add("input", "second"); });
        world.mainThread().Post([this] { log.Add("queue", "late"); });
    });
    Live("N");  // made between frames: it starts first thing
    Take();

    // Two frames of 1/60 s make about 0.033 s, enough for one physics step of 0.02 s, with about
    // 0.013 s carried over.
    world.Step();
    EXPECT_EQ(Take(), (Lines{"N.OnStart", "P.OnPhysicsStep", "X.OnPhysicsStep", "N.OnPhysicsStep", "system.FixedStep",
                             "queue.posted", "input.click", "P.OnFrame", "X.OnFrame", "N.OnFrame", "P.routine",
                             "P.OnLateFrame", "X.OnDisable", "N.OnLateFrame", "frame.draw", "X.OnDestroy"}));
    world.RemoveFixedStepSystem(&system);
    world.Step();
    // The carried 0.013 s plus 1/60 s makes 0.03 s, so one step runs again, now without the
    // removed system. The late post comes before the second input because posted work runs ahead
    // of input in each frame.
    EXPECT_EQ(Take(), (Lines{"P.OnPhysicsStep", "N.OnPhysicsStep", "queue.late", "input.second", "P.OnFrame",
                             "N.OnFrame", "P.routine", "P.OnLateFrame", "N.OnLateFrame", "frame.draw"}));
}

// Work posted from other threads and input events run guarded: a throw is logged, the frame
// and the rest of the queue go on, and nothing runs twice.
struct QueueThrowCase {
    const char* name;
    bool input;  // else posted work
    std::function<void()> thrower;
    // Text that must appear in the log after the throw.
    const char* logged;
};

class QueueThrows : public FrameOrder, public ::testing::WithParamInterface<QueueThrowCase> {};

TEST_P(QueueThrows, LoggedAndTheFrameGoesOn) {
    const QueueThrowCase& c = GetParam();
    // Leaves only the queued work and OnFrame in the log.
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnLateFrame"};
    Live("P");
    auto queue = [&](std::function<void()> work) {
        if (c.input)
            world.QueueInput(std::move(work));
        else
            world.mainThread().Post(std::move(work));
    };
    queue([this] { log.Add("work", "first"); });
    // Queued between two harmless items, so that "after" shows the queue goes on past the throw.
    queue(c.thrower);
    queue([this] { log.Add("work", "after"); });
    // The second frame would show any work that ran twice; only OnFrame may appear in it.
    world.StepFrames(2);
    EXPECT_EQ(Take(), (Lines{"work.first", "work.after", "P.OnFrame", "P.OnFrame"}));
    EXPECT_TRUE(Log::Contains(c.logged)) << c.logged;
}

// Each queue is tried with a std::exception, whose message is logged, and with a thrown int, which
// has none and is logged as unknown.
INSTANTIATE_TEST_SUITE_P(
    FrameOrder, QueueThrows,
    ::testing::Values(
        QueueThrowCase{"PostedStd", false, [] { throw std::runtime_error("reward lost"); },
                       "work posted to the main thread threw: reward lost"},
        QueueThrowCase{"PostedOther", false, [] { throw 42; },
                       "work posted to the main thread threw: unknown exception"},
        QueueThrowCase{"InputStd", true, [] { throw std::runtime_error("bad click"); }, "input event threw: bad click"},
        QueueThrowCase{"InputOther", true, [] { throw 42; }, "input event threw: unknown exception"}),
    [](const auto& info) { return std::string(info.param.name); });

// Physics steps of 0.02 game seconds: their count follows game time at any scale, none at 0,
// and a long frame is cut to kMaxStepsPerFrame.
struct StepCase {
    const char* name;
    float scale;
    // Seconds per frame before the time scale is applied.
    double realDelta;
    int frames;
    int steps;
    // The most steps seen in any one frame, matched exactly and not just as an upper limit.
    int maxPerFrame;
};

class PhysicsSteps : public FrameOrder, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsSteps, CountFollowsGameTime) {
    const StepCase& c = GetParam();
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnFrame", "OnLateFrame"};
    Live("P");
    LoggingSystem system(log);
    world.AddFixedStepSystem(&system);
    clock->SetDelta(c.realDelta);
    Time::SetTimeScale(c.scale);
    int most = 0;
    int total = 0;
    for (int f = 0; f < c.frames; ++f) {
        world.Step();
        const Lines frame = Take();
        const auto hooks = std::count(frame.begin(), frame.end(), "P.OnPhysicsStep");
        const auto systemSteps = std::count(frame.begin(), frame.end(), "system.FixedStep");
        // Behaviours and systems must be stepped together in each frame; equal totals alone could
        // hide a frame where they differ.
        ASSERT_EQ(hooks, systemSteps) << "frame " << f + 1;
        most = std::max(most, static_cast<int>(hooks));
        total += static_cast<int>(hooks);
    }
    EXPECT_EQ(total, c.steps);
    EXPECT_EQ(most, c.maxPerFrame);
    EXPECT_DOUBLE_EQ(system.stepped, c.steps * static_cast<double>(Time::kFixedDelta));
    world.RemoveFixedStepSystem(&system);
}

// Steps are game time divided by 0.02 s: 60 frames at scale 0.3 make 0.3 s and 15 steps, and at
// scale 2 they make 2 s and 100 steps. Several rows end right on a step boundary, such as six
// frames for 0.1 s and five steps, so game time that fell slightly short through rounding would
// lose a step. The stall asks for 50 steps in one frame and gets only the maximum.
INSTANTIATE_TEST_SUITE_P(FrameOrder, PhysicsSteps,
                         ::testing::Values(StepCase{"FirstFrameOfSixtyHz", 1, 1.0 / 60, 1, 0, 0},
                                           StepCase{"SecondFrame", 1, 1.0 / 60, 2, 1, 1},
                                           StepCase{"SixFramesMakeFive", 1, 1.0 / 60, 6, 5, 1},
                                           StepCase{"OneSecond", 1, 1.0 / 60, 60, 50, 1},
                                           StepCase{"TenSeconds", 1, 1.0 / 60, 600, 500, 1},
                                           StepCase{"ScaleZeroNone", 0, 1.0 / 60, 600, 0, 0},
                                           StepCase{"ScaleThreeTenths", 0.3f, 1.0 / 60, 60, 15, 1},
                                           StepCase{"ScaleTwo", 2, 1.0 / 60, 60, 100, 2},
                                           StepCase{"ThirtyHz", 1, 1.0 / 30, 30, 50, 2},
                                           StepCase{"StallIsCut", 1, 1.0, 1, World::kMaxStepsPerFrame,
                                                    World::kMaxStepsPerFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hw::coretest
