// Scene values that would load and then fail, or quietly do nothing, at run time are refused at
// load with the file and the JSON path of the value.
#include <gtest/gtest.h>

#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLibrary.h"
#include "support/TempDir.h"

namespace hw {
namespace {

struct Case {
    const char* name;
    const char* component;  // one component of the scene's only object
    const char* error;      // "" when it loads
};

// Each case becomes a scene of one object with one component, and is only prepared, never run, so
// whatever is refused here is refused at load.
TEST(SceneValues, ValuesThatCannotWorkAreLoadErrorsWithTheirPath) {
    RegisterAllTypes();
    Log::SetEcho(false);
    // Every expected error starts with this prefix followed by the case's own text. The indexes
    // are both 0 because the scene has a single object holding a single component.
    const char* at = "scenes/T.scene.json: /objects/0/components/0/fields";
    // The reported path names the field at fault. With mapMin x at 10 and mapMax x at -10 the x
    // axis is inverted, while z runs from -5 to 5 and is fine. Where only mapMin is given, the
    // error points at mapMin, not at the mapMax left at its default. A pointObjects list with one
    // entry is refused even though points holds two.
    const Case cases[] = {
        {"a truck list with a hole", R"({"type": "GameController", "fields": {"_playerCar": [null]}})",
         "/_playerCar/0: no truck template here"},
        {"an empty truck list", R"({"type": "GameController", "fields": {"_playerCar": []}})",
         "/_playerCar: the play scene needs at least one truck template"},
        {"a path without points", R"({"type": "PathSpline"})", "/points: a path needs at least 2 control points, found 0"},
        {"a path of one point", R"({"type": "PathSpline", "fields": {"points": [[0, 0, 0]]}})",
         "/points: a path needs at least 2 control points, found 1"},
        {"a path of one point object", R"({"type": "PathSpline", "fields": {"pointObjects": [{"ref": "O"}], "points": [[0,0,0],[1,0,0]]}})",
         "/pointObjects: a path needs at least 2 control points, found 1"},
        {"a path of two points", R"({"type": "PathSpline", "fields": {"points": [[0, 0, 0], [5, 0, 0]]}})", ""},
        {"a minimap without roads", R"({"type": "Minimap", "fields": {"roads": []}})", "/roads: a minimap needs at least one road"},
        {"a minimap with inverted bounds",
         R"({"type": "Minimap", "fields": {"roads": [{"points": [[0, 0], [1, 1]]}], "mapMin": [10, -5], "mapMax": [-10, 5]}})",
         "/mapMax: the map's bounds are inverted: mapMin's x"},
        {"a minimap whose mapMin passes the default mapMax",
         R"({"type": "Minimap", "fields": {"roads": [{"points": [[0, 0], [1, 1]]}], "mapMin": [0, 800]}})",
         "/mapMin: the map's bounds are inverted: mapMin's z"},
        {"a minimap that draws", R"({"type": "Minimap", "fields": {"roads": [{"points": [[0, 0], [1, 1]]}]}})", ""},
        {"a guidance start before the first point", R"({"type": "ArrowFollowTargetManager", "fields": {"_startFollowPointNo": -1}})",
         "/_startFollowPointNo: a control point number is 0 or more, found -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir assets;
        // The object must be named "O", since the pointObjects case refers to it by that name.
        assets.Write("scenes/T.scene.json", std::string(R"({"objects": [{"name": "O", "components": [)") + c.component + "]}]}");
        SceneLibrary library{assets.Path()};
        std::string error;
        const bool loaded = library.Prepare("T", error) != nullptr;
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(loaded) << error;
        } else {
            EXPECT_FALSE(loaded);
            // This is a prefix match: rfind from position 0 returns 0 only when the error begins
            // with the expected text, so the tail of a message may vary.
            EXPECT_EQ(error.rfind(std::string(at) + c.error, 0), 0u) << error;
        }
    }
}

}  // namespace
}  // namespace hw
