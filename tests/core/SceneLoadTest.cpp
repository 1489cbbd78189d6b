// Scene loads in the middle of running routines.
#include "CoreRig.h"

namespace hw::coretest {
namespace {

using coretest::PrintTo;  // table rows print by name

// Scenes built in code, as the scene loader would build them from files.
class CodeScenes final : public SceneSource {
public:
    using Builder = std::function<void(World&)>;
    // The transparent comparator std::less<> lets Prepare look a scene up by its string_view
    // without first making a std::string of it.
    std::map<std::string, Builder, std::less<>> scenes;

    // Only looks the name up and never touches the world. An unknown name gives null and fills
    // `error`, whose text ends up in the world's "not loaded" log line.
    std::unique_ptr<PreparedScene> Prepare(std::string_view name, std::string& error) override {
        auto it = scenes.find(name);
        if (it == scenes.end()) {
            error = "no scene file named \"" + std::string(name) + "\"";
            return nullptr;
        }
        // Holds its own copy of the builder, so it no longer depends on the map entry when the
        // world calls Build in a later frame.
        struct Prepared final : PreparedScene {
            explicit Prepared(Builder b) : build(std::move(b)) {}
            void Build(World& w) override { build(w); }
            Builder build;
        };
        return std::make_unique<Prepared>(it->second);
    }
};

// The loop never ends, so the routine stops only when its coroutine frame is destroyed. That also
// destroys `holder`, which is how the tests see in `alive` whether a routine is really gone. The
// counter is held by reference and must outlive the routine.
TimedRoutine Ticking(Recorder& r, int& alive) {
    LiveCounter holder(alive);
    while (true) {
        co_await NextFrame{};
        r.Mark("tick");
    }
}

class SceneLoads : public CoreTest {
protected:
    // Leaves each test at the end of frame 1, with Garage and Door built, Keeper kept, one routine
    // waiting on each of Garage and Keeper, and an empty log. The next Step is therefore frame 2,
    // which the frame numbers in the tests count from.
    SceneLoads() {
        scenes.scenes["Garage"] = [this](World& w) {
            GameObject& g = w.CreateForBuild("Garage", nullptr);
            Rec(g, "Garage").On("OnStart", [this](Recorder& r) { r.StartRoutine(Ticking(r, alive)); });
            Rec(w.CreateForBuild("Door", &g), "Door");
            // Only the root is passed: Door hangs under it and goes live with it. Road has two
            // roots, so it must list both.
            w.FinishBuild({&g});
        };
        scenes.scenes["Road"] = [this](World& w) {
            GameObject& a = w.CreateForBuild("Road", nullptr);
            Rec(a, "Road");
            GameObject& b = w.CreateForBuild("Sign", nullptr);
            Rec(b, "Sign");
            w.FinishBuild({&a, &b});
        };
        world.SetSceneSource(&scenes);
        log.muted = {"OnPhysicsStep", "OnLateFrame"};

        EXPECT_TRUE(world.LoadScene("Garage"));
        keeper = &Live("Keeper");
        // Keeper is made while the Garage load is still pending, so without this call that load
        // would take it away in the first Step.
        world.KeepAcrossLoads(keeper->gameObject());
        keeper->StartRoutine(Ticking(*keeper, alsoAlive));
        world.Step();  // frame 1: Garage is built
        Take();
    }

    CodeScenes scenes;
    Recorder* keeper = nullptr;
};

TEST_F(SceneLoads, LoadDestroysTheOldSceneAndItsRoutinesButKeepsSurvivors) {
    // Refs turn false once their object is freed, so they can still be tested after the load, when
    // raw pointers would dangle.
    const Ref<GameObject> garage(world.Find("Garage"));
    const Ref<GameObject> door(world.Find("Garage/Door"));
    ASSERT_TRUE(garage);
    // The load is asked for in the middle of frame 3, inside an OnFrame call. Door.OnFrame and
    // both ticks still follow it in that frame.
    world.Find("Garage")->GetComponent<Recorder>()->On(
        "OnFrame", AtFrame(3, [](Recorder& r) { EXPECT_TRUE(r.world().LoadScene("Road")); }));
    world.Step();
    EXPECT_EQ(Take(), (Lines{"Keeper.OnFrame", "Garage.OnFrame", "Door.OnFrame", "Keeper.tick", "Garage.tick"}));
    EXPECT_EQ(alive, 1);

    world.Step();  // the old scene runs this whole frame
    EXPECT_EQ(Take(), (Lines{"Keeper.OnFrame", "Garage.OnFrame", "Door.OnFrame", "Keeper.tick", "Garage.tick"}));
    EXPECT_TRUE(world.SceneLoadPending());

    world.Step();  // frame 4: the load
    // The whole old scene is disabled, then destroyed, before the first Road object is created,
    // and the new objects start and get OnFrame in this same frame. There is no Garage.tick, since
    // that routine died with its owner.
    EXPECT_EQ(Take(), (Lines{"Garage.OnDisable", "Door.OnDisable", "Garage.OnDestroy", "Door.OnDestroy",
                             "Road.OnCreate", "Road.OnEnable", "Sign.OnCreate", "Sign.OnEnable", "Road.OnStart",
                             "Sign.OnStart", "Keeper.OnFrame", "Road.OnFrame", "Sign.OnFrame", "Keeper.tick"}));
    EXPECT_FALSE(garage);
    EXPECT_FALSE(door);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(world.ActiveSceneName(), "Road");
    EXPECT_FALSE(world.SceneLoadPending());

    world.StepFrames(2);
    EXPECT_EQ(Take(), (Lines{"Keeper.OnFrame", "Road.OnFrame", "Sign.OnFrame", "Keeper.tick", "Keeper.OnFrame",
                             "Road.OnFrame", "Sign.OnFrame", "Keeper.tick"}));
    EXPECT_EQ(alsoAlive, 1);
    // The one routine left is Keeper's; the destroyed one no longer counts in the scheduler.
    EXPECT_EQ(world.routines().RoutineCount(), 1u);
}

TEST_F(SceneLoads, ObjectsMadeAtRunTimeGoWithTheSceneUnlessKept) {
    Recorder& spawned = Live("Spawned");
    GameObject& kept = world.CreateObject("Kept");
    Rec(Build("Trailer", &kept), "Trailer");
    world.FinishBuild({world.Find("Kept/Trailer")});
    world.KeepAcrossLoads(*world.Find("Kept/Trailer"));  // only roots survive: the root is kept
    EXPECT_TRUE(Log::Contains("KeepAcrossLoads on Kept/Trailer: only root objects survive loads"));
    const Ref<Recorder> spawnedRef(&spawned);
    // Called between frames, so the single Step below already carries out the load.
    ASSERT_TRUE(world.LoadScene("Road"));
    world.Step();
    EXPECT_FALSE(spawnedRef);
    EXPECT_NE(world.Find("Kept/Trailer"), nullptr);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    EXPECT_EQ(world.Find("Garage"), nullptr);
}

// A background load lets the old scene run kBackgroundLoadFrames more whole frames than a load
// at once does, then replaces it at the start of a frame.
struct LoadCase {
    const char* name;
    bool background;
    // Whole frames the old scene still runs after the frame of the call, which itself is not
    // counted.
    int oldFramesAfterCall;
};

class LoadTiming : public SceneLoads, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTiming, OldSceneRunsUntilTheLoadCompletes) {
    const LoadCase& c = GetParam();
    // Zero means "not called yet", which works because frame numbers start at 1.
    std::uint64_t calledIn = 0;
    world.Find("Garage")->GetComponent<Recorder>()->On("OnFrame", AtFrame(2, [&](Recorder& r) {
        calledIn = r.world().frame();
        EXPECT_TRUE(c.background ? r.world().LoadSceneInBackground("Road") : r.world().LoadScene("Road"));
    }));
    std::uint64_t builtIn = 0;
    int oldFrames = -1;  // frames with Garage.OnFrame from the call's frame on, less that one
    // The first Step here is frame 2, so ten rounds reach frame 11, and a load that never
    // completes fails the checks below and does not hang.
    for (int f = 0; f < 10 && !builtIn; ++f) {
        world.Step();
        const Lines frame = Take();
        if (std::find(frame.begin(), frame.end(), "Road.OnCreate") != frame.end()) builtIn = world.frame();
        // `calledIn` is set during the Step above, so the call's own frame raises the count from
        // -1 to 0. At once: called in frame 2, count 0, built in frame 3 = 2 + 1 + 0.
        if (std::find(frame.begin(), frame.end(), "Garage.OnFrame") != frame.end() && calledIn) ++oldFrames;
        // The frame that builds Road is left out, because the load is no longer pending by its
        // end.
        if (!builtIn) {
            EXPECT_EQ(world.SceneLoadPending(), calledIn != 0) << "frame " << world.frame();
        }
    }
    EXPECT_EQ(calledIn, 2u);
    EXPECT_EQ(oldFrames, c.oldFramesAfterCall);
    EXPECT_EQ(builtIn, calledIn + 1 + static_cast<std::uint64_t>(c.oldFramesAfterCall));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(alsoAlive, 1);
}

INSTANTIATE_TEST_SUITE_P(SceneLoads, LoadTiming,
                         ::testing::Values(LoadCase{"AtOnce", false, 0},
                                           LoadCase{"InBackground", true, World::kBackgroundLoadFrames}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed Prepare is reported by LoadScene at once and nothing is queued, so the next frame is an
// ordinary one for Garage and its routine.
TEST_F(SceneLoads, SceneThatCannotBePreparedLeavesTheCurrentOneRunning) {
    EXPECT_FALSE(world.LoadScene("Harbour"));
    EXPECT_TRUE(Log::Contains("scene \"Harbour\" not loaded: no scene file named \"Harbour\""));
    EXPECT_FALSE(world.SceneLoadPending());
    world.Step();
    EXPECT_EQ(Take(), (Lines{"Keeper.OnFrame", "Garage.OnFrame", "Door.OnFrame", "Keeper.tick", "Garage.tick"}));
    EXPECT_EQ(world.ActiveSceneName(), "Garage");
}

}  // namespace
}  // namespace hw::coretest
