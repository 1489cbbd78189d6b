/*
 * Checks that a path through control points answers position, length and nearest-point queries
 * correctly, and that gates along it fire when a followed object passes them going forward. The
 * fixture puts a path and its projector on one object and uses a truck as the target. A gate test
 * adds gates, gives the projector its target, then moves the truck by path fractions and steps the
 * world once per move, while listeners record which gates fired. The target must be set before the
 * moves that should count, since the jump to a new target fires nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/spline/PathGate.h"
#include "platform/spline/PathProjector.h"
#include "platform/spline/PathSpline.h"
#include "platform/spline/SplineTypes.h"

namespace hw {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A winding road: control points on an S of two half circles of radius 60, ~12 units apart.
std::vector<Vec3> WindingRoad() {
    std::vector<Vec3> pts;
    // Runs from (0, 0, 0) at i = 0 over (60, 0, 60) at i = 8 to (120, 0, 0) at i = 16.
    for (int i = 0; i <= 16; ++i) {
        const float a = kPi * static_cast<float>(i) / 16.0f;
        pts.push_back({60.0f - 60.0f * std::cos(a), 0.0f, 60.0f * std::sin(a)});
    }
    // Starts at 1 because i = 0 would repeat (120, 0, 0), where the first half circle ended. This
    // half bends the other way, through z = -60, and ends at (240, 0, 0), which makes 17 + 16 = 33
    // points.
    for (int i = 1; i <= 16; ++i) {
        const float a = kPi * static_cast<float>(i) / 16.0f;
        pts.push_back({180.0f - 60.0f * std::cos(a), 0.0f, -60.0f * std::sin(a)});
    }
    return pts;
}

// Gives each test a fresh world with the winding road, a projector that has no target yet, and a
// truck at the origin. The path's object stays at the origin too, so its points can be compared
// directly with world positions.
class SplineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        RegisterSplineTypes();
        GameObject& o = world.CreateObject("Path");
        path = o.AddComponent<PathSpline>();
        path->points = WindingRoad();
        truck = &world.CreateObject("Truck");
        projector = o.AddComponent<PathProjector>();
    }
    // Adds a gate at a path fraction and puts it in group 0, which is made on first use. The
    // listener ignores the index it is passed and records the gate's id, its number in order of
    // creation, so a test can tell firing order from adding order. `fired` is kept by pointer and
    // must outlive the last step that can fire the gate.
    PathGate* AddGate(float place, std::vector<int>* fired) {
        GameObject& g = world.CreateObject("Gate" + std::to_string(gates.size()));
        auto* gate = g.AddComponent<PathGate>();
        gate->SetPosition(place);
        const int id = static_cast<int>(gates.size());
        gate->onCross.AddListener([fired, id](int) { fired->push_back(id); });
        gates.push_back(gate);
        if (path->triggerGroups.empty()) path->triggerGroups.push_back({});
        path->triggerGroups[0].gates.push_back(gate);
        return gate;
    }
    // Drives the truck to `fraction` along the path, `side` units off it, and runs a frame.
    void DriveTo(float fraction, float side = 0.0f) {
        const Vec3 along = path->EvaluatePosition(fraction);
        const Vec3 dir = path->EvaluateDirection(fraction);
        // Crossing with the up axis gives a sideways direction in the ground plane. This needs a
        // path that never runs straight up, or the cross product would be zero and could not be
        // normalized; the roads here are flat.
        const Vec3 lateral = glm::normalize(glm::cross(dir, Vec3(0, 1, 0)));
        truck->transform().SetPosition(along + lateral * side);
        // The projector sees the new position only in this frame, so each call is one move from
        // the previous place to the new one, however far apart they are.
        world.Step();
    }
    // Declared first and so destroyed last. The pointers below refer to objects and components in
    // this world and own nothing.
    World world;
    PathSpline* path = nullptr;
    PathProjector* projector = nullptr;
    GameObject* truck = nullptr;
    std::vector<PathGate*> gates;
};

TEST_F(SplineTest, CurvePassesThroughItsControlPoints) {
    const std::vector<Vec3> pts = WindingRoad();
    ASSERT_EQ(path->ControlPointCount(), static_cast<int>(pts.size()));
    EXPECT_EQ(path->GetControlPointWorldPosition(5), pts[5]);
    EXPECT_NEAR(glm::distance(path->EvaluatePosition(0), pts.front()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(path->EvaluatePosition(1), pts.back()), 0.0f, 1e-3f);
    // Projecting a control point must land on the curve with almost no distance, which shows that
    // the curve goes through the inner points and not only the two ends.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const PathProjection p = path->Project(pts[i]);
        EXPECT_LT(p.distance, 1e-3f) << i;
    }
    // Two half circles of radius 60.
    EXPECT_NEAR(path->Length(), 2.0f * kPi * 60.0f, 1.0f);
}

TEST_F(SplineTest, ManyAnswersAtOnceMatchTheOneAtATimeQueries) {
    // The same path object is switched from open to closed, so answers worked out for the open
    // curve must not be reused for the closed one.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        path->closed = closed;
        const std::vector<Vec3> pts = WindingRoad();
        ASSERT_EQ(path->ControlPoints(), pts);
        for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
            // The curve passes each control point at its fraction.
            const float f = path->ControlPointFraction(i);
            EXPECT_LT(glm::distance(path->EvaluatePosition(f), pts[static_cast<std::size_t>(i)]), 1e-3f) << i;
        }
        EXPECT_EQ(path->ControlPointFraction(0), 0.0f);
        // An index below the range gives the start of the path instead of reading outside the
        // points.
        EXPECT_EQ(path->ControlPointFraction(-3), 0.0f);
        // Only an open path has its last control point at fraction 1. On a closed one the curve
        // still runs from that point back to the first.
        if (!closed) {
            EXPECT_EQ(path->ControlPointFraction(static_cast<int>(pts.size()) - 1), 1.0f);
            EXPECT_EQ(path->ControlPointFraction(1000), 1.0f);
        }
        const std::vector<float> fractions{0.0f, 0.1f, 0.37f, 0.5f, 0.999f, 1.0f};
        // Starts with a stale element, so the batch call has to replace the contents; appending
        // would give 7 results for 6 fractions.
        std::vector<Vec3> out{Vec3(9.0f)};
        path->EvaluatePositions(fractions, out);
        ASSERT_EQ(out.size(), fractions.size());
        for (std::size_t i = 0; i < fractions.size(); ++i) EXPECT_EQ(out[i], path->EvaluatePosition(fractions[i])) << fractions[i];
    }
    // Control points that move are followed by the batch answers too.
    path->closed = false;
    // Writes to the public vector directly, with no call that announces the change, so the path
    // has to notice the move by itself.
    path->points[3] += Vec3(0, 0, 5);
    EXPECT_EQ(path->ControlPoints()[3], path->points[3]);
}

TEST_F(SplineTest, ProjectionOfPointsOnAndBesideTheRoad) {
    // A fixed seed makes the 200 samples the same in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> where(0.0f, 1.0f), side(-4.0f, 4.0f);
    for (int i = 0; i < 200; ++i) {
        const float f = where(rng);
        const float s = side(rng);
        const Vec3 on = path->EvaluatePosition(f);
        // The offset stays within 4 units, far below the bend radius of 60, so the point it
        // started from remains the nearest one. Near the centre of a bend many points of the road
        // would be about equally close.
        const Vec3 lateral = glm::normalize(glm::cross(path->EvaluateDirection(f), Vec3(0, 1, 0)));
        const PathProjection exact = path->Project(on);
        EXPECT_LT(exact.distance, 0.05f);
        EXPECT_NEAR(exact.fraction, f, 1e-3f);
        // Beside the road the nearest point is straight across (the curve bends at radius 60).
        const PathProjection beside = path->Project(on + lateral * s);
        EXPECT_NEAR(beside.distance, std::abs(s), 0.05f);
        EXPECT_NEAR(beside.fraction, f, 2e-3f);
        // The reported position and fraction must name the same place, not just each be plausible
        // alone.
        EXPECT_NEAR(glm::distance(beside.position, path->EvaluatePosition(beside.fraction)), 0.0f, 0.05f);
    }
}

TEST_F(SplineTest, ProjectionIsNoFartherThanADenseSearch) {
    std::mt19937 rng(11);
    // The road covers x from 0 to 240 and z from -60 to 60, so these ranges also give points well
    // outside it and beyond both ends.
    std::uniform_real_distribution<float> x(-40.0f, 280.0f), z(-90.0f, 90.0f);
    std::vector<Vec3> dense;
    // The 20001 samples all lie on the curve, so the best of them can be no nearer than the true
    // nearest point. At about 377 units of length they are roughly 0.02 apart.
    for (int i = 0; i <= 20000; ++i) dense.push_back(path->EvaluatePosition(static_cast<float>(i) / 20000.0f));
    for (int i = 0; i < 100; ++i) {
        const Vec3 p(x(rng), 3.0f, z(rng));
        float best = 1e30f;
        for (const Vec3& d : dense) best = std::min(best, glm::distance(p, d));
        // One-sided on purpose: the projection may beat the samples, but being farther would mean
        // it settled on the wrong part of the road.
        EXPECT_LE(path->Project(p).distance, best + 0.01f) << p.x << ", " << p.z;
    }
}

TEST_F(SplineTest, PathFollowsItsPointObjects) {
    std::vector<GameObject*> posts;
    for (int i = 0; i < 4; ++i) {
        GameObject& p = world.CreateObject("Post" + std::to_string(i));
        p.transform().SetPosition({static_cast<float>(i) * 10.0f, 0, 0});
        posts.push_back(&p);
        // Once point objects are present they replace the 33 points from the fixture, hence the
        // count of 4 below.
        path->pointObjects.push_back(&p);
    }
    EXPECT_EQ(path->ControlPointCount(), 4);
    EXPECT_NEAR(path->Length(), 30.0f, 1e-3f);
    // The last post moves from (30, 0, 0) to (20, 0, 10). The straight legs still add up to 10 +
    // 10 + 10 = 30, so a length above 30 shows that the curve bends through the corner.
    posts[3]->transform().SetPosition({20, 0, 10});
    EXPECT_EQ(path->GetControlPointWorldPosition(3), Vec3(20, 0, 10));
    EXPECT_LT(path->Project({20, 0, 10}).distance, 1e-3f);
    EXPECT_GT(path->Length(), 30.0f);
    // Out of range: logged, the nearest end point.
    EXPECT_EQ(path->GetControlPointWorldPosition(9), Vec3(20, 0, 10));
    EXPECT_TRUE(Log::Contains("control point 9 is out of range 0..3"));
}

TEST_F(SplineTest, GatesFireInPathOrderMovingForward) {
    std::vector<int> fired;
    // Added out of path order: id 0 sits at 0.5, id 1 at 0.2 and id 2 at 0.8. Firing in path order
    // therefore reads 1, 0, 2.
    AddGate(0.5f, &fired);
    AddGate(0.2f, &fired);
    AddGate(0.8f, &fired);
    projector->SetTarget(truck);
    DriveTo(0.05f);
    // The bound lies between steps, so rounding in the repeated additions cannot change the last
    // stop, about 0.6, which is past 0.5 and short of 0.8.
    for (float f = 0.1f; f < 0.62f; f += 0.05f) DriveTo(f);
    EXPECT_EQ(fired, (std::vector<int>{1, 0}));
    DriveTo(0.95f);  // one big step across the last gate
    EXPECT_EQ(fired, (std::vector<int>{1, 0, 2}));

    // All three in one frame: still in path order.
    fired.clear();
    // Without a target the truck can go back to the start unseen, so the next drive begins from a
    // known place.
    projector->SetTarget(nullptr);
    DriveTo(0.01f);
    projector->SetTarget(truck);  // a new target: the jump to it fires nothing
    EXPECT_TRUE(fired.empty());
    DriveTo(0.99f, 3.0f);
    EXPECT_EQ(fired, (std::vector<int>{1, 0, 2}));
}

TEST_F(SplineTest, GateCrossedBackwardsDoesNotFire) {
    std::vector<int> fired;
    AddGate(0.5f, &fired);
    // The truck is placed past the gate before it becomes the target, so the first crossing of 0.5
    // is the backward one.
    truck->transform().SetPosition(path->EvaluatePosition(0.6f));
    projector->SetTarget(truck);
    DriveTo(0.55f);
    DriveTo(0.45f);
    DriveTo(0.3f);
    EXPECT_TRUE(fired.empty());
    DriveTo(0.52f);  // forward across it again: that counts
    EXPECT_EQ(fired, std::vector<int>{0});
}

TEST_F(SplineTest, DisabledGateDoesNotFireButOneEnabledOnTheWayDoes) {
    std::vector<int> fired;
    PathGate* first = AddGate(0.3f, &fired);
    PathGate* second = AddGate(0.4f, &fired);
    PathGate* third = AddGate(0.6f, &fired);
    second->SetEnabled(false);
    third->SetEnabled(false);
    // Like the guidance: each gate, when crossed, arms the next one and disarms itself.
    first->onCross.AddListener([&](int) {
        second->SetEnabled(true);
        first->SetEnabled(false);
    });
    projector->SetTarget(truck);
    // The starting place, short of all three gates.
    DriveTo(0.1f);
    DriveTo(0.45f);  // crosses first, which arms second in time for the same frame
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
    DriveTo(0.7f);   // third stays disarmed
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
    // The object is hidden before its gate is enabled, so the hidden object is the only thing left
    // to keep the gate silent.
    third->gameObject().SetActive(false);
    third->SetEnabled(true);
    // Back behind 0.6 so that the next move crosses it forward. The second gate at 0.4 stays
    // behind the truck.
    DriveTo(0.5f);
    DriveTo(0.7f);   // enabled, but its object is hidden
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
}

TEST_F(SplineTest, GateEventPassesItsIndexInTheGroup) {
    std::vector<int> args;
    std::vector<int> fired;
    AddGate(0.25f, &fired);
    // The listener's argument is the position in the group: the gate at 0.5 was added second and
    // so passes 1.
    AddGate(0.5f, &fired)->onCross.AddListener([&](int i) { args.push_back(i); });
    projector->SetTarget(truck);
    DriveTo(0.6f);
    EXPECT_EQ(args, std::vector<int>{1});
}

TEST_F(SplineTest, ClosedPathCrossesItsStartForward) {
    path->closed = true;
    path->points.clear();
    // The first point is not repeated at the end; the closed flag joins the twelfth point to it.
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 12.0f;
        path->points.push_back({50.0f * std::cos(a), 0.0f, 50.0f * std::sin(a)});
    }
    std::vector<int> fired;
    AddGate(0.02f, &fired);
    AddGate(0.97f, &fired);
    AddGate(0.5f, &fired);
    projector->SetTarget(truck);
    DriveTo(0.9f);
    // Going from 0.9 to 0.05 is 0.15 ahead across the start, not 0.85 back, so the gate at 0.5
    // must stay silent.
    DriveTo(0.05f);  // across the start: 0.97 then 0.02
    EXPECT_EQ(fired, (std::vector<int>{1, 0}));
    // From 0.05 to 0.93 is 0.12 back. Taken as a forward move, it would cross 0.5 and fire id 2.
    DriveTo(0.93f);  // back across the start: nothing
    EXPECT_EQ(fired, (std::vector<int>{1, 0}));
}

TEST_F(SplineTest, ProjectorReportsTheTargetsDistanceToThePath) {
    projector->SetTarget(truck);
    DriveTo(0.3f, 12.5f);
    EXPECT_EQ(projector->target(), truck);
    EXPECT_NEAR(projector->distanceToPath(), 12.5f, 0.05f);
    EXPECT_NEAR(glm::distance(projector->projectedPosition(), path->EvaluatePosition(0.3f)), 0.0f, 0.1f);
}

// A target or control point beyond the float range (inf, NaN) has no nearest point: the
// projection says so instead of reading outside the path, and a finite target still projects
// onto what is left.
TEST_F(SplineTest, NonFiniteTargetsAndControlPointsAreNoProjection) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vec3 target : {Vec3(inf, 0, 0), Vec3(0, -inf, 0), Vec3(0, 0, nan)}) {
        // Hints below, inside and past the range of the 33 control points, because a bad hint must
        // not lead to a read outside them either.
        for (int hint : {-1, 3, 1000}) {
            const PathProjection p = path->Project(target, hint);
            EXPECT_FALSE(p.valid) << target.x << " " << target.y << " " << target.z << " hint " << hint;
        }
        truck->transform().SetPosition(target);
        projector->SetTarget(truck);
        world.Step();
        EXPECT_FALSE(projector->projection().valid);
    }
    // Both inner points are unusable, but the target lies near the finite first one. Four points
    // make three segments, so a valid answer names segment 0, 1 or 2.
    path->points = {{0, 0, 0}, {inf, 0, 0}, {nan, 0, 10}, {0, 0, 20}};
    const PathProjection p = path->Project({1, 0, 1});
    EXPECT_TRUE(p.valid);
    EXPECT_GE(p.segment, 0);
    EXPECT_LT(p.segment, 3);
}

// Resolves references against the objects of the test's world, as the scene loader does
// against those of its file.
class WorldRefs final : public LoadContext {
public:
    explicit WorldRefs(World& w) : world_(w) {}
    bool HasObject(std::string_view path) const override { return world_.Find(path) != nullptr; }
    // Finds the registered type and asks it about each component of the object. A missing object
    // or an unregistered type counts as not having the component.
    bool ObjectHasComponent(std::string_view path, std::type_index type) const override {
        const GameObject* o = world_.Find(path);
        const TypeInfo* info = TypeRegistry::Find(type);
        if (!o || !info) return false;
        for (const auto& c : o->components())
            if (info->isInstance(*c)) return true;
        return false;
    }
    bool ObjectHasComponentNamed(std::string_view path, std::string_view name) const override {
        const GameObject* o = world_.Find(path);
        return o && o->GetComponentByTypeName(name) != nullptr;
    }
    // The references in this test name objects only, so no template is ever offered.
    bool HasTemplate(std::string_view) const override { return false; }
    GameObject* Object(std::string_view path) override { return world_.Find(path); }
    std::shared_ptr<const SceneTemplate> Template(std::string_view) override { return nullptr; }

private:
    World& world_;
};

TEST_F(SplineTest, TriggerGroupsComeFromSceneFields) {
    std::vector<int> fired;
    // Created in the opposite order to the JSON list, so the indices checked below can only come
    // from the list: G0 at 0.3 is index 0 and G1 at 0.7 is index 1.
    world.CreateObject("G1").AddComponent<PathGate>()->SetPosition(0.7f);
    world.CreateObject("G0").AddComponent<PathGate>()->SetPosition(0.3f);
    world.CreateObject("Post");
    const TypeInfo* info = TypeRegistry::Find("PathSpline");
    ASSERT_NE(info, nullptr);
    WorldRefs ctx(world);
    const JsonDocument doc = JsonDocument::Parse(R"([{"name": "checkpoints", "gates": [{"ref": "G0"}, {"ref": "G1"}]}])");
    const JsonValue groups = doc.Root();
    const FieldInfo* field = info->FindField("triggerGroups");
    // The check gives back a problem, or nothing when the value fits. It comes before apply, which
    // writes the groups into the path.
    ASSERT_FALSE(field->check(groups, ctx));
    field->apply(info->fieldsOf(*path), groups, ctx);
    ASSERT_EQ(path->TriggerGroup(0).gates.size(), 2u);
    EXPECT_EQ(path->TriggerGroup(0).gates[1]->position(), 0.7f);
    for (const Ref<PathGate>& g : path->TriggerGroup(0).gates)
        g->onCross.AddListener([&fired](int i) { fired.push_back(i); });
    projector->SetTarget(truck);
    DriveTo(0.9f);
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));

    // Post exists but carries no PathGate, so the component check has to refuse it, not the object
    // lookup. The reported place is the first gate of the first group.
    const auto bad = field->check(JsonDocument::Parse(R"([{"gates": [{"ref": "Post"}]}])").Root(), ctx);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->where, "/0/gates/0");
    EXPECT_NE(bad->what.find("has no"), std::string::npos) << bad->what;
    // A group asked for that the path does not have: logged, and empty.
    EXPECT_TRUE(path->TriggerGroup(3).gates.empty());
    EXPECT_TRUE(Log::Contains("trigger group 3 does not exist (it has 1)"));
}

}  // namespace
}  // namespace hw
