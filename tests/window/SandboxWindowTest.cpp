// The sandbox as a player sees it: haulway opens its window (in the test's virtual X server),
// a play script takes screenshots, and their pixels are checked: sky above, the red truck in
// the middle, grass beside the road, and the on-screen controls of each scheme in their corners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Screenshot.h"

namespace hw {
namespace {

using test::Picture;
using test::Rgb;

bool Red(Rgb c) { return c.r > 140 && c.g < 80 && c.b < 80; }
bool Bright(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool GreenDominant(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 25; }

class SandboxWindow : public test::WindowSuite<SandboxWindow> {
protected:
    static void SetUpTestSuite() {
        Launch({"--scene", "Sandbox"}, [](const std::filesystem::path& dir) {
            return "wait-game 1.5\n"
                   "screenshot " + (dir / "buttons.png").string() + "\n"
                   "set-scheme 2\nframes 3\n"
                   "screenshot " + (dir / "wheel.png").string() + "\n"
                   "set-scheme 3\nframes 3\n"
                   "screenshot " + (dir / "joystick.png").string() + "\n"
                   "set-scheme 0\n";
        });
    }
    static Picture Shot(const char* name) { return Picture(ShotFile(name)); }
};

TEST_F(SandboxWindow, SkyAboveRedTruckInTheMiddleGrassBeside) {
    const Picture p = Shot("buttons.png");
    ASSERT_TRUE(p.Loaded());
    ASSERT_EQ(p.width(), 1280);
    ASSERT_EQ(p.height(), 720);
    // Above the horizon, between the HUD lines: sky blue.
    const Rgb sky = p.Mean(560, 90, 720, 125);
    EXPECT_GT(sky.b, 170);
    EXPECT_GT(sky.b, sky.r + 25) << "not sky blue: " << sky.r << " " << sky.g << " " << sky.b;
    // The truck seen from behind: its red cab roof, band and tail lights in the middle.
    EXPECT_GT(p.Count(440, 200, 840, 600, Red), 120) << "no red truck near the centre";
    // Beside the road, right of it: grass.
    EXPECT_GT(p.Count(880, 230, 1100, 340, GreenDominant), (220 * 110) / 2);
}

// The buttons scheme: arrows bottom left, GAS and BRAKE bottom right.
TEST_F(SandboxWindow, ButtonsSchemeShowsArrowsAndPedals) {
    const Picture p = Shot("buttons.png");
    ASSERT_TRUE(p.Loaded());
    const Rgb gas = p.Mean(1140, 600, 1230, 640);
    EXPECT_GT(gas.g, gas.r + 40) << "the GAS pedal is not green";
    const Rgb brake = p.Mean(1000, 580, 1020, 660);
    EXPECT_GT(brake.r, brake.g + 40) << "the BRAKE pedal is not red";
    EXPECT_GT(p.Count(60, 560, 330, 650, Bright), 1500) << "no arrows on the left";
    EXPECT_GT(p.Count(1157, 507, 1212, 610, Bright), 1200) << "no pedal drawn on the GAS button";
}

// The wheel replaces the arrows (a white rim round the bottom-left corner); the joystick then
// takes its place and the pedals go (its stick drives).
TEST_F(SandboxWindow, WheelAndJoystickSchemesReplaceTheWidgets) {
    const Picture buttons = Shot("buttons.png"), wheel = Shot("wheel.png"), stick = Shot("joystick.png");
    ASSERT_TRUE(buttons.Loaded() && wheel.Loaded() && stick.Loaded());
    const int rimWheel = wheel.Count(45, 375, 345, 675, Bright);
    EXPECT_GT(rimWheel, 8000);
    EXPECT_GT(rimWheel, 2 * buttons.Count(45, 375, 345, 675, Bright));
    const Rgb gasWheel = wheel.Mean(1140, 600, 1230, 640);
    EXPECT_GT(gasWheel.g, gasWheel.r + 40) << "the wheel scheme keeps the pedals";

    const Rgb knob = stick.Mean(175, 515, 205, 545);
    EXPECT_GT(knob.r + knob.g + knob.b, 3 * 190) << "no joystick knob at the centre of the stick";
    const Rgb gasStick = stick.Mean(1140, 600, 1230, 640);
    EXPECT_LT(gasStick.g, gasStick.r + 40) << "the joystick scheme shows no GAS pedal";
}

}  // namespace
}  // namespace hw
