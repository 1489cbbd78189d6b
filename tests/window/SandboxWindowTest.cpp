// The sandbox as a player sees it: haulway opens its window (in the test's virtual X server),
// a play script takes screenshots, and their pixels are checked: sky above, the red truck in
// the middle, grass beside the road, and the on-screen controls of each scheme in their corners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <stb_image.h>

#include "HaulwayRun.h"

namespace hw {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        unsigned char* data = stbi_load(file.c_str(), &w_, &h_, nullptr, 3);
        if (data == nullptr) return;
        pixels_.assign(data, data + static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 3u);
        stbi_image_free(data);
    }
    bool Loaded() const { return !pixels_.empty(); }
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 3u;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // Pixels of the rect [x0, x1) x [y0, y1) that pass `test`.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, h_); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w_); ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    Rgb Mean(int x0, int y0, int x1, int y1) const {
        long long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                r += c.r, g += c.g, b += c.b, ++n;
            }
        return n == 0 ? Rgb{} : Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> pixels_;
};

bool Red(Rgb c) { return c.r > 140 && c.g < 80 && c.b < 80; }
bool Bright(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool GreenDominant(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 25; }

class SandboxWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            skip_ = "no X display (CTest runs this under xvfb-run)";
            return;
        }
        dir_ = new test::TempDir();
        const auto script = dir_->Write("shots.play",
                                        "wait-game 1.5\n"
                                        "screenshot " + (dir_->path() / "buttons.png").string() + "\n"
                                        "set-scheme 2\nframes 3\n"
                                        "screenshot " + (dir_->path() / "wheel.png").string() + "\n"
                                        "set-scheme 3\nframes 3\n"
                                        "screenshot " + (dir_->path() / "joystick.png").string() + "\n"
                                        "set-scheme 0\n");
        run_ = new test::RunResult(test::RunHaulway({"--scene", "Sandbox", "--width", "1280", "--height", "720", "--data-dir",
                                                     (dir_->path() / "data").string(), "--script", script.string()},
                                                    dir_->path()));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
        run_ = nullptr;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_EQ(run_->status, 0) << run_->output;
    }
    static Picture Shot(const char* name) { return Picture(dir_->path() / name); }

    static inline test::TempDir* dir_ = nullptr;
    static inline test::RunResult* run_ = nullptr;
    static inline std::string skip_;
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
