// The guidance as a player sees it at the start of Town Run in the game's window: the arrow on
// its disc at the top of the screen pointing ahead, the readout beside it, the route drawn on
// the road ahead of the truck and on the minimap.
#include <gtest/gtest.h>

#include "Screenshot.h"

namespace hw {
namespace {

using test::Picture;
using test::Rgb;

// The arrow's green and the route's blue, as the play screen and the road show them.
bool ArrowGreen(Rgb c) { return c.g > 170 && c.r < 150 && c.b < 160 && c.g > c.r + 50; }
bool RouteBlue(Rgb c) { return c.b > 190 && c.g > 140 && c.r < 130 && c.b > c.r + 80; }
bool Bright(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class GuidanceWindow : public test::WindowSuite<GuidanceWindow> {
protected:
    static void SetUpTestSuite() {
        Launch({"--scene", "GamePlay", "--quality", "low"}, [](const std::filesystem::path& dir) {
            return "frames 2\n"
                   "set-active Coins false\n"
                   // Standing in the start volume: the offer comes at once.
                   "put-truck-behind AllPoints/TaskTownRun/Start 0\n"
                   "wait-active Canvas/TaskPopup true 5\n"
                   "click Canvas/TaskPopup/Start\n"
                   // The follow camera eases in behind the truck put there, in real time: a
                   // busy machine draws fewer frames in that time, so wait the time, not frames.
                   "wait-real 2\n"
                   "frames 2\n"
                   "expect-active Canvas/Guidance/Panel true\n"
                   "screenshot " + (dir / "start.png").string() + "\n"
                   "frames 2\n";
        });
    }
};

TEST_F(GuidanceWindow, ArrowReadoutAndRouteShowAtTheStartOfTownRun) {
    const Picture p(ShotFile("start.png"));
    ASSERT_TRUE(p.Loaded());
    // The arrow's disc, top centre (474..558 x 74..158): a bold green arrow, pointing up (the
    // route runs straight ahead), so its wide head fills more of the upper half.
    const int upper = p.Count(474, 74, 558, 116, ArrowGreen), lower = p.Count(474, 116, 558, 158, ArrowGreen);
    EXPECT_GT(upper + lower, 900) << "no bold arrow on the guidance disc";
    EXPECT_GT(upper, lower) << "the arrow does not point up";
    // The readout beside it.
    EXPECT_GT(p.Count(566, 78, 806, 122, Bright), 250) << "no readout beside the arrow";
    // The route ahead on the road, between the truck's roof and the gate.
    EXPECT_GT(p.Count(540, 240, 740, 360, RouteBlue), 300) << "no route drawn on the road ahead";
    // And on the minimap.
    EXPECT_GT(p.Count(1046, 202, 1258, 366, RouteBlue), 60) << "no route on the minimap";
}

}  // namespace
}  // namespace hw
