// The follow camera on the play map as a player sees it: at the fuel station (its popup, then the
// filling), under a gate, beside a lamp post and in town with a building close behind the truck.
// Each spot is shot twice from the same camera, with the truck and without it: the difference
// is the truck, which must show (and not fill the screen, as a camera pressed against its box
// would); the picture must show the ground round it and never be one flat slab of colour (the
// inside of a canopy, a box, a post).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Screenshot.h"

namespace hw {
namespace {

using test::Picture;
using test::Rgb;

const char* const kSpots[] = {"fuel_popup", "fuel_filling", "gate", "lamp", "town"};

class PlayCameraWindow : public test::WindowSuite<PlayCameraWindow> {
protected:
    static void SetUpTestSuite() {
        Launch({"--scene", "GamePlay", "--offline"}, [](const std::filesystem::path& dir) {
            const auto shots = [&](const std::string& name) {
                // The truck's looks go; its body stays (so a station keeps its popup open).
                std::string hide, show;
                for (const char* part : {"Chassis", "Cab", "Body", "Wheels", "Lights"}) {
                    hide += std::string("set-active Truck0/") + part + " false\n";
                    show += std::string("set-active Truck0/") + part + " true\n";
                }
                return "wait-real 0.6\nscreenshot " + (dir / (name + ".png")).string() + "\nframes 2\n" + hide +
                       "frames 1\nscreenshot " + (dir / (name + "_bare.png")).string() + "\nframes 2\n" + show;
            };
            // Each spot lies far from the one before, so the camera starts behind the truck there
            // at once; the truck is put in place, not driven, and settles for the shot's wait.
            return std::string("set-selection TruckSelected 0\nload-scene GamePlay\nframes 3\nset-active Coins false\n") +
                   // Round a corner in town, a lamp post and its arm beside and behind the cab.
                   "put-truck-at -268 -179.5 270\nframes 5\n" + shots("lamp") +
                   // The fuel station: in at its edge with the popup up, then fill (from 97, so
                   // it is soon done and the truck free again).
                   "put-truck StationVolumes/Fuel1 12 90\nframes 2\nwait-active Canvas/StationPopup true 5\n"
                   "set-control brake 1\n" +
                   shots("fuel_popup") + "release-controls\nset-fuel 97\nclick Canvas/StationPopup/Buy\nframes 10\n" +
                   shots("fuel_filling") + "frames 30\n" +
                   // Backed up to a block: its wall a few metres behind the truck.
                   "put-truck Town/Block8 92.8 180\nframes 5\n" + shots("town") +
                   // Through the town run's second gate, a street tree close behind.
                   "put-truck-behind AllPoints/TaskTownRun/Start 0\nframes 2\nwait-active Canvas/TaskPopup true 5\n"
                   "click Canvas/TaskPopup/Start\nframes 3\nput-truck AllPoints/TaskTownRun/Path/G1 3\n"
                   "set-control throttle 0.4\nwait-real 0.6\nrelease-controls\n" +
                   shots("gate");
        });
    }
    static Picture Shot(const std::string& name) { return Picture(ShotFile(name + ".png")); }
};

// Share of the 3D view (the middle of the screen, clear of the play screen's corners) that
// differs between the two shots by more than a little.
double Changed(const Picture& a, const Picture& b) {
    long long n = 0, all = 0;
    for (int y = 80; y < 720; y += 2)
        for (int x = 330; x < 990; x += 2, ++all) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
        }
    return static_cast<double>(n) / static_cast<double>(all);
}

// The largest share of the view taken by one colour (to 1/16 per channel).
double LargestFlat(const Picture& p) {
    std::map<int, int> bins;
    int all = 0;
    for (int y = 80; y < 720; y += 2)
        for (int x = 330; x < 990; x += 2, ++all) {
            const Rgb c = p.At(x, y);
            ++bins[(c.r / 16) * 256 + (c.g / 16) * 16 + c.b / 16];
        }
    int most = 0;
    for (const auto& [bin, n] : bins) most = std::max(most, n);
    return static_cast<double>(most) / all;
}

// Road, pad or pavement: a grey of little colour, neither black nor white.
bool Ground(Rgb c) {
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi - lo < 22 && hi > 45 && hi < 225;
}

TEST_F(PlayCameraWindow, EverySpotShowsTheTruckAndTheGroundNeverAFlatSlab) {
    for (const char* spot : kSpots) {
        SCOPED_TRACE(spot);
        const Picture with = Shot(spot), bare = Shot(std::string(spot) + "_bare");
        ASSERT_TRUE(with.Loaded());
        ASSERT_TRUE(bare.Loaded());
        const double truck = Changed(with, bare);
        EXPECT_GT(truck, 0.04) << "the truck hardly shows";
        // Backed up to a wall in town the camera rises over the truck and it takes about 0.6 of
        // the view (0.60 to 0.61 from run to run); pressed against its box it takes nearly all.
        EXPECT_LT(truck, 0.75) << "the truck fills the view: the camera is pressed against it";
        EXPECT_LT(LargestFlat(with), 0.45) << "one flat colour takes the view: the inside of something";
        EXPECT_GT(bare.Share(0, 360, 1280, 720, Ground), 0.08) << "no road or pad under the truck";
    }
}

}  // namespace
}  // namespace hw
