// Pick-up and delivery on the fixture play scene: the cargo of the task's kind on the trolley
// behind the truck, coupling by the hitch contact, the torque, and the 8.5-second delivery
// sequence in real seconds.
#include <gtest/gtest.h>

#include "TaskRig.h"
#include "ads/InGameAdController.h"
#include "gameplay/GameController.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "state/PersistedKeys.h"
#include "tasks/PickableItems.h"

namespace hw::tasktest {
namespace {

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.StartPlay();
        rig.store->SetInt(keys::Coins, 100);
    }
    void PickUp() {
        rig.StartTask(kPickUpX);
    }
    std::vector<std::string> CargoShown() {
        std::vector<std::string> out;
        for (const char* n : {"Wood", "Crates", "CylindersA", "CylindersB", "Drums"})
            if (rig.Active(std::string("Trolley/") + n)) out.push_back(n);
        return out;
    }
    TrailerHitch& hitch() { return rig.Get<TrailerHitch>("Trolley"); }

    TaskRig rig;
};

TEST_F(DeliveryTest, PickUpLoadsTheKindBehindTheTruckAndCouples) {
    rig.truck().SetMaxEngineTorque(2500);
    PickUp();
    EXPECT_FALSE(InGameAdController::_adsCounterflag);
    EXPECT_FALSE(rig.Active("Canvas/TaskPopup"));
    EXPECT_EQ(CargoShown(), (std::vector<std::string>{"CylindersA", "CylindersB"}));
    EXPECT_FALSE(rig.Active("Station"));
    EXPECT_FLOAT_EQ(rig.truck().maxEngineTorque(), 1800.0f);
    EXPECT_FLOAT_EQ(FollowCamera::Active()->distance, 16.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    const Vec3 point = rig.truckObject().FindChild("TrolleyPoint")->transform().position();
    EXPECT_LT(glm::length(rig.Object("Trolley").transform().position() - point), 0.3f);
    // The drawbar's point touches the truck's: the hitch contact couples.
    rig.Frame(5);
    EXPECT_TRUE(hitch().isAttached());
    EXPECT_EQ(hitch().vehicle(), &rig.truck());
}

// The load weighs on the trolley: the task's kind adds its mass once (two models of one kind
// share it), the delivery's hiding takes it off, and hiding and showing the whole trolley on
// the way keeps the sum right. The coupled truck knows it tows it.
TEST_F(DeliveryTest, TheLoadWeighsOnTheTrolleyWhileItIsShown) {
    const Rigidbody& body = rig.Get<Rigidbody>("Trolley");
    GameController& gc = rig.controller();
    gc.TrollyItemsStatus(false);
    const float empty = body.mass();
    PickUp();
    EXPECT_FLOAT_EQ(body.mass(), empty + CargoMass(Items::Cylinders));
    rig.Frame(5);
    ASSERT_TRUE(hitch().isAttached());
    EXPECT_TRUE(rig.truck().towing());
    for (const Items kind : {Items::Wood, Items::Crates, Items::Drums}) {
        gc.TrollyItemActivitator(kind);
        EXPECT_FLOAT_EQ(body.mass(), empty + CargoMass(kind));
    }
    rig.Object("Trolley").SetActive(false);
    rig.Object("Trolley").SetActive(true);
    EXPECT_FLOAT_EQ(body.mass(), empty + CargoMass(Items::Drums));
    gc.TrollyItemsStatus(false);
    EXPECT_FLOAT_EQ(body.mass(), empty);
    EXPECT_GT(CargoMass(Items::Wood), 1000.0f);
    EXPECT_NE(CargoMass(Items::Wood), CargoMass(Items::Crates));
}

TEST_F(DeliveryTest, DeliverySequenceInRealSeconds) {
    // The second pass freezes scaled time: the same frame counts must hold at scale 0, which
    // proves the delays run on real seconds.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        // The previous pass leaves 700 coins and a torque of 800, so both are set again.
        rig.store->SetInt(keys::Coins, 100);
        rig.truck().SetMaxEngineTorque(2500);
        PickUp();
        rig.Frame(5);
        ASSERT_TRUE(hitch().isAttached());
        rig.Get<PickableItems>("PickTask").DropItems();
        Time::SetTimeScale(scale);
        EXPECT_EQ(rig.Coins(), 700);
        EXPECT_FALSE(hitch().isAttached());
        EXPECT_FLOAT_EQ(rig.truck().maxEngineTorque(), 800.0f);
        EXPECT_FLOAT_EQ(FollowCamera::Active()->distance, 11.0f);
        EXPECT_FLOAT_EQ(rig.truck().bodyDrag(), 2.0f);
        EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Title"), "Task Complete");
        EXPECT_EQ(rig.TextOf("Canvas/TaskPopup/Reward"), "+600 Coins");
        EXPECT_FALSE(rig.Active("Canvas/TaskPopup/Start"));
        EXPECT_TRUE(rig.Active("Station"));
        EXPECT_FALSE(rig.Get<BoxCollider>("PickTask").enabled());

        // FramesUntil counts from its own call, so later checks add up the parts. At 64 frames a
        // second the trolley goes at 1 s (64), loading shows at 2 s (128) and hides at 6.5 s
        // (416), and the popup closes at 8.5 s (544).
        const int goneAt = rig.FramesUntil([&] { return !rig.Active("Trolley"); });
        EXPECT_EQ(goneAt, 64);
        EXPECT_TRUE(CargoShown().empty());
        const int loadingAt = rig.FramesUntil([&] { return rig.Active("Canvas/Loading"); });
        EXPECT_EQ(goneAt + loadingAt, 128);
        const int loadingGone = rig.FramesUntil([&] { return !rig.Active("Canvas/Loading"); });
        EXPECT_EQ(goneAt + loadingAt + loadingGone, 64 * 13 / 2);
        const int endAt = rig.FramesUntil([&] { return !rig.Active("Canvas/TaskPopup"); });
        EXPECT_EQ(goneAt + loadingAt + loadingGone + endAt, 64 * 17 / 2);
        EXPECT_TRUE(rig.Get<BoxCollider>("PickTask").enabled());
        EXPECT_TRUE(InGameAdController::_adsCounterflag);
        EXPECT_FLOAT_EQ(rig.truck().bodyDrag(), 0.01f);
        // Still 700: the end of the sequence does not pay a second time.
        EXPECT_EQ(rig.Coins(), 700);
        // Scaled time must run again before the next pass picks up.
        Time::SetTimeScale(1.0f);
        rig.Frame(70);
    }
}

// The drop-off volume completes the delivery when the truck arrives with the trolley.
TEST_F(DeliveryTest, DrivingIntoTheDropOffDelivers) {
    PickUp();
    rig.Frame(5);
    rig.SlideTruck(120, 80, 0.3f);
    rig.Frame(3);
    EXPECT_EQ(rig.Coins(), 700);
    EXPECT_FLOAT_EQ(rig.truck().maxEngineTorque(), 800.0f);
    // One real second covers the 64-frame delay before the trolley is hidden.
    rig.RealSeconds(1.0);
    EXPECT_FALSE(rig.Active("Trolley"));
}

}  // namespace
}  // namespace hw::tasktest
