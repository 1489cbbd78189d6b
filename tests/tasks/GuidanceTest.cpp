// The guidance along a task's path: gates armed one at a time, the counter and the parking
// fill, the arrow's aim, the 12-unit rule, the one-gate path and the complete point.
#include <gtest/gtest.h>

#include "TaskRig.h"
#include "gameplay/GameController.h"
#include "platform/core/Log.h"
#include "platform/spline/PathGate.h"
#include "platform/spline/PathProjector.h"
#include "platform/spline/PathSpline.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"
#include "tasks/ArrowFollowTarget.h"
#include "tasks/ArrowFollowTargetManager.h"
#include "tasks/CheckPointsManager.h"

namespace hw::tasktest {
namespace {

class GuidanceTest : public ::testing::Test {
protected:
    void SetUp() override { rig.StartPlay(); }
    // Offers and starts the task whose volume is at (x, 10).
    void StartTask(float x) {
        rig.StartTask(x);
        rig.Frame();
    }
    std::vector<bool> Armed(const std::string& path, int n) {
        std::vector<bool> out;
        for (int i = 0; i < n; ++i) out.push_back(rig.Get<PathGate>(path + "/G" + std::to_string(i)).enabled());
        return out;
    }
    ArrowFollowTarget& arrow() { return *rig.truckObject().FindChild("Arrow")->GetComponent<ArrowFollowTarget>(); }
    Vec3 AimedAt() { return arrow()._target->transform().position(); }
    int CheckpointSounds() {
        int n = 0;
        for (const std::string& c : rig.EffectStarts()) n += c == "checkpoint" ? 1 : 0;
        return n;
    }

    TaskRig rig;
};

// Driving the path: each gate counts, arms the next, turns the arrow to the point its crossing
// names and plays the checkpoint sound; the complete point appears after the last gate, and
// driving into it completes the task.
TEST_F(GuidanceTest, GatesCountInOrderAndTheCompletePointEndsTheTask) {
    rig.store->SetInt(keys::Coins, 0);
    StartTask(0);
    EXPECT_EQ(Armed("CheckPath", 3), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(rig.Active("CheckPath/Complete"));
    EXPECT_EQ(AimedAt(), Vec3(0, 0, 50));  // control point 4 (_startFollowPointNo)
    struct Step {
        float z;               // drive to here
        const char* passed;    // counter after it
        std::vector<bool> armed;
        Vec3 aim;
    };
    const Step steps[] = {
        {38, "0", {true, false, false}, {0, 0, 50}},
        {42, "1", {false, true, false}, {0, 0, 70}},
        {72, "2", {false, false, true}, {0, 0, 100}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.z);
        rig.SlideTruck(0, s.z);
        EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Passed"), s.passed);
        EXPECT_EQ(Armed("CheckPath", 3), s.armed);
        EXPECT_EQ(AimedAt(), s.aim);
    }
    EXPECT_EQ(CheckpointSounds(), 2);
    rig.SlideTruck(0, 102);
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Passed"), "3");
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Total"), "/3");
    EXPECT_EQ(Armed("CheckPath", 3), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(CheckpointSounds(), 3);
    EXPECT_EQ(AimedAt(), Vec3(0, 0, 110));
    rig.Frame(3);  // the complete point is shown under the truck: its volume reports the truck
    EXPECT_EQ(rig.Coins(), 250);
    EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Task Complete");
    EXPECT_FALSE(rig.Active("CheckPath"));
    rig.Frame(20);
    EXPECT_EQ(rig.Coins(), 250);
    EXPECT_EQ(rig.LogCount("SplineDistance "), 3);
}

// The arrow faces its target, turning with the world's up axis kept up.
TEST_F(GuidanceTest, ArrowFacesTheAimPoint) {
    StartTask(0);
    rig.Frame();
    const Transform& a = arrow().transform();
    const Vec3 want = glm::normalize(AimedAt() - a.position());
    EXPECT_GT(glm::dot(a.forward(), want), 0.9999f);
    EXPECT_GT(a.up().y, 0.0f);
}

// A crossing counts only while the truck is less than 12 units from the path. The probe stands
// in for the truck as the projector's target, at an exact distance from the straight path.
TEST_F(GuidanceTest, TwelveUnitRule) {
    StartTask(0);
    PathProjector& projector = rig.Get<PathProjector>("CheckPath");
    GameObject& probe = rig.world->CreateObject("Probe");
    struct Case {
        float offset;
        bool counts;
    };
    for (const Case c : {Case{0.0f, true}, Case{11.99f, true}, Case{12.0f, false}, Case{12.01f, false}, Case{40.0f, false}}) {
        SCOPED_TRACE(c.offset);
        ArrowFollowTargetManager& m = rig.Get<ArrowFollowTargetManager>("CheckPath");
        const int before = m.nextGate();
        const int sounds = CheckpointSounds();
        const Vec3 aim = AimedAt();
        Log::Clear();
        probe.transform().SetPosition({c.offset, 0, 10});
        projector.SetTarget(&probe);
        const float gateZ = 10 + 100 * rig.Get<PathGate>("CheckPath/G" + std::to_string(before)).position();
        for (float z = 10; z <= gateZ + 1; z += 0.5f) {
            probe.transform().SetPosition({c.offset, 0, z});
            rig.Frame();
        }
        EXPECT_EQ(rig.LogCount("SplineDistance "), 1);
        EXPECT_EQ(m.nextGate(), before + (c.counts ? 1 : 0));
        EXPECT_EQ(CheckpointSounds(), sounds + (c.counts ? 1 : 0));
        EXPECT_EQ(rig.Get<PathGate>("CheckPath/G" + std::to_string(before)).enabled(), !c.counts);
        if (!c.counts) {
            EXPECT_EQ(AimedAt(), aim);
        }
    }
}

TEST_F(GuidanceTest, SplineDistanceIsLoggedAsTheShortestFloatText) {
    StartTask(0);
    PathProjector& projector = rig.Get<PathProjector>("CheckPath");
    GameObject& probe = rig.world->CreateObject("Probe");
    probe.transform().SetPosition({3.25f, 0, 20});
    projector.SetTarget(&probe);
    Log::Clear();
    for (float z = 20; z <= 42; z += 1) {
        probe.transform().SetPosition({3.25f, 0, z});
        rig.Frame();
    }
    EXPECT_EQ(rig.LogCount("SplineDistance 3.25"), 1);
}

// One gate: 0 next to /1; crossing it shows 1, shows the complete point, leaves no gate armed.
TEST_F(GuidanceTest, OneGatePath) {
    StartTask(-60);
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Total"), "/1");
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Passed"), "0");
    EXPECT_FALSE(rig.Active("OnePath/Complete"));
    rig.SlideTruck(-60, 60);
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Passed"), "1");
    EXPECT_TRUE(rig.Active("OnePath/Complete"));
    EXPECT_FALSE(rig.Get<PathGate>("OnePath/G0").enabled());
}

// Parking: the fill rises by a quarter per gate and is exactly 1 after the last; the counter
// texts are left alone.
TEST_F(GuidanceTest, ParkingFill) {
    rig.controller()._remainingCheckPointText->SetText("untouched");
    StartTask(60);
    Image& filler = *rig.controller()._parkingFiller;
    EXPECT_EQ(filler.fillAmount(), 0.0f);
    const float want[] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float gateZ[] = {25, 40, 55, 67};
    for (int i = 0; i < 4; ++i) {
        rig.SlideTruck(60, gateZ[i] + 1);
        EXPECT_EQ(filler.fillAmount(), want[i]) << "after gate " << i;
    }
    EXPECT_EQ(Armed("ParkPath", 4), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Passed"), "untouched");
}

// Enabling the path again restarts the guidance from gate 0, with a fresh aim point; a gate that
// an earlier, unfinished run left armed stays armed.
TEST_F(GuidanceTest, EnablingAgainRestarts) {
    rig.store->SetInt(keys::MissedGateHelp, 0);  // the truck stands past the re-armed first gate
    StartTask(0);
    rig.SlideTruck(0, 42);
    ArrowFollowTargetManager& m = rig.Get<ArrowFollowTargetManager>("CheckPath");
    ASSERT_EQ(m.nextGate(), 1);
    GameObject* firstAim = m.aimPoint();
    rig.Object("CheckPath").SetActive(false);
    rig.Object("CheckPath").SetActive(true);
    rig.Frame();
    EXPECT_EQ(m.nextGate(), 0);
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Passed"), "0");
    EXPECT_EQ(Armed("CheckPath", 3), (std::vector<bool>{true, true, false}));
    EXPECT_NE(m.aimPoint(), firstAim);
    EXPECT_EQ(AimedAt(), Vec3(0, 0, 50));
    // However often it is enabled again, one aim point stands: the old ones go.
    for (int again = 0; again < 3; ++again) {
        rig.Object("CheckPath").SetActive(false);
        rig.Object("CheckPath").SetActive(true);
        rig.Frame();
    }
    int aims = 0;
    for (GameObject* o : rig.world->FindAllWithTag(m.aimPoint()->tag))
        aims += o->name == m.aimPoint()->name ? 1 : 0;
    EXPECT_EQ(aims, 1);
}

}  // namespace
}  // namespace hw::tasktest
