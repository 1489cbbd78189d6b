// An offer withdrawn by driving out of a start volume takes its start button's listener with it:
// the next task's start starts that task alone, and the withdrawn task, offered again, starts
// when its button is pressed.
#include <gtest/gtest.h>

#include "TaskRig.h"
#include "gameplay/GameController.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/PersistedKeys.h"
#include "tasks/CheckPointsManager.h"

namespace hw::tasktest {
namespace {

// The fixture's start volumes lie across z = 10: the town run's at x = 0, the gas bottles'
// pick-up at x = 120.
constexpr float kTownRun = 0;
constexpr float kPickUp = 120;

void DriveIn(TaskRig& rig, float x) { rig.EnterStartVolume(x); }

// The pick-up's start brings the trolley to the truck's tow point and loads the truck.
bool PickedUp(TaskRig& rig) {
    const Vec3 point = rig.truckObject().FindChild("TrolleyPoint")->transform().position();
    const bool behind = glm::length(rig.Object("Trolley").transform().position() - point) < 0.5f;
    return behind && rig.truck().maxEngineTorque() == 1800.0f;
}

void DriveOut(TaskRig& rig, float x) {
    rig.SlideTruck(x, 30);
    rig.Frame(2);
}

TEST(WithdrawnOffer, APickUpDrivenAwayFromLeavesTheStartButtonToTheNextTaskAndIsOfferedWholeAgain) {
    TaskRig rig;
    rig.StartPlay();
    rig.truck().SetMaxEngineTorque(2500);
    rig.store->SetInt(keys::Coins, 1000);
    Button& start = *rig.controller().task_StartButton;

    DriveIn(rig, kPickUp);
    ASSERT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Gas Bottles");
    EXPECT_EQ(start.onClick.ListenerCount(), 1u);
    DriveOut(rig, kPickUp);
    EXPECT_FALSE(rig.Active("Canvas/TaskPopup"));
    EXPECT_EQ(start.onClick.ListenerCount(), 0u);
    EXPECT_FALSE(PickedUp(rig));

    // Another task's start starts that task and nothing of the pick-up: no trolley, no cargo.
    DriveIn(rig, kTownRun);
    ASSERT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Town Run");
    EXPECT_EQ(start.onClick.ListenerCount(), 1u);
    rig.PressStart();
    EXPECT_TRUE(rig.Active("Canvas/CheckpointBar"));
    EXPECT_TRUE(rig.Active("CheckPath"));
    EXPECT_FALSE(PickedUp(rig));
    EXPECT_EQ(start.onClick.ListenerCount(), 0u);

    // The run done and its completion over, the pick-up is offered again and its start picks up.
    rig.Get<CheckPointsManager>("CheckTask").CheckpointLevelComplete();
    ASSERT_GE(rig.FramesUntil([&] { return !rig.Active("Canvas/TaskPopup"); }), 0);
    DriveIn(rig, kPickUp);
    ASSERT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Gas Bottles");
    EXPECT_EQ(start.onClick.ListenerCount(), 1u);
    rig.PressStart();
    EXPECT_FALSE(rig.Active("Canvas/TaskPopup"));
    EXPECT_TRUE(PickedUp(rig));
    EXPECT_TRUE(rig.Active("Trolley/CylindersA"));
    EXPECT_FALSE(rig.Active("CheckTask"));  // the other start volumes are put away
    EXPECT_EQ(start.onClick.ListenerCount(), 0u);
}

}  // namespace
}  // namespace hw::tasktest
