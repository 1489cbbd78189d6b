// A task's start brakes the truck with the input 50000 and holds it still until the player
// drives on, whatever its speed.
#include <gtest/gtest.h>

#include "TaskRig.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "tasks/TruckBrakeHold.h"

namespace hw::tasktest {
namespace {

class BrakeHoldTest : public ::testing::Test {
protected:
    void SetUp() override { rig.StartPlay(); }
    void Drive(float throttle, int frames) {
        for (int i = 0; i < frames; ++i) {
            rig.truck().SetInput({throttle, 0, 0, false});
            rig.Frame();
        }
    }
    TaskRig rig;
};

TEST_F(BrakeHoldTest, HoldsTheTruckStillWhateverItsSpeedUntilThePlayerDrivesOn) {
    struct Case {
        float kmh;                 // speed when the task starts
        bool throttleHeld;         // the player still holds the throttle when pressing start
    };
    for (const Case c : {Case{0, false}, Case{30, false}, Case{70, true}, Case{100, false}}) {
        SCOPED_TRACE(c.kmh);
        rig.PlaceTruck(-200, -300);
        PlayerVehicle& v = rig.truck();
        for (int i = 0; i < 64 * 30 && v.speedKmh() < c.kmh; ++i) Drive(1, 1);
        ASSERT_GE(v.speedKmh(), c.kmh);
        v.SetInput({c.throttleHeld ? 1.0f : 0.0f, 0, 0, false});
        TruckBrakeHold::Begin(v, 50000);
        // Stops at the tyres' grip (about 1.5 g: 100 km/h in under 2.5 s) and stands.
        Drive(c.throttleHeld ? 1 : 0, 64 * 3);
        EXPECT_LT(v.speedKmh(), 0.5f);
        const Vec3 stood = v.transform().position();
        Drive(0, 64 * 5);  // the throttle let go: still held
        EXPECT_LT(glm::length(v.transform().position() - stood), 0.05f);
        EXPECT_TRUE(v.gameObject().GetComponent<TruckBrakeHold>()->holding());
        Drive(1, 64 * 2);  // drives on
        EXPECT_FALSE(v.gameObject().GetComponent<TruckBrakeHold>()->holding());
        EXPECT_GT(glm::length(v.transform().position() - stood), 3.0f);
    }
}

}  // namespace
}  // namespace hw::tasktest
