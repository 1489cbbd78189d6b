// Scene values checked against another component they name, at load, with the file and the
// JSON path of the value: a guidance path's first aim and its gates' next aims are control
// points of the path (which may sit on another object or in a template copy), and a gate's
// place is a fraction of the path's length.
#include <gtest/gtest.h>

#include <string>

#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLibrary.h"
#include "support/TempDir.h"

namespace hw {
namespace {

// A path of `points` control points on "Route", its manager on "Guide" (first aim `start`), one
// gate on "Route/G" whose crossing aims the manager at `aim` ("" for the gate's own index).
std::string GuidedRoute(const std::string& points, const std::string& start, const std::string& aim,
                        const std::string& gatePosition = "0.5", const std::string& pathRef = "Route") {
    const std::string arg = aim.empty() ? "" : R"(, "arg": )" + aim;
    return R"({"objects": [
        {"name": "Route", "components": [{"type": "PathSpline", "fields": {"points": )" + points + R"(,
            "triggerGroups": [{"name": "Gates", "gates": [{"ref": "Route/G"}]}]}}, {"type": "PathProjector"}],
         "children": [{"name": "G", "components": [{"type": "PathGate", "fields": {"position": )" + gatePosition + R"(,
            "onCross": [{"target": "Guide", "component": "ArrowFollowTargetManager", "method": "SetTarget")" + arg + R"(}]}}]}]},
        {"name": "Guide", "components": [{"type": "ArrowFollowTargetManager", "fields": {"_startFollowPointNo": )" + start + R"(,
            "_splineProjector": {"ref": "Route"}, "_splineComputer": {"ref": ")" + pathRef + R"("}}}]}]})";
}

const char* kFive = "[[0,0,0],[0,0,10],[0,0,20],[0,0,30],[0,0,40]]";

struct Case {
    const char* name;
    std::string scene;
    std::string where;  // the JSON path of the value refused, "" when the scene loads
    std::string what;
};

TEST(SceneLinks, ControlPointNumbersAndGatePlacesOutsideTheirPathAreLoadErrorsWithTheirPath) {
    RegisterAllTypes();
    Log::SetEcho(false);
    const std::string aim = "/objects/0/children/0/components/0/fields/onCross/0/arg";
    const std::string first = "/objects/1/components/0/fields/_startFollowPointNo";
    const std::string place = "/objects/0/children/0/components/0/fields/position";
    const std::string past = "the path has control points 0 to 4, found ";
    const std::string before = "a control point number is 0 or more, found ";
    const std::string fraction = "a gate's place is a fraction of the path's length, 0 to 1, found ";
    // The path's control points given by objects, one entry naming none: three points.
    const std::string byObjects = R"([], "pointObjects": [{"ref": "Guide"}, null, {"ref": "Route/G"}, {"ref": "Copy"}])";
    const Case cases[] = {
        {"a route that works", GuidedRoute(kFive, "0", "4"), "", ""},
        {"a gate that passes its own index", GuidedRoute(kFive, "1", ""), "", ""},
        {"the first aim far past the last point", GuidedRoute(kFive, "99999", "4"), first, past + "99999"},
        {"the first aim one past the last point", GuidedRoute(kFive, "5", "4"), first, past + "5"},
        {"the first aim at the last point", GuidedRoute(kFive, "4", "4"), "", ""},
        {"the first aim before the first point", GuidedRoute(kFive, "-1", "4"), first, before + "-1"},
        {"a gate aiming one past the last point", GuidedRoute(kFive, "0", "5"), aim, past + "5"},
        {"a gate aiming before the first point", GuidedRoute(kFive, "0", "-1"), aim, before + "-1"},
        {"a gate aiming at the largest int", GuidedRoute(kFive, "0", "2147483647"), aim, past + "2147483647"},
        {"a gate aiming at the smallest int", GuidedRoute(kFive, "0", "-2147483648"), aim, before + "-2147483648"},
        {"point objects, one entry none, aimed past", GuidedRoute(byObjects, "3", "2"), first,
         "the path has control points 0 to 2, found 3"},
        {"point objects, one entry none, aimed within", GuidedRoute(byObjects, "2", "2"), "", ""},
        {"a gate before the path's start", GuidedRoute(kFive, "0", "4", "-1"), place, fraction + "-1"},
        {"a gate past the path's end", GuidedRoute(kFive, "0", "4", "5"), place, fraction + "5"},
        {"a gate at the path's end", GuidedRoute(kFive, "0", "4", "1"), "", ""},
        {"the path of a template copy, aimed past", GuidedRoute(kFive, "7", "2", "0.5", "Copy"), first,
         "the path has control points 0 to 2, found 7"},
        {"the path of a template copy, a gate aimed past", GuidedRoute(kFive, "0", "3", "0.5", "Copy"), aim,
         "the path has control points 0 to 2, found 3"},
        {"the path of a template copy, aimed within", GuidedRoute(kFive, "2", "2", "0.5", "Copy"), "", ""},
        {"a manager with no path in the file", R"({"objects": [{"name": "Guide", "components": [
            {"type": "ArrowFollowTargetManager", "fields": {"_startFollowPointNo": 99999}}]}]})", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir assets;
        // A copy of a three-point path stands after the guidance's objects.
        std::string scene = c.scene;
        scene.insert(scene.rfind("]}"), R"(, {"template": "Bend", "name": "Copy"})");
        assets.Write("templates/Bend.json",
                     R"({"name": "Bend", "components": [{"type": "PathSpline", "fields": {"points": [[0,0,0],[5,0,5],[10,0,0]]}}]})");
        assets.Write("scenes/T.scene.json", scene);
        SceneLibrary library{assets.Path()};
        std::string error;
        const bool loaded = library.Prepare("T", error) != nullptr;
        if (c.where.empty()) {
            EXPECT_TRUE(loaded) << error;
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(error, "scenes/T.scene.json: " + c.where + ": " + c.what);
        }
    }
}

}  // namespace
}  // namespace hw
