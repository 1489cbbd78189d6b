// The reversing aid's prediction against the simulated trolley: the truck reverses with the
// trolley coupled and the steering held; the predicted position after 10 m of the trolley's
// travel is compared with where the physics takes it.
#include <gtest/gtest.h>

#include <cstdio>

#include "TaskRig.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "state/PersistedKeys.h"
#include "tasks/PickableItems.h"
#include "tasks/ReversingAid.h"
#include "tasks/TrailerPrediction.h"

namespace hw::tasktest {
namespace {

// A truck coupled to the trolley on the fixture's flat ground, lined up heading north.
class Towing {
public:
    Towing() {
        rig.StartPlay();
        rig.StartTask(kPickUpX);
        rig.Frame(5);
        Drive(0.4f, 0, 64 * 3);  // straight ahead, so the rig starts in line
        Drive(0, 0, 64 * 3);
    }
    void Drive(float throttle, float steer, int frames) {
        for (int i = 0; i < frames; ++i) {
            rig.truck().SetInput({throttle, 0, steer, false});
            rig.Frame();
        }
    }
    Vec2 TrolleyAt() {
        const Vec3 p = rig.Object("Trolley").transform().position();
        return {p.x, p.z};
    }
    TrailerHitch& hitch() { return rig.Get<TrailerHitch>("Trolley"); }
    TaskRig rig;
};

class ReversingTest : public ::testing::Test, public Towing {};

TEST(ReversingPrediction, AfterTenMetresItMatchesTheSimulatedTrolley) {
    struct Case {
        float steer;
        float maxError;  // metres, at 10 m of the trolley's travel
    };
    // The trolley carries the task's load: tonnes on two fixed axles, whose tyres scrub as it
    // turns and push the truck's tail wide of the model's path, more the tighter the bend.
    // (The reverse pedal brakes the rolling rig to a stop and holds it there for half a second
    // before it backs: the trolley starts back from a standstill, which the model follows less
    // closely in the tighter bends.)
    for (const Case c : {Case{0.0f, 0.1f}, Case{0.1f, 1.7f}, Case{-0.2f, 4.6f}, Case{0.3f, 5.5f}}) {
        SCOPED_TRACE(c.steer);
        Towing t;
        ASSERT_TRUE(t.hitch().isAttached());
        // Backwards into the turn until the truck reverses steadily and the steering has settled.
        for (int i = 0; i < 64 * 10 && t.rig.truck().forwardSpeed() > -1.5f; ++i) t.Drive(-0.35f, c.steer, 1);
        t.Drive(-0.35f, c.steer, 32);
        TowState state;
        ASSERT_TRUE(ReadTowState(t.rig.truck(), t.hitch(), state));
        const std::vector<Vec2> predicted = PredictReversingTrolley(state, 10.0f);
        ASSERT_EQ(predicted.size(), 21u);
        EXPECT_LT(glm::length(predicted.front() - t.TrolleyAt()), 0.05f);
        // The trolley's travel, measured in chords of at least 0.25 m so that the bounce of
        // its springs does not add up as distance.
        float travelled = 0;
        Vec2 last = t.TrolleyAt();
        Vec2 at10 = last;
        for (int i = 0; i < 64 * 30 && travelled < 10.0f; ++i) {
            t.Drive(-0.35f, c.steer, 1);
            const Vec2 now = t.TrolleyAt();
            const float step = glm::length(now - last);
            if (step < 0.25f) continue;
            if (travelled + step >= 10.0f) at10 = last + (now - last) * ((10.0f - travelled) / step);
            travelled += step;
            last = now;
        }
        ASSERT_GE(travelled, 10.0f);
        const float error = glm::length(at10 - predicted.back());
        std::printf("reversing prediction, steer input %.2f (%.1f deg): error %.3f m after 10 m\n", c.steer,
                    state.steer * 57.2958f, error);
        EXPECT_LT(error, c.maxError);
    }
}

TEST_F(ReversingTest, TheAidDrawsOnlyWhileReversingCoupledAndSwitchedOn) {
    GameObject& o = rig.world->CreateObject("Aid");
    auto* line = o.AddComponent<MeshRenderer>();
    line->shape = MeshShape::Ribbon;
    auto* aid = o.AddComponent<ReversingAid>();
    rig.Frame(2);
    EXPECT_FALSE(aid->showing());
    for (int i = 0; i < 64 * 10 && rig.truck().forwardSpeed() > -1.0f; ++i) Drive(-0.35f, 0.1f, 1);
    EXPECT_TRUE(aid->showing());
    EXPECT_TRUE(line->enabled());
    EXPECT_EQ(line->points.size(), 21u);
    rig.store->SetInt(keys::ReversingAid, 0);
    Drive(-0.35f, 0.1f, 2);
    EXPECT_FALSE(aid->showing());
    EXPECT_FALSE(line->enabled());
    rig.store->SetInt(keys::ReversingAid, 1);
    Drive(-0.35f, 0.1f, 2);
    EXPECT_TRUE(aid->showing());
    hitch().Detach();
    Drive(-0.35f, 0.1f, 2);
    EXPECT_FALSE(aid->showing());
}

}  // namespace
}  // namespace hw::tasktest
