// The GamePlay map (written by tools/gen_gameplay.py), loaded as the game loads it: the roads
// lie on the ground the wheels touch, the edge holds, and the coins, obstacles, start points and
// trolley are there in the numbers and forms the play scene relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {
namespace {

class GamePlayMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::SetEcho(false);
        RegisterAllTypes();
        scenes_ = new SceneLibrary;
        world_ = new World(std::make_unique<ManualClock>(1.0 / 60.0));
        world_->SetSceneSource(scenes_);
        loaded_ = world_->LoadScene("GamePlay");
        world_->StepFrames(2);
    }
    static void TearDownTestSuite() {
        delete world_;
        delete scenes_;
        world_ = nullptr;
        scenes_ = nullptr;
        Log::SetEcho(true);
    }
    void SetUp() override { ASSERT_TRUE(loaded_) << "the GamePlay scene does not load"; }

    World& world() { return *world_; }
    // The ground's height under (x, z), as a wheel's ray finds it; NaN when it finds none.
    float GroundAt(float x, float z) {
        RaycastHit hit;
        QueryFilter only;
        only.groups = PhysicsGroup::kStatic;
        float y = 400.0f;
        // Step down through anything standing on the ground until the terrain is hit.
        for (int i = 0; i < 8; ++i) {
            if (!PhysicsWorld::Of(world()).Raycast({x, y, z}, {0, -1, 0}, 800.0f, hit, only)) return NAN;
            if (dynamic_cast<TerrainCollider*>(hit.collider)) return hit.point.y;
            y = hit.point.y - 0.01f;
        }
        return NAN;
    }

    static inline SceneLibrary* scenes_ = nullptr;
    static inline World* world_ = nullptr;
    static inline bool loaded_ = false;
};

// Every road is drawn just above the ground along its centre and both edges: never buried
// (the ground would hide it), never floating (the truck would seem to sink into it).
TEST_F(GamePlayMap, RoadsLieOnTheGroundAcrossTheirWholeWidth) {
    GameObject* roads = world().Find("Roads");
    ASSERT_NE(roads, nullptr);
    int checked = 0;
    for (GameObject* road : roads->children()) {
        const MeshRenderer* r = road->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr) << road->name;
        ASSERT_EQ(r->shape, MeshShape::Ribbon) << road->name;
        const auto& pts = r->points;
        for (std::size_t i = 0; i + 1 < pts.size(); i += 3) {
            const Vec3 a = pts[i], b = pts[i + 1];
            const Vec3 along = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
            const Vec3 across(along.z, 0, -along.x);
            for (float side : {-0.45f, 0.0f, 0.45f}) {
                const Vec3 p = a + across * (side * r->width);
                const float ground = GroundAt(p.x, p.z);
                ASSERT_FALSE(std::isnan(ground)) << road->name << " at " << p.x << ", " << p.z;
                EXPECT_GT(p.y - ground, 0.0f) << road->name << " is buried at " << p.x << ", " << p.z;
                EXPECT_LT(p.y - ground, 0.25f) << road->name << " floats at " << p.x << ", " << p.z;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// Driving out in any direction ends at a wall before the map's edge, and the ground goes on
// beyond it (higher, into the hills), so the world never visibly ends.
TEST_F(GamePlayMap, TheEdgeHoldsAndTheGroundGoesOnBeyondIt) {
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 2.0f * 3.14159265f / 16.0f;
        const Vec3 dir(std::sin(a), 0, std::cos(a));
        const float startY = GroundAt(0, 0) + 2.0f;
        RaycastHit hit;
        ASSERT_TRUE(PhysicsWorld::Of(world()).Raycast({0, startY + 40.0f, 0}, dir, 2000.0f, hit)) << "direction " << k;
        const float reach = std::max(std::abs(hit.point.x), std::abs(hit.point.z));
        EXPECT_LT(reach, 750.0f) << "direction " << k;
        const Vec3 beyond = dir * (1.3f * 760.0f / std::max(std::abs(dir.x), std::abs(dir.z)));
        const float far = GroundAt(std::clamp(beyond.x, -990.0f, 990.0f), std::clamp(beyond.z, -990.0f, 990.0f));
        ASSERT_FALSE(std::isnan(far)) << "no ground beyond the edge, direction " << k;
        EXPECT_GT(far, startY + 20.0f) << "the edge is no hill, direction " << k;
    }
}

TEST_F(GamePlayMap, CoinsAreTriggersWithACollectAnimationThatEndsOutOfReach) {
    const auto coins = world().FindAllWithTag("Coins");
    EXPECT_GE(coins.size(), 100u);
    for (GameObject* coin : coins) {
        const Collider* c = coin->GetComponent<Collider>();
        ASSERT_NE(c, nullptr) << coin->name;
        EXPECT_TRUE(c->isTrigger()) << coin->name;
        TweenAnimation* collect = coin->GetComponent<TweenAnimation>();
        ASSERT_NE(collect, nullptr) << coin->name;
        EXPECT_FALSE(collect->isPlaying()) << coin->name << " animates before it is collected";
    }
    // Played through, the animation takes the coin away: it is hidden at the end.
    GameObject* first = coins.front();
    first->GetComponent<TweenAnimation>()->Restart();
    world().StepFrames(90);
    EXPECT_FALSE(first->activeInHierarchy());
}

TEST_F(GamePlayMap, ObstaclesDamageAndWaitToBeKnockedAway) {
    const auto obstacles = world().FindAllWithTag("Damage");
    EXPECT_GE(obstacles.size(), 40u);
    for (GameObject* o : obstacles) {
        EXPECT_NE(o->GetComponent<Collider>(), nullptr) << o->name;
        // A hit adds the body (and the flicker) itself; one there already would stop both.
        EXPECT_EQ(o->GetComponent<Rigidbody>(), nullptr) << o->name;
        EXPECT_FALSE(o->isStatic) << o->name << " would stay in the static batch when knocked away";
    }
}

TEST_F(GamePlayMap, StartPointsStandOnTheDepotGround) {
    GameObject* points = world().Find("StartPoints");
    ASSERT_NE(points, nullptr);
    EXPECT_GE(points->children().size(), 4u);
    for (GameObject* p : points->children()) {
        const Vec3 at = p->transform().position();
        const float above = at.y - GroundAt(at.x, at.z);
        EXPECT_GT(above, 0.5f) << p->name;
        EXPECT_LT(above, 1.5f) << p->name;
    }
}

TEST_F(GamePlayMap, TheTrolleyCarriesAHitchAJointACouplingPointAndFourLoads) {
    GameObject* trolly = world().Find("Trolly");
    ASSERT_NE(trolly, nullptr);
    EXPECT_TRUE(trolly->activeInHierarchy());
    EXPECT_NE(trolly->GetComponent<TrailerHitch>(), nullptr);
    EXPECT_NE(trolly->GetComponent<ConfigurableJoint>(), nullptr);
    GameObject* coupling = world().Find("Trolly/Coupling");
    ASSERT_NE(coupling, nullptr);
    EXPECT_EQ(coupling->tag, "Attacher");
    ASSERT_NE(coupling->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(coupling->GetComponent<Collider>()->isTrigger());
    for (const char* kind : {"Wood", "Crates", "Cylinders", "Drums"}) {
        GameObject* load = world().Find(std::string("Trolly/Cargo/") + kind);
        ASSERT_NE(load, nullptr) << kind;
        EXPECT_TRUE(load->activeInHierarchy()) << kind << " must be active at the start to be collected";
    }
}

}  // namespace
}  // namespace hw
