// The minimap on the fixture play scene: what it marks where in the close view (turned with the
// truck, its heading up) and the wide view (north up), the north mark, the zoom button, the
// next gate while a task runs (held at the frame's edge when it is off the map) with the way
// left to it, and the lines and icons it hands the painter.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "gameplay/GameplayRig.h"
#include "hud/GuidanceDisplay.h"
#include "hud/Minimap.h"
#include "platform/spline/PathGate.h"
#include "platform/spline/PathProjector.h"
#include "platform/spline/PathSpline.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "tasks/ArrowFollowTarget.h"  // ArrowFollowTargetManager.h reads it inline
#include "tasks/ArrowFollowTargetManager.h"

namespace hw::playtest {
namespace {

// Ground: a fuel station north-east of the truck's start (40, 60), a workshop far north, a task
// west of it, a task path running north from the truck with two gates, and two roads, one
// through the start and one far to the west. The map spans -250..250 on both axes; the close
// view shows 100 m.
const char* kMapObjects = R"(
    {"name": "FuelA", "transform": {"position": [60, 0, 80]}, "components": [
        {"type": "FuelRepairManager", "fields": {"_isFuelPoint": true}}]},
    {"name": "RepairFar", "transform": {"position": [40, 0, 190]}, "components": [{"type": "FuelRepairManager"}]},
    {"name": "Task", "tag": "Triggers", "transform": {"position": [10, 0, 60]}, "components": [
        {"type": "BoxCollider", "fields": {"size": [8, 4, 8], "isTrigger": true}}, {"type": "CheckPointsManager"}]},
    {"name": "Path", "active": false, "components": [
        {"type": "PathSpline", "fields": {"points": [[40, 0, 60], [40, 0, 180], [40, 0, 300]],
          "triggerGroups": [{"name": "Gates", "gates": [{"ref": "Path/G0"}, {"ref": "Path/G1"}]}]}},
        {"type": "PathProjector"},
        {"type": "ArrowFollowTargetManager", "fields": {"_splineProjector": {"ref": "Path"}, "_splineComputer": {"ref": "Path"},
          "_CompletePoint": {"ref": "Path/Complete"}}}],
     "children": [
        {"name": "G0", "components": [{"type": "PathGate", "fields": {"position": 0.1}}]},
        {"name": "G1", "components": [{"type": "PathGate", "fields": {"position": 0.5, "enabled": false}}]},
        {"name": "Complete", "active": false, "transform": {"position": [-30, 0, 200]}}]},
    {"name": "MapCanvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Map", "components": [
            {"type": "UiLayout", "fields": {"anchoredPosition": [300, -200], "sizeDelta": [160, 160]}},
            {"type": "Image", "fields": {"colour": "#000000"}},
            {"type": "Minimap", "fields": {"mapMin": [-250, -250], "mapMax": [250, 250], "closeMetres": 100,
              "guidance": {"ref": "MapCanvas/Guidance"},
              "zoomIcon": {"ref": "MapCanvas/Map/Zoom"}, "zoomInSprite": "closer", "zoomOutSprite": "wider",
              "roads": [{"points": [[40, 0], [40, 60], [40, 120]], "width": 10, "colour": "#ff0000"},
                        {"points": [[-240, -200], [-240, 200]], "width": 6, "colour": "#0000ff"}]}}],
         "children": [
            {"name": "Zoom", "components": [
                {"type": "UiLayout", "fields": {"anchoredPosition": [-100, 0], "sizeDelta": [30, 30]}},
                {"type": "Image"},
                {"type": "Button", "fields": {"onClick": [{"target": "MapCanvas/Map", "component": "Minimap", "method": "ToggleZoom"}]}}]}]},
        {"name": "Guidance", "components": [{"type": "GuidanceDisplay"}]}]},
)";

SceneOptions WithMap() {
    SceneOptions o;
    o.extraObjects = kMapObjects;
    return o;
}

struct Expected {
    MinimapMark kind;
    Vec2 at;
    bool pinned = false;
};

void ExpectMarks(const Minimap& map, const std::vector<Expected>& want) {
    const auto marks = map.marks();
    ASSERT_EQ(marks.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i].kind, want[i].kind);
        EXPECT_NEAR(marks[i].at.x, want[i].at.x, 1e-4f);
        EXPECT_NEAR(marks[i].at.y, want[i].at.y, 1e-4f);
        EXPECT_EQ(marks[i].pinned, want[i].pinned);
    }
}

void Click(PlayRig& rig, const std::string& path) {
    UiSystem& ui = UiSystem::Of(*rig.world);
    const auto r = ui.ScreenRect(rig.Object(path));
    ASSERT_TRUE(r);
    const Vec2 centre(r->x + r->w / 2, r->y + r->h / 2);
    ui.PointerDown(UiSystem::kScriptPointer, centre);
    ui.PointerUp(UiSystem::kScriptPointer, centre);
}

TEST(Minimap, MarksWhatLiesInTheViewAndTheZoomButtonSwitchesCloseAndWide) {
    PlayRig rig;
    rig.StartPlay(WithMap());
    rig.Frame();
    Minimap& map = rig.Get<Minimap>("MapCanvas/Map");
    const Vec3 truck = rig.controller()._SpawnPlayerCar->transform().position();
    // Close: heading up, and the start faces east, so east is up the frame and north to its left.
    auto close = [&](float x, float z) { return Vec2(0.5f - (z - truck.z) / 100, 0.5f - (x - truck.x) / 100); };
    const float wideMetres = 500 * 1.08f;
    auto wide = [&](float x, float z) { return Vec2(0.5f + x / wideMetres, 0.5f - z / wideMetres); };

    // Close, following the truck, turned with it: the workshop 130 m north is off the map, the
    // truck's arrow points up and the north mark sits on the left edge.
    EXPECT_FALSE(map.wideView);
    EXPECT_NEAR(map.viewCentre().x, truck.x, 1e-4f);
    EXPECT_NEAR(map.viewCentre().y, truck.z, 1e-4f);
    EXPECT_NEAR(map.viewHeadingDegrees(), 90.0f, 0.1f);
    ExpectMarks(map, {{MinimapMark::Fuel, close(60, 80)}, {MinimapMark::Task, close(10, 60)},
                      {MinimapMark::Truck, {0.5f, 0.5f}}});
    EXPECT_NEAR(map.marks().back().headingDegrees, 0.0f, 0.1f);
    EXPECT_NEAR(map.northMark().x, Minimap::kPinInset, 1e-4f);
    EXPECT_NEAR(map.northMark().y, 0.5f, 1e-4f);
    EXPECT_EQ(rig.Get<Image>("MapCanvas/Map/Zoom").sprite.name, "wider");

    // Wide: the whole map, so the workshop shows too; the truck is no longer in the middle.
    Click(rig, "MapCanvas/Map/Zoom");
    rig.Frame();
    EXPECT_TRUE(map.wideView);
    EXPECT_NEAR(map.viewMetres(), wideMetres, 1e-3f);
    // North up: the truck's arrow turned to its heading, the north mark at the top.
    ExpectMarks(map, {{MinimapMark::Fuel, wide(60, 80)}, {MinimapMark::Repair, wide(40, 190)},
                      {MinimapMark::Task, wide(10, 60)}, {MinimapMark::Truck, wide(truck.x, truck.z)}});
    EXPECT_NEAR(map.viewHeadingDegrees(), 0.0f, 1e-4f);
    EXPECT_NEAR(map.marks().back().headingDegrees, 90.0f, 0.1f);
    EXPECT_NEAR(map.northMark().x, 0.5f, 1e-4f);
    EXPECT_NEAR(map.northMark().y, Minimap::kPinInset, 1e-4f);
    EXPECT_EQ(rig.Get<Image>("MapCanvas/Map/Zoom").sprite.name, "closer");

    // And back.
    Click(rig, "MapCanvas/Map/Zoom");
    rig.Frame();
    EXPECT_FALSE(map.wideView);
    EXPECT_EQ(map.marks().size(), 3u);
    EXPECT_EQ(rig.Get<Image>("MapCanvas/Map/Zoom").sprite.name, "wider");

    // A running task hides the other start volumes: the task's flag goes with them.
    rig.controller().AllTriggerStatus(false);
    rig.Frame();
    ExpectMarks(map, {{MinimapMark::Fuel, close(60, 80)}, {MinimapMark::Truck, {0.5f, 0.5f}}});
}

TEST(Minimap, ARunningTasksNextGateIsMarkedAndHeldAtTheEdgeWhenItIsOffTheMap) {
    PlayRig rig;
    rig.StartPlay(WithMap());
    Minimap& map = rig.Get<Minimap>("MapCanvas/Map");
    const PathSpline& path = rig.Get<PathSpline>("Path");
    const Vec3 truck = rig.controller()._SpawnPlayerCar->transform().position();
    auto gateAt = [&](const char* gate) { return path.EvaluatePosition(rig.Get<PathGate>(gate).position()); };
    auto countGates = [&] {
        const auto marks = map.marks();
        return std::count_if(marks.begin(), marks.end(), [](const Minimap::Mark& m) { return m.kind == MinimapMark::Gate; });
    };
    rig.Frame();
    EXPECT_EQ(countGates(), 0);  // no task runs

    // The task's start enables its path: gate 0, about 24 m up the path, lies on the map.
    rig.Object("Path").SetActive(true);
    rig.Frame();
    ASSERT_EQ(countGates(), 1);
    const Vec3 g0 = gateAt("Path/G0");
    const Minimap::Mark gate = map.marks()[map.marks().size() - 2];
    EXPECT_EQ(gate.kind, MinimapMark::Gate);
    EXPECT_FALSE(gate.pinned);
    // The truck faces east, so the gate north of it is to the left of the middle.
    EXPECT_NEAR(gate.at.x, 0.5f - (g0.z - truck.z) / 100, 1e-4f);
    EXPECT_NEAR(gate.at.y, 0.5f - (g0.x - truck.x) / 100, 1e-4f);
    // Beside it, the way left: along the path from the truck's place on it (the truck stands on
    // the path's first point) to the gate.
    const float along = rig.Get<PathGate>("Path/G0").position() * path.Length();
    char want[24];
    DistanceText(along, want, sizeof want);
    EXPECT_STREQ(map.gateLabel(), want);

    // Gate 0 crossed (the truck is on the path): the next one is 120 m north, off the close map.
    // It stays at the edge, straight ahead, and sits at its own place in the wide view.
    auto& guide = rig.Get<ArrowFollowTargetManager>("Path");
    rig.Get<PathProjector>("Path").SetTarget(rig.controller()._SpawnPlayerCar.Get());
    rig.Frame();
    guide.SetTarget(1);
    rig.Frame();
    ASSERT_EQ(guide.nextGate(), 1);
    const Vec3 g1 = gateAt("Path/G1");
    ASSERT_GT(g1.z - truck.z, 60.0f);
    auto gateMark = [&] { return map.marks()[map.marks().size() - 2]; };
    EXPECT_TRUE(gateMark().pinned);
    // North of a truck facing east: held at the left edge.
    EXPECT_NEAR(gateMark().at.x, Minimap::kPinInset, 1e-4f);
    EXPECT_NEAR(gateMark().at.y, 0.5f - (g1.x - truck.x) / (g1.z - truck.z) * (0.5f - Minimap::kPinInset), 1e-4f);
    map.ToggleZoom();
    rig.Frame();
    EXPECT_FALSE(gateMark().pinned);
    EXPECT_NEAR(gateMark().at.x, 0.5f + g1.x / (500 * 1.08f), 1e-4f);
    EXPECT_NEAR(gateMark().at.y, 0.5f - g1.z / (500 * 1.08f), 1e-4f);

    // The last gate crossed: the mark moves to the complete point.
    guide.SetTarget(2);
    rig.Frame();
    ASSERT_TRUE(rig.Active("Path/Complete"));
    EXPECT_NEAR(gateMark().at.x, 0.5f - 30 / (500 * 1.08f), 1e-4f);
    EXPECT_NEAR(gateMark().at.y, 0.5f - 200 / (500 * 1.08f), 1e-4f);

    // The task ends: its path goes, and so does the gate.
    rig.Object("Path").SetActive(false);
    rig.Frame();
    EXPECT_EQ(countGates(), 0);
    EXPECT_STREQ(map.gateLabel(), "");
}

TEST(Minimap, DrawsTheRoadsInViewAndTheTruckArrowInsideItsFrame) {
    PlayRig rig;
    rig.StartPlay(WithMap());
    rig.Frame();
    const UiSystem& ui = UiSystem::Of(*rig.world);
    const UiRect frame = *ui.ScreenRect(rig.Object("MapCanvas/Map"));
    struct Case {
        bool wide;
        std::size_t lines;  // the roads in view
    };
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.wide);
        if (rig.Get<Minimap>("MapCanvas/Map").wideView != c.wide) rig.Get<Minimap>("MapCanvas/Map").ToggleZoom();
        rig.Frame();
        std::vector<UiCommand> out;
        ui.BuildDrawList(out);
        const auto push = std::find_if(out.begin(), out.end(), [](const UiCommand& u) { return std::holds_alternative<UiPushClip>(u); });
        ASSERT_NE(push, out.end());
        const UiRect clip = std::get<UiPushClip>(*push).rect;
        EXPECT_GT(clip.x, frame.x);
        EXPECT_LT(clip.x + clip.w, frame.x + frame.w);
        EXPECT_GT(clip.y, frame.y);
        EXPECT_LT(clip.y + clip.h, frame.y + frame.h);
        const auto pop = std::find_if(push, out.end(), [](const UiCommand& u) { return std::holds_alternative<UiPopClip>(u); });
        ASSERT_NE(pop, out.end());
        std::size_t lines = 0;
        const UiImage* arrow = nullptr;
        for (auto it = push; it != pop; ++it) {
            if (const auto* line = std::get_if<UiPolyline>(&*it)) {
                ++lines;
                if (line->colour.r == 1.0f && line->colour.b == 0.0f) {
                    // The road through the start: 10 m wide, its middle point under the truck.
                    ASSERT_EQ(line->points.size(), 3u);
                    EXPECT_NEAR(line->thickness, std::max(10 * frame.w / (c.wide ? 540.0f : 100.0f), 1.6f), 1e-3f);
                }
            }
            if (const auto* image = std::get_if<UiImage>(&*it); image && image->sprite == "hud_arrow") arrow = image;
        }
        EXPECT_EQ(lines, c.lines);
        ASSERT_NE(arrow, nullptr);
        EXPECT_NEAR(arrow->rotationDegrees, c.wide ? 90.0f : 0.0f, 0.1f);
        if (!c.wide) {
            EXPECT_NEAR(arrow->rect.x + arrow->rect.w / 2, frame.x + frame.w / 2, 0.01f);
            EXPECT_NEAR(arrow->rect.y + arrow->rect.h / 2, frame.y + frame.h / 2, 0.01f);
        }
    }
}

}  // namespace
}  // namespace hw::playtest
