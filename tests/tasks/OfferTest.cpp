// Checkpoint and parking tasks on the fixture play scene: the offer as the truck drives into the
// start volume, the start, and the completion sequence in real seconds under slow motion and
// pause.
#include <gtest/gtest.h>

#include "TaskRig.h"
#include "ads/InGameAdController.h"
#include "gameplay/GameController.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/spline/PathGate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/PersistedKeys.h"
#include "tasks/CheckPointsManager.h"

namespace hw::tasktest {
namespace {

constexpr float kSlow = 0.29999992f;

class OfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.StartPlay();
        rig.store->SetInt(keys::Coins, 1000);
    }
    // Drives the truck from the south into the start volume at (x, 10).
    void EnterVolume(float x) {
        rig.EnterStartVolume(x, 0.5f);
    }
    Button& start() { return *rig.controller().task_StartButton; }
    CheckPointsManager& task(const std::string& name) { return rig.Get<CheckPointsManager>(name); }
    bool VolumeOn(const std::string& name) { return rig.Get<BoxCollider>(name).enabled(); }

    TaskRig rig;
};

TEST_F(OfferTest, DrivingIntoTheVolumeOffersTheTaskInSlowMotion) {
    EnterVolume(0);
    EXPECT_TRUE(rig.Active("Canvas/TaskPopup"));
    EXPECT_EQ(rig.controller().task_PopUpItemIcon->sprite.name, "icon_checkpoint");
    EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Town Run");
    EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Reward"), "+250 Coins");
    EXPECT_TRUE(rig.Active("Canvas/TaskPopup/Start"));
    EXPECT_EQ(start().onClick.ListenerCount(), 1u);
    EXPECT_EQ(Time::timeScale(), kSlow);
    rig.RealSeconds(1.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(rig.Active("Canvas/TaskPopup"));  // the offer stays while the truck is inside
}

TEST_F(OfferTest, DrivingOutWithdrawsTheOfferAndTheSlowMotionStillEnds) {
    EnterVolume(0);
    rig.SlideTruck(0, 30);
    rig.Frame(2);
    EXPECT_FALSE(rig.Active("Canvas/TaskPopup"));
    EXPECT_EQ(start().onClick.ListenerCount(), 0u);
    EXPECT_EQ(Time::timeScale(), kSlow);  // less than a real second has passed
    rig.RealSeconds(1.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Pressing start inside the slow-motion second: normal speed at once and again when the second
// runs out; the task runs with its display, the other triggers hidden and the ads held.
TEST_F(OfferTest, StartWithinTheSlowMotionSecondStartsTheTask) {
    EnterVolume(0);
    rig.RealSeconds(0.5);
    ASSERT_EQ(Time::timeScale(), kSlow);
    rig.PressStart();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(InGameAdController::_adsCounterflag);
    EXPECT_FALSE(rig.Active("Canvas/TaskPopup"));
    EXPECT_EQ(start().onClick.ListenerCount(), 0u);
    EXPECT_FALSE(rig.Active("Station"));
    EXPECT_FALSE(rig.Active("ParkTask"));
    EXPECT_TRUE(rig.Active("Canvas/CheckpointBar"));
    EXPECT_FALSE(rig.Active("Canvas/ParkingBar"));
    // The start event enabled the path: the guidance has begun.
    EXPECT_TRUE(rig.Active("CheckPath"));
    EXPECT_TRUE(rig.Active("TaskTruck/Arrow") || rig.truckObject().FindChild("Arrow")->activeInHierarchy());
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Total"), "/3");
    EXPECT_EQ(rig.TextOf("Canvas/CheckpointBar/Passed"), "0");
    rig.RealSeconds(0.6);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The completion sequence counts real seconds whatever the time scale: a slow motion, a pause.
TEST_F(OfferTest, CompletionSequenceRunsInRealSeconds) {
    for (float scale : {1.0f, 0.3f, 0.0f}) {
        SCOPED_TRACE(scale);
        rig.store->SetInt(keys::Coins, 1000);
        EnterVolume(0);
        rig.PressStart();
        rig.Frame(10);
        CheckPointsManager& t = task("CheckTask");
        t.CheckpointLevelComplete();
        Time::SetTimeScale(scale);
        EXPECT_EQ(rig.Coins(), 1250);
        EXPECT_EQ(rig.TextOf("Canvas/Coins"), "1250");
        EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Task Complete");
        EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Reward"), "+250 Coins");
        EXPECT_TRUE(rig.Active("Canvas/TaskPopup"));
        EXPECT_FALSE(rig.Active("Canvas/TaskPopup/Start"));
        EXPECT_FALSE(rig.Active("Canvas/CheckpointBar"));
        EXPECT_FALSE(rig.truckObject().FindChild("Arrow")->activeSelf());
        EXPECT_TRUE(rig.Active("Station"));
        EXPECT_FALSE(VolumeOn("CheckTask"));
        EXPECT_FLOAT_EQ(rig.truck().bodyDrag(), 2.0f);

        // Frames of 1/64 s: the steps land exactly on their real second.
        const int loadingAt = rig.FramesUntil([&] { return rig.Active("Canvas/Loading"); });
        EXPECT_EQ(loadingAt, 64);
        const int goneAt = rig.FramesUntil([&] { return !rig.Active("Canvas/Loading"); });
        EXPECT_EQ(loadingAt + goneAt, 64 * 11 / 2);
        EXPECT_TRUE(rig.Active("Canvas/TaskPopup"));
        EXPECT_FALSE(InGameAdController::_adsCounterflag);
        const int endAt = rig.FramesUntil([&] { return !rig.Active("Canvas/TaskPopup"); });
        EXPECT_EQ(loadingAt + goneAt + endAt, 64 * 15 / 2);
        EXPECT_TRUE(VolumeOn("CheckTask"));
        EXPECT_TRUE(InGameAdController::_adsCounterflag);
        EXPECT_FLOAT_EQ(rig.truck().bodyDrag(), 0.01f);
        EXPECT_EQ(rig.Coins(), 1250);  // paid once
        Time::SetTimeScale(1.0f);
        rig.Frame(70);  // the offer's slow motion of the next round starts from 1
    }
    // The clip of every completion, three times.
    int clips = 0;
    for (const std::string& c : rig.EffectStarts()) clips += c == "task_complete" ? 1 : 0;
    EXPECT_EQ(clips, 3);
}

// A parking task shows the fill bar; a reward of 0 reads +0 Coins and pays nothing; both
// displays are hidden at the end.
TEST_F(OfferTest, ParkingTaskWithNoReward) {
    EnterVolume(60);
    EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Reward"), "+0 Coins");
    rig.PressStart();
    EXPECT_TRUE(rig.Active("Canvas/ParkingBar"));
    EXPECT_FALSE(rig.Active("Canvas/CheckpointBar"));
    EXPECT_FLOAT_EQ(rig.controller()._parkingFiller->fillAmount(), 0.0f);
    rig.controller()._checkPointBar->SetActive(true);  // whichever is shown, both go
    task("ParkTask").CheckpointLevelComplete();
    EXPECT_EQ(rig.Coins(), 1000);
    EXPECT_FALSE(rig.Active("Canvas/ParkingBar"));
    EXPECT_FALSE(rig.Active("Canvas/CheckpointBar"));
}

// During the sequence the start volume is off: driving through it again offers nothing. After
// it the task can be offered, done and paid again.
TEST_F(OfferTest, TheVolumeIsOffDuringTheSequenceAndArmedAfterIt) {
    EnterVolume(0);
    rig.PressStart();
    task("CheckTask").CheckpointLevelComplete();
    rig.RealSeconds(3.0);
    rig.EnterStartVolume(kTownRunX);
    EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Task Complete");
    rig.RealSeconds(5.0);
    rig.SlideTruck(0, -20);
    rig.Frame(2);
    EnterVolume(0);
    EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Town Run");
    rig.PressStart();
    task("CheckTask").CheckpointLevelComplete();
    EXPECT_EQ(rig.Coins(), 1500);
}

}  // namespace
}  // namespace hw::tasktest
