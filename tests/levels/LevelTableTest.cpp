// The twelve levels of the GamePlay map, each played by the autopilot with each of the four
// trucks as a player would: the level loads its job (the brief, only its first task on offer,
// the truck before that task's start), the autopilot takes its tasks one after the other inside
// the time target, and the result is paid and kept: the tasks' rewards and the star bonus in
// "Coins", the stars under "LevelStars<n>", the next level open.
//
// One case per level and truck, so CTest spreads them over its jobs. The coins on the roads are
// put away so the balance shows what the level paid; the paces are those of the task scripts
// (checkpoints 35 km/h, parking 20, deliveries 30).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Session.h"
#include "gameplay/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/PersistedKeys.h"
#include "support/TempDir.h"
#include "tasks/CheckPointsManager.h"
#include "tasks/PickableItems.h"

namespace hw {
namespace {

constexpr int kLevels = 12;
constexpr int kTrucks = 4;

struct Step {
    std::string name;
    int reward = 0;
    int kmh = 35;
};

// What the autopilot takes at a task: the pace by its kind, and what it pays.
Step StepOf(World& world, const std::string& name) {
    Step s{name};
    GameObject* start = world.Find("AllPoints/Task" + name + "/Start");
    if (!start) return s;
    if (const PickableItems* d = start->GetComponent<PickableItems>()) {
        s.reward = d->_itemReward;
        s.kmh = 30;
    } else if (const CheckPointsManager* c = start->GetComponent<CheckPointsManager>()) {
        s.reward = c->_itemReward;
        s.kmh = c->_isCheckPoint ? 35 : 20;
    }
    return s;
}

std::string PlayScript(const std::vector<Step>& steps) {
    std::ostringstream s;
    s << "set-active Coins false\n"
      << "click Canvas/LevelBrief/Go\n"
      << "expect-time-scale 1\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string task = "AllPoints/Task" + steps[i].name;
        s << "drive-into " << task << "/Start\n"
          << "expect-active Canvas/TaskPopup/Start true\n"
          << "click Canvas/TaskPopup/Start\n"
          << "frames 10\n"
          << "drive-task " << task << "/Path " << steps[i].kmh << "\n";
        // The task's sequence, then the next task on offer (or the end panel).
        if (i + 1 < steps.size())
            s << "wait-active AllPoints/Task" << steps[i + 1].name << "/Start true 15\n";
        else
            s << "wait-active Canvas/LevelEnd true 15\n";
    }
    return s.str();
}

class LevelTable : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        RegisterAllTypes();
    }
    void TearDown() override {
        Selections::ResetToDefaults();
        Log::SetEcho(true);
    }
};

TEST_P(LevelTable, LoadsItsJobAndTheAutopilotFinishesItInTimeAndItPays) {
    const auto [level, truck] = GetParam();
    const int number = level + 1;
    test::TempDir data;
    const std::filesystem::path script = data.Path() / "level.play";
    Selections::ModeSelected = 1;
    Selections::LevelSelectedNo = level;
    Selections::TruckSelected = truck;
    AppOptions options;
    options.headless = true;
    options.offline = true;
    options.scene = "GamePlay";
    options.dataDir = (data.Path() / "store").string();
    // Written below, once the level's tasks are known; checked when the session starts.
    data.Write("level.play", "frames 1\n");
    options.script = script.string();

    // First a session without the drive, to read the level and check the job it loads.
    std::vector<Step> steps;
    LevelData table;
    {
        AppOptions look = options;
        look.script.clear();
        look.dataDir = (data.Path() / "look").string();
        Session session(look, std::make_unique<ManualClock>(1.0 / 60.0));
        ASSERT_TRUE(session.LoadStartScene());
        World& world = session.world();
        world.StepFrames(2);
        LevelManager* manager = LevelManager::_Instance.Get();
        ASSERT_NE(manager, nullptr) << "the play scene has no LevelManager";
        ASSERT_EQ(manager->levels.size(), static_cast<std::size_t>(kLevels));
        ASSERT_EQ(manager->level(), level);
        table = manager->levels[static_cast<std::size_t>(level)];
        ASSERT_FALSE(table.steps.empty());
        EXPECT_GT(table.timeTarget, 0);
        for (const std::string& name : table.steps) steps.push_back(StepOf(world, name));

        // The brief waits for GO, with the game held still.
        ASSERT_TRUE(world.Find("Canvas/LevelBrief")->activeInHierarchy());
        EXPECT_EQ(world.Find("Canvas/LevelBrief/Title")->GetComponent<Text>()->text,
                  "Level " + std::to_string(number) + ": " + table.title);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // Only the first task is on offer, and the truck stands before its start.
        int offered = 0;
        for (GameObject* task : world.Find("AllPoints")->children()) {
            if (!task->FindChild("Start")) continue;
            const bool first = task->name == "Task" + table.steps[0];
            EXPECT_EQ(task->activeInHierarchy(), first) << task->name;
            offered += task->activeInHierarchy() ? 1 : 0;
        }
        EXPECT_EQ(offered, 1);
        const Vec3 start = world.Find("AllPoints/Task" + table.steps[0] + "/Start")->transform().position();
        const Vec3 at = PlayerVehicle::Active()->transform().position();
        EXPECT_NEAR(glm::length(Vec2(at.x - start.x, at.z - start.z)), manager->startBehind, 2.0f);
    }
    for (const Step& s : steps) ASSERT_GT(s.reward, 0) << "the task " << s.name << " is not on the map or pays nothing";

    // Then the drive, on a fresh store.
    data.Write("level.play", PlayScript(steps));
    Session session(options, std::make_unique<ManualClock>(1.0 / 60.0));
    ASSERT_TRUE(session.LoadStartScene());
    ScriptEnv env;
    env.world = &session.world();
    const int coinsBefore = KeyValueStore::Current().GetInt(keys::Coins, 0);
    for (long long frame = 0; frame < 60LL * 60 * 20 && session.AdvanceScript(env); ++frame) {
        session.BeforeFrame();
        session.world().Step();
        session.AfterFrame();
    }
    ASSERT_EQ(session.ScriptStatus(), 0) << "the autopilot did not play level " << number << " to its end";

    const LevelManager* manager = LevelManager::_Instance.Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->finished());
    std::printf("level %d truck %d: %.1f s of %.0f s, damage %.0f %% of %.0f %%\n", number, truck, manager->clock(),
                table.timeTarget, manager->damage() * 100, table.damageLimit * 100);
    EXPECT_LE(manager->clock(), table.timeTarget) << "a clean drive must make the time target";
    EXPECT_TRUE(manager->score().inTime);
    const int stars = manager->score().stars;
    EXPECT_GE(stars, 2);

    const KeyValueStore& store = KeyValueStore::Current();
    int rewards = 0;
    for (const Step& s : steps) rewards += s.reward;
    EXPECT_EQ(manager->score().bonus, stars * table.starCoins);
    EXPECT_EQ(store.GetInt(keys::Coins, 0) - coinsBefore, rewards + stars * table.starCoins);
    EXPECT_EQ(store.GetInt(keys::LevelStarsKey(number), 0), stars);
    EXPECT_EQ(store.GetInt(keys::UnlockLevels, 0), std::min(number + 1, keys::kAllLevels));
    // The end panel tells the same.
    World& world = session.world();
    EXPECT_EQ(world.Find("Canvas/LevelEnd/Title")->GetComponent<Text>()->text, "Level " + std::to_string(number) + " complete");
    EXPECT_EQ(world.Find("Canvas/LevelEnd/Coins")->GetComponent<Text>()->text,
              "+" + std::to_string(rewards + stars * table.starCoins) + " coins");
    EXPECT_EQ(world.Find("Canvas/LevelEnd/Next")->activeSelf(), number < kLevels);
}

INSTANTIATE_TEST_SUITE_P(EveryLevelEveryTruck, LevelTable,
                         ::testing::Combine(::testing::Range(0, kLevels), ::testing::Range(0, kTrucks)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param) + 1) + "Truck" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The stars: one for finishing, one for the time, one for the damage; the bonus per star.
TEST(LevelScore, StarsForTheTimeAndTheDamage) {
    LevelData level;
    level.timeTarget = 100;
    level.damageLimit = 0.25f;
    level.starCoins = 40;
    struct Case {
        float seconds, damage;
        int stars;
        bool inTime, careful;
    };
    for (const Case& c : {Case{80, 0.0f, 3, true, true}, Case{100, 0.25f, 3, true, true}, Case{100.5f, 0.1f, 2, false, true},
                          Case{50, 0.26f, 2, true, false}, Case{300, 0.9f, 1, false, false}}) {
        const LevelScore s = ScoreLevel(level, c.seconds, c.damage);
        EXPECT_EQ(s.stars, c.stars) << c.seconds << " s, damage " << c.damage;
        EXPECT_EQ(s.inTime, c.inTime) << c.seconds;
        EXPECT_EQ(s.careful, c.careful) << c.damage;
        EXPECT_EQ(s.bonus, c.stars * 40);
    }
    level.timeTarget = 0;  // no target: always in time
    EXPECT_TRUE(ScoreLevel(level, 1e6f, 0).inTime);
}

TEST(LevelScore, ClockText) {
    EXPECT_EQ(ClockText(0), "0:00");
    EXPECT_EQ(ClockText(59.99f), "0:59");
    EXPECT_EQ(ClockText(125), "2:05");
    EXPECT_EQ(ClockText(-3), "0:00");
    EXPECT_EQ(ClockText(NAN), "0:00");
}

}  // namespace
}  // namespace hw
