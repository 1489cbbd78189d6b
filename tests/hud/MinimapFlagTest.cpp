// The minimap's task flags: a task's flag is on the map while its start volume is on, and gone
// while the volume is off (a task whose completion is running, say), though the task's object
// stays in the world; switched on again, the flag comes back.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/GameplayRig.h"
#include "hud/Minimap.h"
#include "platform/physics/BoxCollider.h"

namespace hw::playtest {
namespace {

// Two tasks of each kind round the truck's start (40, 60), all within the wide view.
const char* kTasks = R"(
    {"name": "Run", "tag": "Triggers", "transform": {"position": [10, 0, 60]}, "components": [
        {"type": "BoxCollider", "fields": {"size": [8, 4, 8], "isTrigger": true}}, {"type": "CheckPointsManager"}]},
    {"name": "Park", "tag": "Triggers", "transform": {"position": [-60, 0, 20]}, "components": [
        {"type": "BoxCollider", "fields": {"size": [8, 4, 8], "isTrigger": true}}, {"type": "CheckPointsManager",
         "fields": {"_isCheckPoint": false}}]},
    {"name": "PickUp", "tag": "Triggers", "transform": {"position": [90, 0, -40]}, "components": [
        {"type": "BoxCollider", "fields": {"size": [8, 4, 8], "isTrigger": true}}, {"type": "PickableItems"}]},
    {"name": "PickUp2", "tag": "Triggers", "transform": {"position": [-120, 0, 150]}, "components": [
        {"type": "BoxCollider", "fields": {"size": [8, 4, 8], "isTrigger": true}}, {"type": "PickableItems"}]},
    {"name": "MapCanvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Map", "components": [
            {"type": "UiLayout", "fields": {"anchoredPosition": [300, -200], "sizeDelta": [160, 160]}},
            {"type": "Minimap", "fields": {"mapMin": [-250, -250], "mapMax": [250, 250], "wideView": true,
              "roads": [{"points": [[40, 0], [40, 120]], "width": 10, "colour": "#ff0000"}]}}]}]},
)";

// Where the wide view (north up, the whole map and a margin) puts a place.
Vec2 Wide(Vec3 p) {
    const float metres = 500 * 1.08f;
    return {0.5f + p.x / metres, 0.5f - p.z / metres};
}

// The task flags on the map, as places in the world's order of the tasks named.
std::vector<std::string> FlagsShown(PlayRig& rig, const Minimap& map, const std::vector<std::string>& tasks) {
    std::vector<std::string> out;
    for (const std::string& name : tasks) {
        const Vec2 at = Wide(rig.Object(name).transform().position());
        const auto marks = map.marks();
        const bool shown = std::any_of(marks.begin(), marks.end(), [&](const Minimap::Mark& m) {
            return m.kind == MinimapMark::Task && glm::length(m.at - at) < 1e-4f;
        });
        if (shown) out.push_back(name);
    }
    return out;
}

TEST(MinimapFlags, ATasksFlagIsShownExactlyWhileItsStartVolumeIsOn) {
    PlayRig rig;
    SceneOptions options;
    options.extraObjects = kTasks;
    rig.StartPlay(options);
    rig.Frame();
    const Minimap& map = rig.Get<Minimap>("MapCanvas/Map");
    const std::vector<std::string> all = {"Run", "Park", "PickUp", "PickUp2"};
    ASSERT_TRUE(map.wideView);
    ASSERT_EQ(FlagsShown(rig, map, all), all);

    // Each volume off in turn, then two at once; back on, every flag returns.
    struct Case {
        std::vector<std::string> off;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{"Run"}, {"Park", "PickUp", "PickUp2"}},
        {{"Park"}, {"Run", "PickUp", "PickUp2"}},
        {{"PickUp"}, {"Run", "Park", "PickUp2"}},
        {{"PickUp2"}, {"Run", "Park", "PickUp"}},
        {{"Run", "PickUp"}, {"Park", "PickUp2"}},
        {{"Run", "Park", "PickUp", "PickUp2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.off.front() + " and " + std::to_string(c.off.size() - 1) + " more off");
        for (const std::string& name : c.off) rig.Get<BoxCollider>(name).SetEnabled(false);
        rig.Frame();
        for (const std::string& name : c.off) ASSERT_TRUE(rig.Active(name));  // the task itself stays
        EXPECT_EQ(FlagsShown(rig, map, all), c.shown);
        for (const std::string& name : c.off) rig.Get<BoxCollider>(name).SetEnabled(true);
        rig.Frame();
        EXPECT_EQ(FlagsShown(rig, map, all), all);
    }
}

}  // namespace
}  // namespace hw::playtest
