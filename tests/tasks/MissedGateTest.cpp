// The missed-gate help: a gate driven past beside the road, or left behind along the path,
// brings a short notice and turns the arrow back to it.
#include <gtest/gtest.h>

#include "TaskRig.h"
#include "platform/spline/PathGate.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"
#include "tasks/ArrowFollowTarget.h"
#include "tasks/ArrowFollowTargetManager.h"
#include "tasks/MissedGateHelp.h"

namespace hw::tasktest {
namespace {

class MissedGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.StartPlay();
        rig.StartTask(kTownRunX);
        rig.Frame();
    }
    Vec3 AimedAt() {
        return rig.truckObject().FindChild("Arrow")->GetComponent<ArrowFollowTarget>()->_target->transform().position();
    }
    ArrowFollowTargetManager& guide() { return rig.Get<ArrowFollowTargetManager>("CheckPath"); }
    TaskRig rig;
};

// Beside the road past the first gate (15 m off the path: the crossing does not count), then on
// past the second: the notice shows for three real seconds and the arrow points at the first
// gate; back before it the arrow returns to the guidance's aim, and through it the task goes on.
TEST_F(MissedGateTest, BesideTheRoadAndBeyond) {
    rig.SlideTruck(15, 20, 2.0f);
    rig.SlideTruck(15, 45);
    EXPECT_EQ(guide().nextGate(), 0);
    EXPECT_TRUE(rig.Active("Canvas/Notice"));
    EXPECT_EQ(rig.TextOf("Canvas/Notice/Text"), "Missed a checkpoint! Turn back and drive through it.");
    EXPECT_LT(glm::length(AimedAt() - Vec3(0, 0, 40)), 0.01f);
    rig.SlideTruck(15, 80);  // beyond the second gate too: still the first one that is missed
    EXPECT_LT(glm::length(AimedAt() - Vec3(0, 0, 40)), 0.01f);
    rig.RealSeconds(3.0);
    EXPECT_FALSE(rig.Active("Canvas/Notice"));
    EXPECT_TRUE(rig.Get<MissedGateHelp>("CheckPath").missed());
    rig.SlideTruck(0, 30, 2.0f);
    EXPECT_FALSE(rig.Get<MissedGateHelp>("CheckPath").missed());
    EXPECT_EQ(AimedAt(), Vec3(0, 0, 50));  // the guidance's own aim: control point 4
    rig.SlideTruck(0, 45);
    EXPECT_EQ(guide().nextGate(), 1);
    EXPECT_EQ(AimedAt(), Vec3(0, 0, 70));
    EXPECT_FALSE(rig.Get<MissedGateHelp>("CheckPath").missed());
}

TEST_F(MissedGateTest, OnTheRoadNothingIsMissed) {
    int shown = 0;
    for (float z = 10; z < 104; z += 0.5f) {
        rig.SlideTruck(0, z);
        shown += rig.Active("Canvas/Notice") ? 1 : 0;
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(guide().nextGate(), 3);
}

TEST_F(MissedGateTest, SwitchedOffByTheStoredKey) {
    rig.store->SetInt(keys::MissedGateHelp, 0);
    rig.SlideTruck(15, 20, 2.0f);
    rig.SlideTruck(15, 45);
    EXPECT_FALSE(rig.Active("Canvas/Notice"));
    EXPECT_EQ(AimedAt(), Vec3(0, 0, 50));
    EXPECT_FALSE(rig.Get<MissedGateHelp>("CheckPath").missed());
}

}  // namespace
}  // namespace hw::tasktest
