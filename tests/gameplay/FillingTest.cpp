// Fuel and repair: the station popup and its buttons, the filling routine step by step in
// single precision, and the rewarded-video button with no video to offer.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "GameplayRig.h"
#include "gameplay/TriggerManager.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw::playtest {
namespace {

// Five damaging hits through the truck's contact handler, as the physics reports them.
void HitFiveObstacles(PlayRig& rig) {
    for (int i = 0; i < 5; ++i) {
        GameObject& obstacle = rig.world->CreateObject("Cone" + std::to_string(i));
        obstacle.tag = "Damage";
        Collision c;
        c.gameObject = &obstacle;
        rig.controller()._SpawnPlayerCar->GetComponent<TriggerManager>()->OnCollisionEnter(c);
    }
}

TEST(Filling, StepsOfAThousandthPerFrameFromWhereTheGaugeStands) {
    struct Case {
        const char* name;
        bool fuel;
        float start;  // tank level, or health after the hits
        int steps;
    };
    for (const Case c : {Case{"refill from empty", true, 0.0f, 1001}, Case{"refill from half a tank", true, 50.0f, 501},
                         Case{"refill a full tank", true, 100.0f, 1}, Case{"repair after five hits", false, -1.0f, 1001}}) {
        SCOPED_TRACE(c.name);
        PlayRig rig;
        rig.StartPlay();
        GameController& gc = rig.controller();
        PlayerVehicle& truck = *gc.PlayerTruck();
        if (c.fuel) truck.SetFuelTank(c.start);
        else HitFiveObstacles(rig);
        ASSERT_EQ(truck.engineRunning(), c.fuel);
        c.fuel ? gc.FuelFillCar() : gc.RepairCar();
        EXPECT_TRUE(rig.Active("Canvas/Filling"));
        EXPECT_TRUE(rig.Active(c.fuel ? "Canvas/Filling/Fuel" : "Canvas/Filling/Repair"));
        EXPECT_TRUE(rig.Active(c.fuel ? "FuelSound" : "RepairSound"));
        EXPECT_EQ(rig.Get<Text>("Canvas/Filling/Title").text, c.fuel ? "Filling the Tank" : "Repairing the Truck");
        EXPECT_EQ(truck.bodyDrag(), 500.0f);
        const int frames = rig.FramesUntil([&] { return !rig.Active("Canvas/Filling"); });
        EXPECT_EQ(frames, c.steps);  // one step in the call, one per frame, the end in the next
        EXPECT_EQ(truck.bodyDrag(), 0.01f);
        EXPECT_TRUE(truck.engineRunning());
        EXPECT_FALSE(rig.Active("FuelSound"));
        EXPECT_FALSE(rig.Active("RepairSound"));
        EXPECT_FALSE(rig.Object("Canvas/Filling/Fuel").activeSelf());
        EXPECT_FALSE(rig.Object("Canvas/Filling/Repair").activeSelf());
        EXPECT_EQ(rig.Get<Image>("Canvas/Filling/Bar").fillAmount(), 1.0f);
        if (c.fuel) {
            EXPECT_GT(truck.fuelTank(), 100.0f);  // not clamped: just above full
            EXPECT_LT(truck.fuelTank(), 100.2f);
        } else {
            const Image& health = rig.Get<Image>("Canvas/Health");
            EXPECT_EQ(health.fillAmount(), 1.0f);
            EXPECT_EQ(health.colour, Color::Green());
            EXPECT_FALSE(rig.Get<TweenAnimation>("Canvas/Health").isPlaying());
        }
    }
}

TEST(Filling, EachStepAddsAThousandthInSinglePrecision) {
    // The bar after n steps (the first in the call, then one a frame), bit for bit: the
    // thousandths add up in 32-bit floats, so a quarter of the way is not exactly 0.25.
    struct Case {
        const char* name;
        bool fuel;  // from half a tank; else a repair after five hits (health about 0.00000003)
        int steps;
        std::uint32_t bits;
    };
    for (const Case c : {Case{"fuel, first step", true, 1, 0x3f004189u}, Case{"fuel, second", true, 2, 0x3f008312u},
                         Case{"fuel, 250th", true, 250, 0x3f3fffcau}, Case{"fuel, last below full", true, 500, 0x3f7fff94u},
                         Case{"repair, first step", false, 1, 0x3a83136fu}, Case{"repair, second", false, 2, 0x3b0312efu},
                         Case{"repair, 250th", false, 250, 0x3e80000cu},
                         Case{"repair, last below full", false, 1000, 0x3f7fff64u}}) {
        SCOPED_TRACE(c.name);
        PlayRig rig;
        rig.StartPlay();
        GameController& gc = rig.controller();
        if (c.fuel) {
            gc.PlayerTruck()->SetFuelTank(50.0f);
            gc.FuelFillCar();
        } else {
            HitFiveObstacles(rig);
            gc.RepairCar();
        }
        rig.Frame(c.steps - 1);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(rig.Get<Image>("Canvas/Filling/Bar").fillAmount()), c.bits);
        if (!c.fuel) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(rig.Get<Image>("Canvas/Health").fillAmount()), c.bits);
        }
        EXPECT_TRUE(rig.Active("Canvas/Filling"));
    }
}

TEST(Filling, GoesOnThroughAPause) {
    PlayRig rig;
    rig.StartPlay();
    rig.controller().PlayerTruck()->SetFuelTank(50.0f);
    rig.controller().FuelFillCar();
    Time::SetTimeScale(0.0f);
    EXPECT_EQ(rig.FramesUntil([&] { return !rig.Active("Canvas/Filling"); }), 501);
}

TEST(StationPopup, ShowsItsKindAndItsButtonsDoOnlyWhatThisPopupOffers) {
    PlayRig rig;
    rig.StartPlay();
    GameController& gc = rig.controller();
    PlayerVehicle& truck = *gc.PlayerTruck();
    Button& buy = rig.Get<Button>("Canvas/StationPopup/Buy");
    Button& video = rig.Get<Button>("Canvas/StationPopup/Video");

    // The damage popup: repair.
    HitFiveObstacles(rig);
    EXPECT_TRUE(rig.Active("Canvas/StationPopup"));
    EXPECT_EQ(rig.Get<Text>("Canvas/StationPopup/Title").text, "Repair Station");
    EXPECT_TRUE(rig.Active("Canvas/StationPopup/RepairItems"));
    EXPECT_FALSE(rig.Active("Canvas/StationPopup/FuelItems"));
    HitFiveObstacles(rig);  // a wreck hit again opens it again

    // Driving into a fuel station next (no station cleared the damage popup's buttons).
    truck.SetFuelTank(50.0f);
    gc.Show_FR_PopUp(true);
    EXPECT_EQ(rig.Get<Text>("Canvas/StationPopup/Title").text, "Fuel Station");
    EXPECT_TRUE(rig.Active("Canvas/StationPopup/FuelItems"));
    EXPECT_FALSE(rig.Active("Canvas/StationPopup/RepairItems"));
    EXPECT_EQ(buy.onClick.ListenerCount(), 1u);
    EXPECT_EQ(video.onClick.ListenerCount(), 1u);
    const float health = rig.Get<Image>("Canvas/Health").fillAmount();
    buy.onClick.Invoke();
    EXPECT_FALSE(rig.Active("Canvas/StationPopup"));  // hidden, its listeners kept
    EXPECT_EQ(buy.onClick.ListenerCount(), 1u);
    rig.FramesUntil([&] { return !rig.Active("Canvas/Filling"); });
    EXPECT_GT(truck.fuelTank(), 100.0f);
    EXPECT_EQ(rig.Get<Image>("Canvas/Health").fillAmount(), health);  // the fuel buy repairs nothing

    gc.Disable_FR_PopUp();
    EXPECT_EQ(buy.onClick.ListenerCount(), 0u);
    EXPECT_EQ(video.onClick.ListenerCount(), 0u);
}

TEST(StationPopup, WatchVideoWithNoVideoToOfferDoesNothing) {
    PlayRig rig;
    rig.StartPlay();
    rig.controller().PlayerTruck()->SetFuelTank(20.0f);
    rig.controller().Show_FR_PopUp(true);
    rig.Get<Button>("Canvas/StationPopup/Video").onClick.Invoke();
    rig.Frame(10);
    EXPECT_TRUE(rig.Active("Canvas/StationPopup"));
    EXPECT_FALSE(rig.Active("Canvas/Filling"));
    EXPECT_LE(rig.controller().PlayerTruck()->fuelTank(), 20.0f);
}

}  // namespace
}  // namespace hw::playtest
