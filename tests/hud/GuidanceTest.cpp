// The play screen's guidance on the fixture play scene: a task path that runs 60 m east from the
// truck's start and doubles back toward the west; the readout of the next gate and the way left
// to it, the arrow's turn, the turnaround cue and the backing-up stretch, the route ribbon, and
// the way distances are written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gameplay/GameplayRig.h"
#include "hud/GuidanceDisplay.h"
#include "hud/RouteRibbon.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/PathProjector.h"
#include "platform/spline/PathSpline.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw::playtest {
namespace {

// The truck starts at (40, 60) facing east. The path: east to (100, 60), back west to (70, 64);
// gate 0 on the way out, gate 1 on the way back.
// The path's control points go in at @POINTS@.
const char* kObjects = R"(
    {"name": "Path", "active": false, "components": [
        {"type": "PathSpline", "fields": {"points": @POINTS@,
          "triggerGroups": [{"name": "Gates", "gates": [{"ref": "Path/G0"}, {"ref": "Path/G1"}]}]}},
        {"type": "PathProjector"},
        {"type": "ArrowFollowTargetManager", "fields": {"_isCheckPoint": false, "_splineProjector": {"ref": "Path"},
          "_splineComputer": {"ref": "Path"}}}],
     "children": [
        {"name": "G0", "components": [{"type": "PathGate", "fields": {"position": 0.2, "onCross": [
            {"target": "Path", "component": "ArrowFollowTargetManager", "method": "SetTarget", "arg": 2}]}}]},
        {"name": "G1", "components": [{"type": "PathGate", "fields": {"position": 0.85, "enabled": false, "onCross": [
            {"target": "Path", "component": "ArrowFollowTargetManager", "method": "SetTarget", "arg": 2}]}}]}]},
    {"name": "HudCanvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Guidance", "components": [{"type": "GuidanceDisplay", "fields": {
            "panel": {"ref": "HudCanvas/Guidance/Panel"}, "arrow": {"ref": "HudCanvas/Guidance/Panel/Arrow"},
            "distanceText": {"ref": "HudCanvas/Guidance/Panel/Distance"}, "cueText": {"ref": "HudCanvas/Guidance/Panel/Cue"}}}],
         "children": [
            {"name": "Panel", "active": false, "children": [
                {"name": "Arrow", "components": [{"type": "GuidanceArrow", "fields": {"sprite": "hud_guide"}}]},
                {"name": "Distance", "components": [{"type": "Text"}]},
                {"name": "Cue", "components": [{"type": "Text"}]}]}]}]},
    {"name": "Ribbon", "components": [
        {"type": "MeshRenderer", "fields": {"shape": "ribbon"}},
        {"type": "RouteRibbon", "fields": {"guidance": {"ref": "HudCanvas/Guidance"}, "aheadMetres": 30}}]},
)";

constexpr const char* kDoublingBack = "[[40, 0, 60], [100, 0, 60], [70, 0, 64]]";
// East 90 m, then a right-angled street corner south round a curve of 12 m radius: the streets'
// centre lines meet at (130, 60).
constexpr const char* kCorner =
    "[[40.0, 0, 60.0], [50.0, 0, 60.0], [60.0, 0, 60.0], [70.0, 0, 60.0], [80.0, 0, 60.0], [90.0, 0, 60.0], [100.0, 0, 60.0], [110.0, 0, 60.0], [118.0, 0, 60.0], [122.6, 0, 59.1], [126.5, 0, 56.5], [129.1, 0, 52.6], [130.0, 0, 48.0], [130.0, 0, 40.0], [130.0, 0, 30.0], [130.0, 0, 20.0], [130.0, 0, 10.0]]";

struct Guided {
    PlayRig rig;
    explicit Guided(const char* points = kDoublingBack) {
        SceneOptions o;
        std::string objects = kObjects;
        objects.replace(objects.find("@POINTS@"), 8, points);
        o.extraObjects = objects;
        rig.StartPlay(o);
        rig.Frame();
    }
    std::string Readout() { return rig.Get<Text>("HudCanvas/Guidance/Panel/Distance").text; }
    std::string Cue() { return rig.Get<Text>("HudCanvas/Guidance/Panel/Cue").text; }
    float Arrow() { return rig.Get<GuidanceArrow>("HudCanvas/Guidance/Panel/Arrow").degrees; }
    const RouteNow& Now() { return rig.Get<GuidanceDisplay>("HudCanvas/Guidance").guidance(); }
    // Puts the truck at (x, z) facing `heading` and lets the guidance find it there.
    void Put(float x, float z, float heading, int frames = 4) {
        Transform& t = rig.controller()._SpawnPlayerCar->transform();
        t.SetPosition({x, 1, z});
        t.SetRotation(QuatFromEulerDegrees({0, heading, 0}));
        rig.Frame(frames);
    }
};

TEST(Guidance, ReadsTheNextGateTheTurnaroundAndTheWayBack) {
    Guided g;
    EXPECT_FALSE(g.rig.Active("HudCanvas/Guidance/Panel"));
    EXPECT_FALSE(g.Now().running);
    EXPECT_FALSE(g.rig.Get<MeshRenderer>("Ribbon").enabled());

    // The task starts with the truck on the path's first point: gate 0 lies 20 % of the way on,
    // straight ahead; the turnaround is too far off for the cue.
    g.rig.Object("Path").SetActive(true);
    g.rig.Get<PathProjector>("Path").SetTarget(g.rig.controller()._SpawnPlayerCar.Get());
    g.rig.Frame();
    ASSERT_TRUE(g.rig.Active("HudCanvas/Guidance/Panel"));
    const float length = g.rig.Get<PathSpline>("Path").Length();
    const RouteNow& now = g.Now();
    ASSERT_TRUE(now.running);
    EXPECT_NEAR(now.targetMetres, 0.2f * length, 1.0f);
    char metres[24];
    DistanceText(0.2f * length, metres, sizeof metres);
    EXPECT_EQ(g.Readout(), std::string("Gate 1/2 \xC2\xB7 ") + metres);
    EXPECT_NEAR(g.Arrow(), 0.0f, 3.0f);
    EXPECT_EQ(g.Cue(), "");
    EXPECT_FALSE(now.backUp);
    // The ribbon lies along the route ahead of the truck.
    const MeshRenderer& ribbon = g.rig.Get<MeshRenderer>("Ribbon");
    EXPECT_TRUE(ribbon.enabled());
    ASSERT_GE(ribbon.points.size(), 2u);
    EXPECT_NEAR(ribbon.points.back().x, 40 + 30, 1.5f);
    EXPECT_NEAR(ribbon.points.back().z, 60, 0.5f);

    // Turned 90 degrees to the left of the way on: the arrow points right.
    g.Put(40, 60, 0);
    EXPECT_NEAR(g.Arrow(), 90.0f, 8.0f);

    // Ten metres beside the route, facing along it: the arrow leads back onto it along the way
    // on (further ahead by as much as the truck is off), not straight across to it.
    g.Put(50, 70, 90);
    EXPECT_GT(g.Arrow(), 15.0f);
    EXPECT_LT(g.Arrow(), 40.0f);

    // Up to 20 m before the turnaround, facing on, past gate 0: gate 1 is next, on the way
    // back, and the cue says to stop at the turnaround.
    g.Put(80, 60, 90);
    EXPECT_EQ(g.Now().gatesPassed, 1);
    EXPECT_TRUE(g.Readout().starts_with("Gate 2/2 \xC2\xB7 ")) << g.Readout();
    EXPECT_NEAR(g.Now().targetMetres, 0.85f * length - 40, 1.5f);
    EXPECT_FALSE(g.Now().backUp);
    EXPECT_NEAR(g.Now().turnaroundMetres, 20.0f, 1.5f);
    EXPECT_TRUE(g.Cue().starts_with("Stop in ")) << g.Cue();
    EXPECT_TRUE(g.Cue().ends_with(" m, then back up")) << g.Cue();
    EXPECT_NEAR(g.Arrow(), 0.0f, 3.0f);

    // Where the way out and the way back lie side by side, it keeps to the way out until the
    // truck has come to the turnaround.
    g.Put(90, 60.8f, 90);
    EXPECT_FALSE(g.Now().backUp);
    g.Put(100.5f, 60, 90);
    EXPECT_TRUE(g.Now().backUp);
    EXPECT_EQ(g.Cue(), "Back up");
    // The way on is behind the truck now, a little to its left (north of west).
    EXPECT_GT(std::abs(g.Arrow()), 150.0f);
    // Backing along the way back, it stays on it, though the way out is only metres away.
    g.Put(92, 60.8f, 90);
    EXPECT_TRUE(g.Now().backUp);
    EXPECT_GT(g.Now().truckMetres, 60.0f);

    // The task ends: the guidance and the ribbon go.
    g.rig.Object("Path").SetActive(false);
    g.rig.Frame();
    EXPECT_FALSE(g.rig.Active("HudCanvas/Guidance/Panel"));
    EXPECT_FALSE(g.rig.Get<MeshRenderer>("Ribbon").enabled());
}

TEST(Guidance, TellsOfTheNextCornerAheadAndWhichWay) {
    Guided g(kCorner);
    g.rig.Object("Path").SetActive(true);
    g.rig.Get<PathProjector>("Path").SetTarget(g.rig.controller()._SpawnPlayerCar.Get());
    g.rig.Frame();
    // 90 m from the corner: beyond the look ahead, no cue yet.
    EXPECT_EQ(g.Cue(), "");
    EXPECT_EQ(g.Now().turnSide, 0);
    // Some 50 m before it, time enough at 30 km/h: the corner turns right (south of a truck
    // facing east).
    g.Put(70, 60, 90);
    EXPECT_EQ(g.Now().turnSide, 1);
    EXPECT_GT(g.Now().turnMetres, 40.0f);
    EXPECT_TRUE(g.Cue().starts_with("Turn right in ")) << g.Cue();
    // The way counts down to where a truck at full lock comes round the corner (130, 60) from
    // the street into the next: its rear axle the radius it turns on short of the corner, past
    // where the route's own curve begins.
    const PlayerVehicle& truck = *g.rig.controller()._SpawnPlayerCar->GetComponent<PlayerVehicle>();
    const float radius = truck.TurningRadius(0);
    ASSERT_GT(radius, 4.0f);
    ASSERT_LT(radius, 12.0f);
    const float turnAt = 130 - radius + truck.RearAxleBehind();
    g.Put(turnAt - 6, 60, 90);
    EXPECT_NEAR(g.Now().turnMetres, 6.0f, 1.0f);
    EXPECT_TRUE(g.Cue().starts_with("Turn right in ")) << g.Cue();
    // There: now.
    g.Put(turnAt, 60, 90);
    EXPECT_NEAR(g.Now().turnMetres, 0.0f, 1.0f);
    EXPECT_EQ(g.Cue(), "Turn right now");
    // Round it, on the straight south: nothing more to turn for.
    g.Put(130, 20, 180);
    EXPECT_EQ(g.Cue(), "");
}

// "Now" comes where turning the wheel then has it turned as the truck reaches the bend: a few
// metres before the bend for a truck standing, farther out for one coming at 30 km/h.
TEST(Guidance, SaysTurnNowEarlierTheFasterTheTruckComes) {
    Guided g(kCorner);
    g.rig.Object("Path").SetActive(true);
    g.rig.Get<PathProjector>("Path").SetTarget(g.rig.controller()._SpawnPlayerCar.Get());
    g.rig.Frame();
    // Seven metres before the bend begins.
    g.Put(100, 60, 90);
    ASSERT_EQ(g.Now().turnSide, 1);
    const float x = 100 + g.Now().turnMetres - 7.0f;
    g.Put(x, 60, 90);
    ASSERT_NEAR(g.Now().turnMetres, 7.0f, 1.0f);
    EXPECT_TRUE(g.Cue().starts_with("Turn right in ")) << g.Cue();
    // The same place at 30 km/h.
    g.Put(x, 60, 90, 0);
    g.rig.controller()._SpawnPlayerCar->GetComponent<Rigidbody>()->SetVelocity({8.3f, 0, 0});
    g.rig.Frame();
    EXPECT_GT(g.Now().turnMetres, 4.0f);
    EXPECT_EQ(g.Cue(), "Turn right now");
}

TEST(Guidance, WritesDistancesInMetresThenKilometres) {
    struct Case {
        float metres;
        const char* text;
    };
    for (const Case c : {Case{0, "0 m"}, Case{24.4f, "24 m"}, Case{240.6f, "241 m"}, Case{994.4f, "994 m"},
                         Case{995, "1.0 km"}, Case{1234, "1.2 km"}, Case{-5, "0 m"},
                         Case{std::numeric_limits<float>::quiet_NaN(), "0 m"},
                         Case{std::numeric_limits<float>::infinity(), "10000.0 km"}}) {
        char out[24];
        DistanceText(c.metres, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.metres;
    }
}

}  // namespace
}  // namespace hw::playtest
