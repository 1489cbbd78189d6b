// The levels as a player sees them at 1280 x 720: the level screen of the main menu with the
// stars won so far (three on level 1, one on level 2, none yet on level 3, locked from level 4),
// then the play scene of level 3 waiting on its brief, with the level bar and its clock.
#include <gtest/gtest.h>

#include "Screenshot.h"

namespace hw {
namespace {

using test::Picture;
using test::Rgb;

bool Gold(Rgb c) { return c.r > 240 && c.g > 190 && c.b > 80 && c.b < 135; }  // #ffd166: a star won, a title
bool Teal(Rgb c) { return c.r < 80 && c.g > 130 && c.g < 185 && c.b > 115 && c.b < 175; }  // #2a9d8f
bool Light(Rgb c) { return c.r > 215 && c.g > 215 && c.b > 205; }

class LevelWindow : public test::WindowSuite<LevelWindow> {
protected:
    static void SetUpTestSuite() {
        Launch({"--scene", "MainMenu", "--offline"}, [](const std::filesystem::path& dir) {
            const auto shot = [&dir](const char* name) {
                return "screenshot " + (dir / (std::string(name) + ".png")).string() + "\nframes 2\n";
            };
            return "frames 2\nset-int UnlockLevels 3\nset-int LevelStars1 3\nset-int LevelStars2 1\n"
                   "set-active Canvas/Offers false\nclick Canvas/MainMenu/Play\nclick Canvas/Garage/PlayButton\n"
                   "click Canvas/ModeSelection/Career\nframes 3\n" +
                   shot("levels") +
                   "set-selection ModeSelected 1\nset-selection LevelSelectedNo 2\nload-scene GamePlay\nframes 3\n" +
                   shot("brief");
        });
    }
    static Picture Shot(const char* name) {
        Picture p(ShotFile(std::string(name) + ".png"));
        EXPECT_TRUE(p.Loaded()) << name;
        return p;
    }
};

TEST_F(LevelWindow, TheLevelScreenShowsTheStarsWonOnEachOpenLevel) {
    const Picture p = Shot("levels");
    if (!p.Loaded()) return;
    // Tiles of 132 px, 6 a row, from x 189 and y 264; the three stars (24 px, 30 apart) along
    // the top of a tile, from 42 px left of its centre.
    const auto star = [&p](int level, int k) {
        const int x = 189 + ((level - 1) % 6) * 154 + 66 - 42 + k * 30, y = 264 + ((level - 1) / 6) * 154 + 8;
        return p.Share(x, y, x + 24, y + 24, Gold);
    };
    for (int k = 0; k < 3; ++k) EXPECT_GT(star(1, k), 0.08) << "level 1, star " << k + 1;
    EXPECT_GT(star(2, 0), 0.08) << "level 2 has one star";
    EXPECT_LT(star(2, 1), 0.01);
    EXPECT_LT(star(2, 2), 0.01);
    for (int k = 0; k < 3; ++k) EXPECT_LT(star(3, k), 0.01) << "level 3 is open but not yet won";
    for (int k = 0; k < 3; ++k) EXPECT_LT(star(4, k), 0.01) << "level 4 is locked: no stars";
}

TEST_F(LevelWindow, ALevelStartsOnItsBriefUnderTheLevelBar) {
    const Picture p = Shot("brief");
    if (!p.Loaded()) return;
    // The brief from y 206, the bar at 164..194 above it.
    EXPECT_GT(p.Share(400, 226, 880, 270, Gold), 0.05) << "the brief's title";
    EXPECT_GT(p.Share(400, 282, 880, 410, Light), 0.008) << "the job in words";
    EXPECT_GT(p.Share(570, 475, 710, 530, Teal), 0.4) << "GO";
    EXPECT_GT(p.Share(690, 166, 830, 192, Gold), 0.05) << "the clock and the target";
    EXPECT_GT(p.Share(450, 166, 560, 192, Light), 0.05) << "Level 3";
}

}  // namespace
}  // namespace hw
