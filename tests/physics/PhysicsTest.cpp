// The physics world on real Bullet: triggers, touches, sweeps, run-time bodies, joints, queries
// and the checks on values entering the simulation.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "physics/PhysicsTestKit.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastVehicle.h"

namespace hw {
namespace {

using testkit::ContactLog;
using testkit::PhysicsWorldTest;

class TriggerTest : public PhysicsWorldTest {};

// A body gliding (no gravity) through a trigger box reports one enter and one exit on each side;
// with the collider on a child, the child and the body's object both hear it.
TEST_F(TriggerTest, DriveThroughReportsOneEnterAndOneExitPerSide) {
    for (bool colliderOnChild : {false, true}) {
        SCOPED_TRACE(colliderOnChild ? "collider on a child" : "collider on the body");
        events.clear();
        GameObject& gate = Box("Gate", {0, 0, 10}, {4, 4, 1}, 0, true);
        Listen(gate, "gate");
        GameObject& car = world->CreateObject("Car");
        car.transform().SetPosition({0, 0, 0});
        auto* rb = car.AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        Listen(car, "car");
        GameObject* shapeHolder = &car;
        if (colliderOnChild) {
            shapeHolder = &world->CreateObject("Hull");
            shapeHolder->SetParent(&car);
            shapeHolder->transform().SetLocalPosition({0, 0, 0.5f});
            Listen(*shapeHolder, "hull");
        }
        shapeHolder->AddComponent<BoxCollider>()->SetSize({1, 1, 2});
        rb->SetVelocity({0, 0, 10});
        Steps(200);  // 4 s: 40 m, well past the gate
        const std::string who = shapeHolder->name;
        EXPECT_EQ(Count("gate enter " + who), 1);
        EXPECT_EQ(Count("gate exit " + who), 1);
        EXPECT_EQ(Count("car enter Gate"), 1);
        EXPECT_EQ(Count("car exit Gate"), 1);
        EXPECT_EQ(Count("hull enter Gate"), colliderOnChild ? 1 : 0);
        EXPECT_EQ(events.size(), colliderOnChild ? 6u : 4u);
        world->Destroy(gate);
        world->Destroy(car);
        Steps(1);
    }
}

// Something inside a trigger that stops taking part produces an exit to the other side.
TEST_F(TriggerTest, LeavingTheSimulationInsideATriggerReportsExit) {
    enum class How { DeactivateBody, DisableBodyCollider, DestroyBody, DisableTrigger, DeactivateTrigger };
    struct Case {
        How how;
        const char* name;
        const char* expected;  // the exit the remaining side hears
        const char* silent;    // the side that left hears nothing
    };
    const Case cases[] = {
        {How::DeactivateBody, "deactivate the body", "zone exit Crate", "crate exit Zone"},
        {How::DisableBodyCollider, "disable the body's collider", "zone exit Crate", ""},
        {How::DestroyBody, "destroy the body", "zone exit Crate", "crate exit Zone"},
        {How::DisableTrigger, "disable the trigger", "crate exit Zone", ""},
        {How::DeactivateTrigger, "deactivate the trigger", "crate exit Zone", "zone exit Crate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        GameObject& zone = Box("Zone", {0, 0, 0}, {6, 6, 6}, 0, true);
        Listen(zone, "zone");
        GameObject& crate = Box("Crate", {0, 0, 0}, {1, 1, 1}, 5);
        crate.GetComponent<Rigidbody>()->SetUseGravity(false);
        Listen(crate, "crate");
        Steps(3);
        ASSERT_EQ(Count("zone enter Crate"), 1);
        ASSERT_EQ(Count("crate enter Zone"), 1);
        events.clear();
        switch (c.how) {
            case How::DeactivateBody: crate.SetActive(false); break;
            case How::DisableBodyCollider: crate.GetComponent<BoxCollider>()->SetEnabled(false); break;
            case How::DestroyBody: world->Destroy(crate); break;
            case How::DisableTrigger: zone.GetComponent<BoxCollider>()->SetEnabled(false); break;
            case How::DeactivateTrigger: zone.SetActive(false); break;
        }
        Steps(3);
        EXPECT_EQ(Count(c.expected), 1);
        if (*c.silent) {
            EXPECT_EQ(Count(c.silent), 0);
        }
        // Only that one exit: no enter again, nothing twice.
        const bool colliderOnlyOff = c.how == How::DisableBodyCollider || c.how == How::DisableTrigger;
        EXPECT_EQ(events.size(), colliderOnlyOff ? 2u : 1u) << (events.empty() ? "" : events.front());
        if (c.how != How::DestroyBody) world->Destroy(crate);
        world->Destroy(zone);
        Steps(1);
    }
}

// Two triggers report to each other only when at least one rides on a body.
TEST_F(TriggerTest, TwoTriggersMeetOnlyWithABody) {
    GameObject& a = Box("A", {0, 0, 0}, {2, 2, 2}, 0, true);
    GameObject& b = Box("B", {0.5f, 0, 0}, {2, 2, 2}, 0, true);
    Listen(a, "a");
    Listen(b, "b");
    Steps(5);
    EXPECT_TRUE(events.empty());
    auto* rb = b.AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    Steps(3);
    EXPECT_EQ(Count("a enter B"), 1);
    EXPECT_EQ(Count("b enter A"), 1);
}

// A trigger that grows, turns into another size or rides a body keeps what stays inside it: no
// exit and no second enter. Shrunk or moved away from the sleeping crate, it reports one exit.
// A floor that is widened under a resting crate is not hit again.
TEST_F(TriggerTest, ResizingKeepsTheTouchesThatStay) {
    enum class How { ScaleTrigger, ScaleParent, ResizeBox, ScaleRider, ShrinkAway, MoveAway, WidenFloor };
    struct Case {
        How how;
        const char* name;
        int enters, exits, hits;  // after the change
    };
    const Case cases[] = {
        {How::ScaleTrigger, "the trigger's scale doubles", 0, 0, 0},
        {How::ScaleParent, "its parent's scale doubles", 0, 0, 0},
        {How::ResizeBox, "its box grows", 0, 0, 0},
        {How::ScaleRider, "a trigger riding a body grows", 0, 0, 0},
        {How::ShrinkAway, "the trigger shrinks off the crate", 0, 1, 0},
        {How::MoveAway, "the trigger moves off the crate", 0, 1, 0},
        {How::WidenFloor, "the floor under the crate widens", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        GameObject& holder = world->CreateObject("Holder");
        GameObject& floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        // The zone's centre is off the crate, so shrinking it leaves the crate outside.
        GameObject& zone = Box("Zone", {2, 1, 0}, {6, 4, 6}, 0, true);
        zone.SetParent(&holder);
        if (c.how == How::ScaleRider) zone.AddComponent<Rigidbody>()->SetKinematic(true);
        GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
        Listen(zone, "zone");
        Listen(crate, "crate");
        Steps(120);  // the crate settles on the floor and falls asleep
        ASSERT_EQ(Count("zone enter Crate"), 1);
        ASSERT_EQ(Count("crate hit Floor"), 1);
        events.clear();
        switch (c.how) {
            case How::ScaleTrigger:
            case How::ScaleRider: zone.transform().SetLocalScale({2, 2, 2}); break;
            case How::ScaleParent: holder.transform().SetLocalScale({2, 2, 2}); break;
            case How::ResizeBox: zone.GetComponent<BoxCollider>()->SetSize({8, 5, 8}); break;
            case How::ShrinkAway: zone.transform().SetLocalScale({0.1f, 0.1f, 0.1f}); break;
            case How::MoveAway: zone.transform().SetPosition({30, 1, 0}); break;
            case How::WidenFloor: floor.transform().SetLocalScale({2, 1, 2}); break;
        }
        Steps(30);
        EXPECT_EQ(Count("zone enter Crate"), c.enters);
        EXPECT_EQ(Count("zone exit Crate"), c.exits);
        EXPECT_EQ(Count("crate hit Floor"), c.hits);
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
        world->Destroy(crate);
        world->Destroy(holder);
        world->Destroy(floor);
        Steps(1);
    }
}

// A 0.2 m gate crossed at 120 km/h: far more than the gate and the ball per step, so only the
// sweep sees it. Several phases put the ball's step positions at different places around it.
TEST_F(TriggerTest, ThinGateAt120KmhIsNotSkipped) {
    const float speed = 120.0f / 3.6f;  // 0.67 m per step
    for (float start : {0.0f, 0.11f, 0.23f, 0.37f, 0.52f}) {
        SCOPED_TRACE(start);
        events.clear();
        GameObject& gate = Box("Gate", {0, 1, 20}, {6, 4, 0.2f}, 0, true);
        Listen(gate, "gate");
        GameObject& ball = world->CreateObject("Ball");
        ball.transform().SetPosition({0, 1, start});
        ball.AddComponent<SphereCollider>()->SetRadius(0.1f);
        auto* rb = ball.AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 0, speed});
        Steps(70);
        EXPECT_GT(ball.transform().position().z, 40.0f);
        EXPECT_EQ(Count("gate enter Ball"), 1);
        EXPECT_EQ(Count("gate exit Ball"), 1);
        world->Destroy(gate);
        world->Destroy(ball);
        Steps(1);
    }
}

class ContactTest : public PhysicsWorldTest {};

// A box dropped on the ground reports one collision while it lies there, and another after it
// was lifted and dropped again. The report describes the other side.
TEST_F(ContactTest, CollisionEnterOncePerTouch) {
    Ground();
    GameObject& box = Box("Box", {0, 3, 0}, {1, 1, 1}, 10);
    ContactLog& log = Listen(box, "box");
    Steps(150);
    EXPECT_EQ(Count("box hit Ground"), 1);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    const Collision& c = log.lastCollision;
    ASSERT_NE(c.collider, nullptr);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_LT(c.relativeVelocity.y, -3.0f);  // it was falling onto a still ground
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts.front().normal.y, 0.9f);  // from the ground towards the box
    box.transform().SetPosition({0, 3, 0});
    Steps(150);
    EXPECT_EQ(Count("box hit Ground"), 2);
}

// Bodies stacked on each other: each pair begins once; nothing repeats while they rest.
TEST_F(ContactTest, RestingStackDoesNotRepeat) {
    Ground();
    for (int i = 0; i < 4; ++i) Listen(Box("B" + std::to_string(i), {0, 0.5f + 1.05f * static_cast<float>(i), 0}, {1, 1, 1}, 2), "b" + std::to_string(i));
    Steps(250);
    EXPECT_EQ(Count("b0 hit Ground"), 1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Count("b" + std::to_string(i) + " hit B" + std::to_string(i - 1)), 1);
    EXPECT_EQ(events.size(), 7u);
}

// A static obstacle that gets a Rigidbody at run time falls, and a push in the default force
// mode acts over one fixed step.
TEST_F(ContactTest, RigidbodyAddedAtRunTimeFallsAndTakesAPush) {
    Ground();
    GameObject& crate = Box("Crate", {0, 4, 0}, {1, 1, 1});
    Steps(20);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 4.0f);
    auto* rb = crate.AddComponent<Rigidbody>();
    rb->SetFreezeRotationY(true);
    rb->AddForce({0, 0, 50});  // 50 N over 0.02 s on 1 kg: 1 m/s
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-3f);
    EXPECT_LT(crate.transform().position().y, 4.0f);
    Steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_GT(crate.transform().position().z, 0.2f);
    EXPECT_EQ(physics().Stats().staticColliders, 1u);  // the ground only
}

// Values entering the physics are checked: the old value stays and an error is logged.
TEST_F(ContactTest, BadValuesAreRefusedAndLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    GameObject& o = Box("Body", {0, 10, 0}, {1, 1, 1}, 3);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    struct Case {
        const char* what;
        void (*apply)(Rigidbody&, float);
    };
    const Case cases[] = {
        {"mass", [](Rigidbody& r, float v) { r.SetMass(v); }},
        {"drag", [](Rigidbody& r, float v) { r.SetDrag(v); }},
        {"angular drag", [](Rigidbody& r, float v) { r.SetAngularDrag(v); }},
        {"velocity", [](Rigidbody& r, float v) { r.SetVelocity({v, 0, 0}); }},
        {"force", [](Rigidbody& r, float v) { r.AddForce({0, v, 0}, ForceMode::Impulse); }},
    };
    for (const Case& c : cases)
        for (float bad : {nan, inf, -1.0f}) {
            if (bad == -1.0f && (std::string(c.what) == "velocity" || std::string(c.what) == "force")) continue;
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(bad));
            Log::Clear();
            c.apply(*rb, bad);
            EXPECT_TRUE(Log::Contains("Rigidbody on Body"));
            EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
            EXPECT_FLOAT_EQ(rb->drag(), 0.0f);
            EXPECT_FLOAT_EQ(rb->angularDrag(), 0.05f);
            Steps(1);
            const Vec3 p = o.transform().position();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_EQ(rb->velocity(), Vec3(0));
        }
    // A transform set to NaN by game code does not reach Bullet.
    Log::Clear();
    o.transform().SetPosition({nan, 0, 0});
    Steps(2);
    EXPECT_TRUE(Log::Contains("not finite"));
    EXPECT_TRUE(std::isfinite(rb->position().x));
}

class JointTest : public PhysicsWorldTest {};

// A weight hung on a joint to the world: locked linear axes keep it at the anchor's distance,
// free ones let it fall.
TEST_F(JointTest, MotionsHoldOrFree) {
    struct Case {
        JointMotion motion;
        bool holds;
    };
    for (const Case& c : {Case{JointMotion::Locked, true}, Case{JointMotion::Free, false}}) {
        SCOPED_TRACE(static_cast<int>(c.motion));
        GameObject& weight = Box("Weight", {2, 10, 0}, {0.5f, 0.5f, 0.5f}, 5);
        auto* j = weight.AddComponent<ConfigurableJoint>();
        j->anchor = {-2, 0, 0};  // the pivot, 2 m to the side, in the world at (0, 10, 0)
        j->xMotion = j->yMotion = j->zMotion = c.motion;
        float lowest = 10;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            lowest = std::min(lowest, weight.transform().position().y);
        }
        const float r = glm::length(weight.transform().position() - Vec3(0, 10, 0));
        if (c.holds) {
            EXPECT_TRUE(j->IsActive());
            EXPECT_NEAR(r, 2.0f, 0.05f);
            EXPECT_LT(lowest, 8.3f);  // it swung down through the bottom of the arc
        } else {
            EXPECT_GT(r, 10.0f);
        }
        world->Destroy(weight);
        Steps(1);
    }
}

// Destroying the connected body removes the constraint first; the joint then holds nothing.
TEST_F(JointTest, DestroyingTheConnectedBodyIsSafe) {
    GameObject& a = Box("A", {0, 5, 0}, {1, 1, 1}, 1);
    GameObject& b = Box("B", {0, 5, 2}, {1, 1, 1}, 1);
    a.GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* j = a.AddComponent<ConfigurableJoint>();
    j->connectedBody = b.GetComponent<Rigidbody>();
    j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
    Steps(5);
    ASSERT_TRUE(j->IsActive());
    world->Destroy(b);
    Steps(5);
    EXPECT_FALSE(j->IsActive());
    Steps(5);
}

class QueryTest : public PhysicsWorldTest {};

TEST_F(QueryTest, RaycastSeesSolidsAndSkipsTriggersAndTheIgnoredBody) {
    Ground();
    Box("Zone", {0, 5, 0}, {4, 2, 4}, 0, true);
    GameObject& crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, 1);
    crate.GetComponent<Rigidbody>()->SetKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 50, hit));  // pending colliders join first
    EXPECT_EQ(&hit.collider->gameObject(), &crate);
    EXPECT_NEAR(hit.distance, 7.5f, 0.01f);
    EXPECT_EQ(hit.rigidbody, crate.GetComponent<Rigidbody>());
    QueryFilter skipCrate;
    skipCrate.ignoreBody = crate.GetComponent<Rigidbody>();
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 50, hit, skipCrate));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    QueryFilter triggersToo;
    triggersToo.groups = PhysicsGroup::kSolid | PhysicsGroup::kTriggers;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 50, hit, triggersToo));
    EXPECT_EQ(hit.collider->gameObject().name, "Zone");
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, {0, 1, 0}, 50, hit));
}

// A swept sphere stops where its surface first touches: a ray would slip past the edge of a
// post that the sphere (a camera's near plane) meets; sight-only shapes and ignored bodies count
// as for rays.
TEST_F(QueryTest, SphereCastStopsWhereTheSphereFirstTouches) {
    Ground();
    GameObject& post = Box("Post", {0.7f, 2, 10}, {1, 4, 1});  // its edge 0.2 m beside the line
    GameObject& beam = Box("Beam", {0, 2, 5}, {4, 0.4f, 0.4f});
    beam.GetComponent<BoxCollider>()->SetSightOnly(true);
    RaycastHit hit;
    EXPECT_FALSE(physics().Raycast({0, 2, 0}, {0, 0, 1}, 20, hit)) << "the ray slips past the post";
    ASSERT_TRUE(physics().SphereCast({0, 2, 0}, 0.45f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &post);
    EXPECT_GT(hit.distance, 9.5f - 0.45f);
    EXPECT_LT(hit.distance, 9.5f);
    QueryFilter sight;
    sight.groups = PhysicsGroup::kSolid | PhysicsGroup::kSight;
    ASSERT_TRUE(physics().SphereCast({0, 2, 0}, 0.45f, {0, 0, 1}, 20, hit, sight));
    EXPECT_EQ(&hit.collider->gameObject(), &beam);
    EXPECT_NEAR(hit.distance, 4.8f - 0.45f, 0.02f);
    GameObject& crate = Box("Crate", {0, 2, 2}, {1, 1, 1}, 1);
    crate.GetComponent<Rigidbody>()->SetKinematic(true);
    QueryFilter skip = sight;
    skip.alsoIgnore = crate.GetComponent<Rigidbody>();
    ASSERT_TRUE(physics().SphereCast({0, 2, 0}, 0.45f, {0, 0, 1}, 20, hit, skip));
    EXPECT_EQ(&hit.collider->gameObject(), &beam) << "the ignored crate is passed";
    ASSERT_TRUE(physics().SphereCast({0, 2, 0}, 0.45f, {0, 0, 1}, 20, hit, sight));
    EXPECT_EQ(&hit.collider->gameObject(), &crate);
    EXPECT_FALSE(physics().SphereCast({0, 2, 0}, 0, {0, 0, 1}, 20, hit)) << "no sphere, no hit";
}

// A sight-only shape is seen only by rays that ask for it; a falling crate and a trigger pass
// through it unreported. Under a Rigidbody it is left out, with an error naming the object.
TEST_F(QueryTest, SightOnlyShapesMeetOnlyTheRaysThatAskForThem) {
    Ground();
    GameObject& crown = Box("Crown", {0, 5, 0}, {4, 2, 4});
    crown.GetComponent<BoxCollider>()->SetSightOnly(true);
    GameObject& zone = Box("Zone", {0, 5, 0}, {1, 1, 1}, 0, true);
    GameObject& crate = Box("Crate", {0, 9, 0}, {1, 1, 1}, 1);
    Listen(crown, "crown");
    Listen(zone, "zone");
    Listen(crate, "crate");
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({3, 10, 0}, {0, -1, 0}, 50, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    QueryFilter sight;
    sight.groups = PhysicsGroup::kSolid | PhysicsGroup::kSight;
    ASSERT_TRUE(physics().Raycast({1.5f, 10, 0}, {0, -1, 0}, 50, hit, sight));
    EXPECT_EQ(hit.collider->gameObject().name, "Crown");
    EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f);
    Steps(120);  // the crate falls through the crown and the zone onto the ground
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(Count("crate hit Ground"), 1);
    EXPECT_EQ(Count("zone enter Crate"), 1);
    for (const std::string& e : events) EXPECT_EQ(e.find("Crown"), std::string::npos) << e;
    EXPECT_EQ(Count("crown enter Crate"), 0);
    // Under a body it cannot stay still, so it is left out.
    Log::Clear();
    GameObject& cart = Box("Cart", {10, 1, 0}, {1, 1, 1}, 2);
    GameObject& canopy = Box("Canopy", {10, 3, 0}, {2, 1, 2});
    canopy.SetParent(&cart, true);
    canopy.GetComponent<BoxCollider>()->SetSightOnly(true);
    Steps(1);
    EXPECT_FALSE(canopy.GetComponent<BoxCollider>()->IsSimulated());
    EXPECT_TRUE(Log::Contains("Canopy: sight-only shapes stand still"));
}

// Shapes follow their fields and the transform's scale; a height field holds a ball up.
TEST_F(QueryTest, ShapesFollowFieldsAndScale) {
    GameObject& o = Box("Post", {0, 0, 0}, {1, 1, 1});
    o.transform().SetLocalScale({1, 6, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 0.01f);
    o.GetComponent<BoxCollider>()->SetSize({1, 2, 1});
    Steps(1);
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 6.0f, 0.01f);
    auto* capsule = world->CreateObject("Capsule").AddComponent<CapsuleCollider>();
    capsule->transform().SetPosition({5, 0, 0});
    capsule->SetHeight(4);
    capsule->SetRadius(0.5f);
    ASSERT_TRUE(physics().Raycast({5, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 0.01f);

    GameObject& hill = world->CreateObject("Hill");
    hill.transform().SetPosition({100, 0, 0});
    auto* terrain = hill.AddComponent<TerrainCollider>();
    terrain->SetSize({20, 20});
    std::vector<float> h(9, 0.0f);
    h[4] = 4.0f;  // a peak in the middle of a 3 x 3 field
    ASSERT_TRUE(terrain->SetHeights(3, 3, h));
    ASSERT_TRUE(physics().Raycast({100, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 4.0f, 0.01f);
    EXPECT_NEAR(terrain->HeightAt(105, 0), 2.0f, 0.01f);
    GameObject& ball = world->CreateObject("Ball");
    ball.transform().SetPosition({108, 3, 8});
    ball.AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* ballBody = ball.AddComponent<Rigidbody>();
    Steps(60);  // landed, still on the field
    const Vec3 b = ball.transform().position();
    QueryFilter notTheBall;
    notTheBall.ignoreBody = ballBody;
    ASSERT_TRUE(physics().Raycast(b, {0, -1, 0}, 20, hit, notTheBall));
    EXPECT_EQ(hit.collider, terrain);
    EXPECT_GT(hit.distance, 0.45f);  // resting on the slope, not sunk in
}

// Still colliders follow whatever moved them: their own object, a parent, a grandparent, a new
// parent. Steps in which none of their poses changed do not look at them at all, whatever else
// moved (a falling body, an object without a collider).
TEST_F(QueryTest, StillCollidersFollowMovesAndAreLeftAloneOtherwise) {
    GameObject& top = world->CreateObject("Top");
    GameObject& mid = world->CreateObject("Mid");
    mid.SetParent(&top);
    GameObject& post = Box("Post", {0, 0, 0}, {1, 1, 1});
    post.SetParent(&mid);
    GameObject& elsewhere = world->CreateObject("Elsewhere");
    elsewhere.transform().SetPosition({50, 0, 0});
    GameObject& loose = world->CreateObject("Loose");
    Box("Faller", {-20, 50, 0}, {1, 1, 1}, 1);
    Steps(2);
    auto postX = [&] {
        RaycastHit hit;
        // a ray along +x at the post's height finds its near face
        if (!physics().Raycast({-10, 0, 0}, {1, 0, 0}, 200, hit)) return -1000.0f;
        return hit.point.x + 0.5f;
    };
    EXPECT_NEAR(postX(), 0, 1e-3f);

    const std::uint64_t scans = physics().Stats().stillPoseScans;
    loose.transform().SetPosition({3, 3, 3});
    loose.transform().SetLocalRotation(Quat(Vec3(0, 1, 0)));
    Steps(5);  // the faller falls all along
    EXPECT_EQ(physics().Stats().stillPoseScans, scans);
    post.transform().SetLocalPosition({0, 0, 0});  // the same value: nothing moved
    Steps(1);
    EXPECT_EQ(physics().Stats().stillPoseScans, scans);

    struct Move {
        const char* what;
        std::function<void()> apply;
        float x;
    };
    const std::vector<Move> moves = {
        {"own object", [&] { post.transform().SetLocalPosition({2, 0, 0}); }, 2},
        {"parent", [&] { mid.transform().SetLocalPosition({3, 0, 0}); }, 5},
        {"grandparent", [&] { top.transform().SetPosition({10, 0, 0}); }, 15},
        {"grandparent turned", [&] { top.transform().SetRotation(glm::angleAxis(glm::pi<float>(), Vec3(0, 1, 0))); }, 5},
        {"new parent", [&] { mid.SetParent(&elsewhere); }, 55},
        {"new parent moved", [&] { elsewhere.transform().SetPosition({60, 0, 0}); }, 65},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        const std::uint64_t before = physics().Stats().stillPoseScans;
        m.apply();
        Steps(1);
        EXPECT_EQ(physics().Stats().stillPoseScans, before + 1);
        EXPECT_NEAR(postX(), m.x, 0.02f);  // the ray's precision over 75 m
        Steps(2);
        EXPECT_EQ(physics().Stats().stillPoseScans, before + 1);
    }
    top.transform().SetPosition({0, 0, 0});  // no longer above the post
    Steps(1);
    EXPECT_NEAR(postX(), 65, 0.02f);
}

// A step visits what moves: still colliders and triggers, however many, stay out of the
// simulation's per-step passes, and still work as ground, walls and volumes.
TEST_F(PhysicsWorldTest, StillCollidersStayOutOfThePerStepPasses) {
    Ground();
    for (int i = 0; i < 300; ++i) Box("Post" + std::to_string(i), {static_cast<float>(i % 20) * 5.0f, 1, 40.0f + static_cast<float>(i / 20) * 5.0f}, {1, 2, 1});
    for (int i = 0; i < 50; ++i) Box("Volume" + std::to_string(i), {-40, 1, static_cast<float>(i) * 3.0f}, {2, 2, 2}, 0, true);
    GameObject& faller = Box("Faller", {-40, 4, 0}, {1, 1, 1}, 1);
    Listen(faller, "faller");
    GameObject& rider = world->CreateObject("Rider");
    rider.SetParent(&faller, false);
    rider.transform().SetLocalPosition({0, 30, 0});  // high above what the faller meets
    rider.AddComponent<BoxCollider>()->SetTrigger(true);
    GameObject& hitter = Box("Hitter", {0, 1, 30}, {1, 1, 1}, 1);
    Listen(hitter, "hitter");
    hitter.GetComponent<Rigidbody>()->SetVelocity({0, 0, 20});
    Steps(150);
    const PhysicsStats stats = physics().Stats();
    EXPECT_EQ(stats.staticColliders, 301u);
    EXPECT_EQ(stats.triggers, 51u);
    EXPECT_EQ(stats.steppedObjects, 3u) << "the two bodies and the trigger riding on one";
    EXPECT_EQ(Count("faller enter Volume0"), 1) << "a still trigger is met";
    EXPECT_EQ(Count("hitter hit Post0"), 1) << "a still collider is hit";
    EXPECT_NEAR(faller.transform().position().y, 0.5f, 0.05f) << "the ground holds";
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({95, 1, 200}, {0, 0, -1}, 200, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Post299") << "queries see them";
    world->Destroy(*world->Find("Post299"));
    Steps(1);
    ASSERT_TRUE(physics().Raycast({95, 1, 200}, {0, 0, -1}, 200, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Post279") << "a destroyed one is gone from them";
    EXPECT_EQ(physics().Stats().steppedObjects, 3u);
}

// Wheel rays look only at what is near the vehicle, from a list of nearby still colliders kept
// across steps: it must follow still colliders that appear, move and go, and a vehicle that
// travels far, at the next step.
TEST_F(PhysicsWorldTest, WheelRaysFeelStillCollidersThatAppearMoveAndGo) {
    Box("Slab", {0, -0.5f, 0}, {60, 1, 60});
    Box("FarSlab", {400, -0.5f, 0}, {60, 1, 60});
    GameObject& car = Box("Car", {0, 1.2f, 0}, {2, 0.8f, 4}, 1200);
    std::vector<WheelSetup> wheels;
    for (Vec3 at : {Vec3(-0.9f, 0, 1.5f), Vec3(0.9f, 0, 1.5f), Vec3(-0.9f, 0, -1.5f), Vec3(0.9f, 0, -1.5f)}) {
        WheelSetup w;
        w.position = at;
        w.radius = 0.4f;
        w.suspensionRestLength = 0.4f;
        wheels.push_back(w);
    }
    RaycastVehicle vehicle(*car.GetComponent<Rigidbody>(), wheels);
    Steps(120);
    ASSERT_TRUE(vehicle.IsReady());

    auto contactHeights = [&] {
        std::vector<float> ys;
        for (int i = 0; i < vehicle.wheelCount(); ++i) {
            const WheelState w = vehicle.Wheel(i);
            ys.push_back(w.inContact ? w.contactPoint.y : -100.0f);
        }
        return ys;
    };
    auto expectAll = [&](float y, const char* what) {
        for (float got : contactHeights()) EXPECT_NEAR(got, y, 0.01f) << what;
    };
    expectAll(0.0f, "on the slab");

    // A plank slid under the car (it stands a hand's breadth above the slab).
    GameObject& plank = Box("Plank", {30, 0.05f, 0}, {6, 0.1f, 8});
    Steps(2);
    expectAll(0.0f, "the plank is still off to the side");
    plank.transform().SetPosition({car.transform().position().x, 0.05f, car.transform().position().z});
    Steps(1);
    expectAll(0.1f, "moved under the car");
    world->Destroy(plank);
    Steps(1);
    expectAll(0.0f, "gone again");
    GameObject& late = Box("Late", {car.transform().position().x, 0.1f, car.transform().position().z}, {6, 0.2f, 8});
    Steps(1);
    expectAll(0.2f, "made under the car");
    late.SetActive(false);
    Steps(1);
    expectAll(0.0f, "switched off");

    // Far away, on other ground: nothing of the old neighbourhood is felt, the new ground is.
    car.transform().SetPosition({400, car.transform().position().y, 0});
    Steps(1);
    expectAll(0.0f, "on the far slab");
    world->Destroy(*world->Find("FarSlab"));
    Steps(1);
    for (float got : contactHeights()) EXPECT_EQ(got, -100.0f) << "nothing under the wheels";
}

}  // namespace
}  // namespace hw
