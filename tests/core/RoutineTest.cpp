// TimedRoutine and delayed calls: when they resume, how they end, and what a failing one does.
#include <stdexcept>

#include "CoreRig.h"

namespace hw::coretest {
namespace {

using coretest::PrintTo;  // table rows print by name

class Routines : public CoreTest {};

// Runs up to its co_await inside StartRoutine and records the world's frame number once the wait
// is over. The coroutine keeps references to r and resumedAt, so both must outlive it.
TimedRoutine WaitThen(Recorder& r, WaitKind kind, float seconds, std::vector<std::uint64_t>& resumedAt) {
    if (kind == WaitKind::GameSeconds)
        co_await WaitGameSeconds{seconds};
    else if (kind == WaitKind::RealSeconds)
        co_await WaitRealSeconds{seconds};
    else
        co_await NextFrame{};
    resumedAt.push_back(r.world().frame());
}

struct WaitCase {
    const char* name;
    float scale;
    WaitKind kind;
    float seconds;
    std::uint64_t frame;  // 0: never, within kFrames
    int pauseFrom = 0;    // frames pauseFrom..pauseTo run at scale 0
    int pauseTo = 0;
};
// Twice the longest wait in the table (100 frames), which leaves room for a late or repeated
// resume to show.
constexpr int kFrames = 200;

class RoutineWaits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheFrameTheWaitEnds) {
    const WaitCase& c = GetParam();
    Recorder& r = Live("R");
    std::vector<std::uint64_t> resumedAt;
    r.StartRoutine(WaitThen(r, c.kind, c.seconds, resumedAt));
    for (int f = 1; f <= kFrames; ++f) {
        // Frames count from 1, so a case that leaves pauseFrom and pauseTo at 0 is never paused.
        Time::SetTimeScale(f >= c.pauseFrom && f <= c.pauseTo ? 0.0f : c.scale);
        world.Step();
    }
    // The whole vector is compared, so a second resume fails the case just as a wrong frame does.
    if (c.frame == 0)
        EXPECT_TRUE(resumedAt.empty());
    else
        EXPECT_EQ(resumedAt, std::vector<std::uint64_t>{c.frame});
}

// A frame lasts 1/60 s, so 0.5 s takes 30 frames. At scale 0.3 a frame adds only 0.3/60 s of game
// time, hence 100. In the paused game case frames 1 to 10 count, 11 to 40 add nothing and 41 to 60
// bring the other 20, hence 60; the real-time wait ignores the pause and still ends at 30. A wait
// of zero seconds still needs the next routine phase, so it ends in frame 1.
INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineWaits,
    ::testing::Values(WaitCase{"GameAtScaleOne", 1, WaitKind::GameSeconds, 0.5f, 30},
                      WaitCase{"GameAtScaleThreeTenths", 0.3f, WaitKind::GameSeconds, 0.5f, 100},
                      WaitCase{"GameAtScaleZero", 0, WaitKind::GameSeconds, 0.5f, 0},
                      WaitCase{"GameThreeQuarters", 1, WaitKind::GameSeconds, 0.75f, 45},
                      WaitCase{"GameZeroSeconds", 1, WaitKind::GameSeconds, 0, 1},
                      WaitCase{"GamePausedHalfSecond", 1, WaitKind::GameSeconds, 0.5f, 60, 11, 40},
                      WaitCase{"RealAtScaleOne", 1, WaitKind::RealSeconds, 0.5f, 30},
                      WaitCase{"RealAtScaleThreeTenths", 0.3f, WaitKind::RealSeconds, 0.5f, 30},
                      WaitCase{"RealAtScaleZero", 0, WaitKind::RealSeconds, 0.5f, 30},
                      WaitCase{"RealPausedHalfSecond", 1, WaitKind::RealSeconds, 0.5f, 30, 11, 40},
                      WaitCase{"NextFrameAtScaleZero", 0, WaitKind::NextFrame, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TimedRoutine TwoSteps(Recorder& r) {
    r.Mark("step1");
    co_await NextFrame{};
    r.Mark("step2");
}

TEST_F(Routines, FirstStepRunsInsideStartRoutineTheRestInTheRoutinePhase) {
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep"};
    Recorder& r = Live("R");
    world.Step();
    Take();

    r.On("OnFrame", AtFrame(2, [](Recorder& self) {
             self.Mark("before");
             // StartRoutine returns at the routine's first co_await, so "step1" lands between
             // "before" and "running", and the id already counts as running.
             const RoutineId id = self.StartRoutine(TwoSteps(self));
             self.Mark(self.world().routines().IsRunning(id) ? "running" : "not running");
         }));
    // OnFrame comes before the routine phase, yet "step2" is absent from this frame: NextFrame
    // does not resume in the frame that started the wait.
    world.Step();
    EXPECT_EQ(Take(), (Lines{"R.OnFrame", "R.before", "R.step1", "R.running", "R.OnLateFrame"}));
    // "step2" falls between OnFrame and OnLateFrame, which is where the routine phase sits. Having
    // reached its end, the routine then drops out of the count.
    world.Step();
    EXPECT_EQ(Take(), (Lines{"R.OnFrame", "R.step2", "R.OnLateFrame"}));
    EXPECT_EQ(world.routines().RoutineCount(), 0u);
}

// The loop has no exit, so holder can only go away when the coroutine frame itself is destroyed.
// That makes alive a direct measure of whether the frame still exists.
TimedRoutine Ticking(Recorder& r, int& alive) {
    LiveCounter holder(alive);
    while (true) {
        r.Mark("tick");
        co_await NextFrame{};
    }
}

// Deactivating or destroying the object ends its routines for good: the coroutine frame is
// destroyed (the counter it holds drops at once) and nothing brings the routine back.
struct EndCase {
    const char* name;
    std::function<void(World&)> end;
    std::function<void(World&)> again;  // null: nothing to switch back on
};

class RoutineEnds : public Routines, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEnds, NeverResumesAgain) {
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame", "OnDisable",
                 "OnDestroy"};
    GameObject& parent = Build("Parent");
    Recorder& r = Rec(Build("Child", &parent), "R");
    world.FinishBuild({&parent});
    const RoutineId id = r.StartRoutine(Ticking(r, alive));
    world.StepFrames(2);
    // One tick comes from StartRoutine itself and one from each of the two frames.
    EXPECT_EQ(Take(), (Lines{"R.tick", "R.tick", "R.tick"}));
    ASSERT_EQ(alive, 1);

    // The checks follow with no step in between, so the routine must end inside the call. This
    // holds for Destroy too, although the object itself stays until the frame's end.
    GetParam().end(world);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(world.routines().IsRunning(id));
    EXPECT_EQ(world.routines().RoutineCount(), 0u);
    // Frames run both before and after the object is switched back on, so a routine that was
    // merely paused would tick in the second stretch.
    world.StepFrames(3);
    if (GetParam().again) GetParam().again(world);
    world.StepFrames(3);
    EXPECT_EQ(Take(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineEnds,
    ::testing::Values(
        EndCase{"DeactivateSelf", [](World& w) { w.Find("Parent/Child")->SetActive(false); },
                [](World& w) { w.Find("Parent/Child")->SetActive(true); }},
        EndCase{"DeactivateParent", [](World& w) { w.Find("Parent")->SetActive(false); },
                [](World& w) { w.Find("Parent")->SetActive(true); }},
        EndCase{"ReparentUnderInactive",
                [](World& w) {
                    // The child's own active flag is never touched here; it becomes inactive only
                    // through its new parent, and that must end the routine as well.
                    GameObject& off = w.CreateObject("Off");
                    off.SetActive(false);
                    w.Find("Parent/Child")->SetParent(&off);
                },
                [](World& w) { w.Find("Off")->SetActive(true); }},
        EndCase{"DestroyObject", [](World& w) { w.Destroy(*w.Find("Parent")); }, nullptr},
        EndCase{"DestroyBehaviour",
                [](World& w) { w.Destroy(*w.Find("Parent/Child")->GetComponent<Recorder>()); }, nullptr},
        EndCase{"StopAllRoutines",
                [](World& w) { w.Find("Parent/Child")->GetComponent<Recorder>()->StopAllRoutines(); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each generation starts the next from its routine-phase step; a zero wait would allow an
// endless chain within one frame if routines started during the phase ran in it.
TimedRoutine Generation(Recorder& r, int n) {
    r.Mark("gen" + std::to_string(n));
    co_await WaitGameSeconds{0};
    // The successor's first step runs nested in this call, so "gen2" is logged before "end1". Its
    // own zero wait is not served until the next frame. The limit of 4 ends the chain.
    if (n < 4) r.StartRoutine(Generation(r, n + 1));
    r.Mark("end" + std::to_string(n));
}

TEST_F(Routines, RoutineStartsItsSuccessorWhichRunsItsFirstStepAtOnceAndTheRestNextFrame) {
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnLateFrame"};
    Recorder& r = Live("R");
    r.StartRoutine(Generation(r, 1));
    EXPECT_EQ(Take(), (Lines{"R.gen1"}));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"R.OnFrame", "R.gen2", "R.end1"}));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"R.OnFrame", "R.gen3", "R.end2"}));
    // The first of these frames starts generation 4 and ends 3, the second ends 4, and the third
    // has no routine left to run.
    world.StepFrames(3);
    EXPECT_EQ(Take(), (Lines{"R.OnFrame", "R.gen4", "R.end3", "R.OnFrame", "R.end4", "R.OnFrame"}));
    EXPECT_EQ(world.routines().RoutineCount(), 0u);
}

TimedRoutine DeactivatesOwnObject(Recorder& r, int& alive) {
    LiveCounter holder(alive);
    co_await NextFrame{};
    r.Mark("before");
    // OnDisable runs inside this call. The coroutine is still executing, and destroying one that
    // is not suspended is undefined behaviour, so its frame can only go once it reaches the next
    // co_await.
    r.gameObject().SetActive(false);
    r.Mark("after");  // the step that deactivated runs to its next wait
    co_await NextFrame{};
    r.Mark("never");
}

TEST_F(Routines, RoutineThatDeactivatesItsObjectFinishesItsStepThenEnds) {
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame"};
    Recorder& r = Live("R");
    Recorder& other = Live("Other");
    r.StartRoutine(DeactivatesOwnObject(r, alive));
    // The Ticking routines share a counter separate from alive, so the checks can tell the
    // deactivating routine's end from theirs.
    r.StartRoutine(Ticking(r, alsoAlive));           // a later routine of the same behaviour
    other.StartRoutine(Ticking(other, alsoAlive));  // and one of another object
    Take();

    world.Step();
    // R's own Ticking was due later in this same phase but logs nothing, because the deactivation
    // ended it before its turn. Other's routine is untouched, which leaves alsoAlive at 1.
    EXPECT_EQ(Take(), (Lines{"R.before", "R.OnDisable", "R.after", "Other.tick"}));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(alsoAlive, 1);
    r.gameObject().SetActive(true);
    world.StepFrames(2);
    EXPECT_EQ(Take(), (Lines{"Other.tick", "Other.tick"}));
}

// A routine started from inside another's step may end the outer one (here by switching the
// object off); the outer step finishes, then both are gone.
TimedRoutine SwitchesOff(Recorder& r, int& alive) {
    LiveCounter holder(alive);
    r.Mark("inner");
    // At this point both this routine and the one that started it are in the middle of a step, one
    // nested in the other, so neither frame may be destroyed yet.
    r.gameObject().SetActive(false);
    co_await NextFrame{};
    r.Mark("inner never");
}

TimedRoutine StartsSwitcher(Recorder& r, int& alive) {
    LiveCounter holder(alive);
    co_await NextFrame{};
    // Returns with this routine already ended by the inner one. The rest of the step still uses r
    // and the coroutine's own locals, so they must stay valid up to the next co_await.
    r.StartRoutine(SwitchesOff(r, alive));
    r.Mark("outer after");
    co_await NextFrame{};
    r.Mark("outer never");
}

TEST_F(Routines, SuccessorThatEndsItsStarterMidStepIsSafe) {
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame"};
    Recorder& r = Live("R");
    r.StartRoutine(StartsSwitcher(r, alive));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"R.inner", "R.OnDisable", "R.outer after"}));
    // Both routines hold the same counter, so 0 means that the inner and the outer frame are both
    // gone.
    EXPECT_EQ(alive, 0);
    r.gameObject().SetActive(true);
    world.StepFrames(2);
    EXPECT_EQ(Take(), Lines{});
}

// The tag is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary string would dangle after the first suspension. The wait comes before the mark, so
// starting the routine logs nothing.
TimedRoutine Tagged(Recorder& r, std::string tag) {
    while (true) {
        co_await NextFrame{};
        r.Mark(tag);
    }
}

TEST_F(Routines, RoutinesAndDelayedCallsResumeInStartOrderAcrossBehaviours) {
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame"};
    Recorder& r = Live("R");
    Recorder& q = Live("Q");
    r.StartRoutine(Tagged(r, "a"));
    const RoutineId b = r.StartRoutine(Tagged(r, "b"));
    q.StartRoutine(Tagged(q, "d"));
    // The call is placed between two routine starts to show that delayed calls and routines share
    // one order: "Ping" comes after "d" and before "c". It fires once and is missing from the
    // later frames.
    r.InvokeLater("Ping", 0);
    r.StartRoutine(Tagged(r, "c"));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"R.a", "R.b", "Q.d", "R.Ping", "R.c"}));

    r.StopRoutine(b);
    // A routine started after a stop goes to the end of the order, so "e" follows "c" instead of
    // taking the place of "b".
    r.StartRoutine(Tagged(r, "e"));
    world.StepFrames(2);
    EXPECT_EQ(Take(), (Lines{"R.a", "Q.d", "R.c", "R.e", "R.a", "Q.d", "R.c", "R.e"}));
}

// A throw in a hook or a routine step is logged with the behaviour's type and object path; the
// frame goes on. A routine that threw is over; a hook that threw runs again next frame.
enum class Thrower { Hook, RoutineFirstStep, RoutineLaterStep };

struct ThrowCase {
    const char* name;
    const char* hook;  // the hook that throws, or that starts the throwing routine
    Thrower thrower;
    const char* logged;
    Lines twoFrames;  // the frame the throw happens in and the next
};

TimedRoutine ThrowsAfterAFrame(Recorder& r, int& alive) {
    LiveCounter holder(alive);
    co_await NextFrame{};
    r.Mark("throwing");
    throw std::runtime_error("gearbox jammed");
}

TimedRoutine ThrowsAtOnce(Recorder& r, int& alive) {
    LiveCounter holder(alive);
    r.Mark("throwing");
    // holder has just raised alive, so this throws in the first step. An int carries no message,
    // which is why the log is expected to say "unknown exception". The co_await below is what
    // makes the function a coroutine, even though it is not reached.
    if (alive > 0) throw 7;  // not a std::exception
    co_await NextFrame{};
}

class Throws : public Routines, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(Throws, LoggedWithTypeAndPathAndTheFrameGoesOn) {
    const ThrowCase& c = GetParam();
    log.muted = {"OnCreate", "OnEnable", "OnPhysicsStep", "OnStart"};
    GameObject& truck = Build("Truck");
    Recorder& thrower = Rec(Build("Cab", &truck), "T");
    Rec(Build("Wheel", &truck), "W");
    world.FinishBuild({&truck});
    world.Step();
    Take();
    // The action runs in frame 2 only, so the second frame shows whether a hook that threw is
    // called again.
    thrower.On(c.hook, AtFrame(2, [this, &c](Recorder& r) {
                   switch (c.thrower) {
                       case Thrower::Hook: throw std::runtime_error("gearbox jammed");
                       case Thrower::RoutineFirstStep: r.StartRoutine(ThrowsAtOnce(r, alive)); break;
                       case Thrower::RoutineLaterStep: r.StartRoutine(ThrowsAfterAFrame(r, alive)); break;
                   }
               }));

    // These are frames 2 and 3. RoutineLaterStep starts its routine in frame 2 and throws in the
    // routine phase of frame 3; the other cases throw in frame 2.
    world.Step();
    world.Step();
    EXPECT_EQ(Take(), c.twoFrames);
    EXPECT_TRUE(Log::Contains(c.logged)) << c.logged;
    // The exception has to unwind the coroutine's locals and the routine must leave the list, or a
    // dead entry would stay behind.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(world.routines().RoutineCount(), 0u);
}

// W's hooks come after T's in each phase, so finding them in the expected lines proves that a
// throw does not cut the phase short. A throw in a routine's first step is reported as the
// routine's and not as one from OnFrame, although OnFrame started it.
INSTANTIATE_TEST_SUITE_P(
    Routines, Throws,
    ::testing::Values(
        ThrowCase{"HookOnFrame", "OnFrame", Thrower::Hook, "Recorder on Truck/Cab: OnFrame threw: gearbox jammed",
                  {"T.OnFrame", "W.OnFrame", "T.OnLateFrame", "W.OnLateFrame",  //
                   "T.OnFrame", "W.OnFrame", "T.OnLateFrame", "W.OnLateFrame"}},
        ThrowCase{"HookOnLateFrame", "OnLateFrame", Thrower::Hook, "Recorder on Truck/Cab: OnLateFrame threw: gearbox jammed",
                  {"T.OnFrame", "W.OnFrame", "T.OnLateFrame", "W.OnLateFrame",  //
                   "T.OnFrame", "W.OnFrame", "T.OnLateFrame", "W.OnLateFrame"}},
        ThrowCase{"RoutineFirstStep", "OnFrame", Thrower::RoutineFirstStep, "Recorder on Truck/Cab: a routine threw: unknown exception",
                  {"T.OnFrame", "T.throwing", "W.OnFrame", "T.OnLateFrame", "W.OnLateFrame",  //
                   "T.OnFrame", "W.OnFrame", "T.OnLateFrame", "W.OnLateFrame"}},
        ThrowCase{"RoutineLaterStep", "OnFrame", Thrower::RoutineLaterStep, "Recorder on Truck/Cab: a routine threw: gearbox jammed",
                  {"T.OnFrame", "W.OnFrame", "T.OnLateFrame", "W.OnLateFrame",  //
                   "T.OnFrame", "W.OnFrame", "T.throwing", "T.OnLateFrame", "W.OnLateFrame"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, HookThatThrowsDuringBuildDoesNotStopTheRestOfTheScene) {
    log.muted = {"OnPhysicsStep", "OnFrame", "OnLateFrame"};
    GameObject& a = Build("A");
    // A throw in OnCreate does not take the behaviour out of use: A still gets OnEnable and
    // OnStart, and B is created as usual.
    Rec(a, "A").On("OnCreate", [](Recorder&) { throw std::runtime_error("no fuel"); });
    GameObject& b = Build("B");
    Rec(b, "B");
    world.FinishBuild({&a, &b});
    world.Step();
    EXPECT_EQ(Take(), (Lines{"A.OnCreate", "A.OnEnable", "B.OnCreate", "B.OnEnable", "A.OnStart", "B.OnStart"}));
    EXPECT_TRUE(Log::Contains("Recorder on A: OnCreate threw: no fuel"));
}

// Delayed calls by method name run on game time, also while the object is inactive, and are
// dropped once the behaviour is destroyed, even in the frame they fall due.
struct InvokeCase {
    const char* name;
    std::function<void(Recorder&)> after;  // done at frame 3; the call falls due in frame 6
    std::uint64_t firesAt;                 // 0: never
    float scale = 1;
};

class InvokeLaterCalls : public Routines, public ::testing::WithParamInterface<InvokeCase> {};

TEST_P(InvokeLaterCalls, FireOnGameTimeUnlessTheBehaviourIsGone) {
    const InvokeCase& c = GetParam();
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame", "OnDisable",
                 "OnDestroy"};
    GameObject& parent = Build("Parent");
    Recorder& r = Rec(Build("Child", &parent), "R");
    // The watcher sits on an object of its own, so its hooks go on running when R's object is
    // switched off or destroyed. Muting a hook only keeps it out of the log; the action set with
    // On still runs.
    Recorder& watcher = Live("Watcher");
    world.FinishBuild({&parent});
    Time::SetTimeScale(c.scale);
    // At scale 1 this is 6 frames of 1/60 s, so the change made in frame 3 comes while the call is
    // still pending.
    r.InvokeLater("Ping", 0.1f);
    EXPECT_TRUE(r.IsInvoking("Ping"));
    std::uint64_t firedAt = 0;
    watcher.On("OnFrame", [&](Recorder& w) {
        if (w.world().frame() == 3) c.after(*w.world().Find("Parent/Child")->GetComponent<Recorder>());
    });
    watcher.On("OnLateFrame", [&](Recorder& w) {
        // All hooks are muted, so the first line in the log can only be "Ping". OnLateFrame
        // follows the routine phase, so the call is seen in the very frame it fires.
        if (!firedAt && !log.lines.empty()) firedAt = w.world().frame();
    });
    world.StepFrames(30);
    EXPECT_EQ(firedAt, c.firesAt);
    // Comparing the whole log also catches a call that fires a second time.
    EXPECT_EQ(Take(), c.firesAt ? Lines{"R.Ping"} : Lines{});
}

// At scale 0.5 each frame adds 1/120 s, so 0.1 s takes 12 frames. Unlike routines, a pending call
// survives its object or parent being switched off and its behaviour being disabled; only
// cancelling it by name or destroying the behaviour, directly or with its object or a parent,
// drops it.
INSTANTIATE_TEST_SUITE_P(
    Routines, InvokeLaterCalls,
    ::testing::Values(
        InvokeCase{"Untouched", [](Recorder&) {}, 6},
        InvokeCase{"HalfSpeed", [](Recorder&) {}, 12, 0.5f},
        InvokeCase{"ObjectInactive", [](Recorder& r) { r.gameObject().SetActive(false); }, 6},
        InvokeCase{"ParentInactive", [](Recorder& r) { r.gameObject().parent()->SetActive(false); }, 6},
        InvokeCase{"BehaviourDisabled", [](Recorder& r) { r.SetEnabled(false); }, 6},
        InvokeCase{"Cancelled", [](Recorder& r) { r.CancelInvoke("Ping"); }, 0},
        InvokeCase{"OtherNameCancelled", [](Recorder& r) { r.CancelInvoke("Count"); }, 6},
        InvokeCase{"ObjectDestroyed", [](Recorder& r) { r.world().Destroy(r.gameObject()); }, 0},
        InvokeCase{"ParentDestroyed", [](Recorder& r) { r.world().Destroy(*r.gameObject().parent()); }, 0},
        InvokeCase{"BehaviourDestroyed", [](Recorder& r) { r.world().Destroy(r); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, DelayedCallIsDroppedWhenTheBehaviourIsDestroyedInTheFrameItFallsDue) {
    log.muted = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnLateFrame", "OnDisable"};
    Recorder& r = Live("R");
    Recorder& killer = Live("Killer");
    Recorder& partKiller = Live("PartKiller");
    GameObject& host = world.CreateObject("Host");
    Recorder& part = Rec(host, "Part");
    r.InvokeLater("Ping", 0.1f);   // due in frame 6
    part.InvokeLater("Ping", 0.1f);
    // OnFrame of frame 6 comes before that frame's routine phase, so the target is destroyed when
    // its call is due but has not yet fired.
    killer.On("OnFrame", AtFrame(6, [](Recorder& k) { k.world().Destroy(*k.world().Find("R")); }));
    partKiller.On("OnFrame", AtFrame(6, [](Recorder& k) {
                      k.world().Destroy(*k.world().Find("Host")->GetComponent<Recorder>());
                  }));
    world.StepFrames(5);
    Take();
    // R is destroyed first, yet Part.OnDestroy is expected before R.OnDestroy: at the frame's end
    // components destroyed alone go before whole objects. R still logs OnFrame because its turn
    // came before Killer's.
    world.Step();
    // Part's delayed call was due too; it is dropped with its behaviour, and Part gets no
    // OnFrame once destroyed.
    EXPECT_EQ(Take(), (Lines{"R.OnFrame", "Killer.OnFrame", "PartKiller.OnFrame", "Part.OnDestroy", "R.OnDestroy"}));
}

TEST_F(Routines, InvokeLaterOfAMethodThatIsNotRegisteredIsLoggedAndSchedulesNothing) {
    Recorder& r = Live("R");
    // An unknown name does not throw; the log entry gives the object, the type and the name, and
    // nothing is left pending.
    r.InvokeLater("Honk", 0.1f);
    EXPECT_TRUE(Log::Contains("InvokeLater on R (Recorder): no method \"Honk\""));
    EXPECT_FALSE(r.IsInvoking("Honk"));
}

}  // namespace
}  // namespace hw::coretest
