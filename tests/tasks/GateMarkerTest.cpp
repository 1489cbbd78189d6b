// The gates' looks along a task's path: the next gate, the later ones and the passed ones, each
// with its shape cue shown only while "GateShapeCues" is 1.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TaskRig.h"
#include "state/PersistedKeys.h"
#include "tasks/GateMarker.h"

namespace hw::tasktest {
namespace {

class GateMarkerTest : public ::testing::Test {
protected:
    void SetUp() override { rig.StartPlay(); }
    void StartCheckpointTask() {
        rig.StartTask(kTownRunX);
        rig.Frame();
    }
    // For each gate the name of the one look shown ("?" when not exactly one is).
    std::vector<std::string> Looks() {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            const std::string g = "CheckPath/G" + std::to_string(i) + "/";
            std::string shown = "?";
            int count = 0;
            for (const char* look : {"Armed", "Waiting", "Passed"})
                if (rig.Active(g + look)) {
                    shown = look;
                    ++count;
                }
            out.push_back(count == 1 ? shown : "?");
        }
        return out;
    }
    // Whether the cue of each gate's shown look is on.
    std::vector<bool> Cues() {
        std::vector<bool> out;
        const std::vector<std::string> looks = Looks();
        for (int i = 0; i < 3; ++i) {
            const std::string g = "CheckPath/G" + std::to_string(i) + "/";
            out.push_back(looks[static_cast<std::size_t>(i)] != "?" && rig.Active(g + looks[static_cast<std::size_t>(i)] + "/Cue"));
        }
        return out;
    }

    TaskRig rig;
};

// The stored "GateShapeCues" (-1: absent) and whether the cues show: only a stored 1 does.
class GateCueSwitchTest : public ::testing::TestWithParam<std::pair<int, bool>> {
protected:
    TaskRig rig;
};

TEST_P(GateCueSwitchTest, CuesShowOnlyWhenSwitchedOn) {
    const auto [stored, shown] = GetParam();
    if (stored >= 0) rig.store->SetInt(keys::GateShapeCues, stored);
    rig.StartPlay();
    rig.StartTask(kTownRunX);
    rig.Frame();
    for (int i = 0; i < 3; ++i) {
        const std::string g = "CheckPath/G" + std::to_string(i) + "/";
        const std::string look = i == 0 ? "Armed" : "Waiting";
        EXPECT_TRUE(rig.Active(g + look)) << g << look;
        EXPECT_EQ(rig.Active(g + look + "/Cue"), shown) << g << look;
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, GateCueSwitchTest,
                         ::testing::Values(std::pair{-1, false}, std::pair{0, false}, std::pair{2, false},
                                           std::pair{1, true}));

TEST_F(GateMarkerTest, NextLaterAndPassedAsTheGatesAreCrossed) {
    rig.store->SetInt(keys::GateShapeCues, 1);
    StartCheckpointTask();
    struct Step {
        float z;
        std::vector<std::string> looks;
    };
    const Step steps[] = {
        {38, {"Armed", "Waiting", "Waiting"}},
        {42, {"Passed", "Armed", "Waiting"}},
        {72, {"Passed", "Passed", "Armed"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.z);
        rig.SlideTruck(0, s.z);
        EXPECT_EQ(Looks(), s.looks);
        EXPECT_EQ(Cues(), (std::vector<bool>{true, true, true}));
    }
    // Past the last gate 15 units beside the path: the crossing does not count, no look changes.
    rig.SlideTruck(15, 72);
    rig.SlideTruck(15, 104);
    EXPECT_EQ(Looks(), (std::vector<std::string>{"Passed", "Passed", "Armed"}));
    EXPECT_EQ(rig.Get<GateMarker>("CheckPath/G2").look(), GateMarker::Look::Next);
}

}  // namespace
}  // namespace hw::tasktest
