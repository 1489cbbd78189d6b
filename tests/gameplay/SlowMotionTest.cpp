// The popup slow motion: the exact single-precision levels it steps through, and what the time
// scale does around its real second, alone, overlapped, and against a pause.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gameplay/FuelRepairManager.h"
#include "gameplay/SlowMotion.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace hw {
namespace {

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void Record(float level, void* out) { static_cast<std::vector<float>*>(out)->push_back(level); }

TEST(SlowMotionSteps, LowerAndRaiseStepThroughTheExactLevels) {
    struct Case {
        const char* name;
        void (*run)(float&, void (*)(float, void*), void*);
        float start;
        std::vector<float> levels;
    };
    const Case cases[] = {
        {"lower from anything", SlowMoLower, 0.0f,
         {0.9f, 0.79999995f, 0.6999999f, 0.5999999f, 0.4999999f, 0.39999992f, 0.29999992f}},
        {"lower again from the bottom", SlowMoLower, 0.29999992f,
         {0.9f, 0.79999995f, 0.6999999f, 0.5999999f, 0.4999999f, 0.39999992f, 0.29999992f}},
        {"raise from the bottom", SlowMoRaise, 0.29999992f,
         {0.39999992f, 0.4999999f, 0.5999999f, 0.6999999f, 0.79999995f, 0.9f, 1.0f}},
        {"raise from the top changes nothing", SlowMoRaise, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float level = c.start;
        std::vector<float> seen;
        c.run(level, Record, &seen);
        ASSERT_EQ(seen.size(), c.levels.size());
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(Bits(seen[i]), Bits(c.levels[i])) << "step " << i;
        if (!seen.empty()) {
            EXPECT_EQ(Bits(level), Bits(seen.back()));
        }
    }
}

// Stations carry the routine: a station in a scene without a controller only slows time.
class SlowMotionRun : public ::testing::Test {
protected:
    SlowMotionRun() { Log::SetEcho(false); }
    GameObject& Station(const char* name) {
        GameObject& o = world.CreateObject(name);
        o.AddComponent<FuelRepairManager>();
        return o;
    }
    // Frames of 1/64 real s: 64 frames make the real second.
    World world{std::make_unique<ManualClock>(1.0 / 64.0)};
};

TEST_F(SlowMotionRun, HoldsAboutAThirdForOneRealSecondThenExactlyOne) {
    GameObject& station = Station("Fuel");
    station.GetComponent<FuelRepairManager>()->ShowPopup();
    EXPECT_EQ(Bits(Time::timeScale()), Bits(0.29999992f));
    world.StepFrames(63);
    EXPECT_EQ(Bits(Time::timeScale()), Bits(0.29999992f));
    world.StepFrames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SlowMotionRun, TheRaiseOverridesWhatWasSetMeanwhile) {
    struct Case {
        const char* name;
        float setMeanwhile;
    };
    for (const Case c : {Case{"a task's start button", 1.0f}, Case{"a pause", 0.0f}}) {
        SCOPED_TRACE(c.name);
        Station("Repair").GetComponent<FuelRepairManager>()->ShowPopup();
        world.StepFrames(10);
        Time::SetTimeScale(c.setMeanwhile);
        world.StepFrames(80);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

TEST_F(SlowMotionRun, ASecondRunHalfASecondLaterIsLiftedByTheFirstRunsRaise) {
    auto* station = Station("Fuel").GetComponent<FuelRepairManager>();
    station->ShowPopup();
    world.StepFrames(32);
    station->ShowPopup();  // lowers again from 1.0
    EXPECT_EQ(Bits(Time::timeScale()), Bits(0.29999992f));
    world.StepFrames(32);  // the first run's second is over: both levels rise to 1.0
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Time::SetTimeScale(0.5f);
    world.StepFrames(40);  // the second run's raise finds 1.0 and sets nothing
    EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(SlowMotionRun, StationsKeepTheirOwnLevels) {
    auto* fuel = Station("Fuel").GetComponent<FuelRepairManager>();
    auto* repair = Station("Repair").GetComponent<FuelRepairManager>();
    fuel->ShowPopup();
    world.StepFrames(32);
    repair->ShowPopup();
    world.StepFrames(32);  // the fuel station's raise: its own level goes up, time with it
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Time::SetTimeScale(0.5f);
    world.StepFrames(32);  // the repair station's raise, from its own level still at the bottom
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace hw
