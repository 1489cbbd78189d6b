#pragma once
// What the window tests share: Picture reads a screenshot haulway wrote, and WindowSuite runs
// haulway once for a whole test suite, in a 1280 x 720 window of the test's virtual X server,
// with a play script that takes the screenshots its tests then check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stb_image.h>

#include "HaulwayRun.h"

namespace hw::test {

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
    // The share of pixels in [x0, x1) x [y0, y1) that pass `test`, 0..1.
    double Share(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        long long n = 0, all = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, h_); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w_); ++x, ++all) n += test(At(x, y)) ? 1 : 0;
        return all == 0 ? 0.0 : static_cast<double>(n) / static_cast<double>(all);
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
    double Brightness(int x0, int y0, int x1, int y1) const {
        long long sum = 0, all = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, h_); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w_); ++x, ++all) {
                const Rgb c = At(x, y);
                sum += c.r + c.g + c.b;
            }
        return all == 0 ? 0.0 : static_cast<double>(sum) / (3.0 * static_cast<double>(all));
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> pixels_;
};

// The base of a window test suite `Suite`, one run per suite (the statics are the suite's own).
// Suite::SetUpTestSuite calls Launch; each test is skipped without an X display and fails at once
// when the run did not end well.
template <class Suite>
class WindowSuite : public ::testing::Test {
protected:
    // Runs haulway with `args` then a 1280 x 720 window, a fresh data folder and the play script
    // `script` writes, given the folder its screenshots go in.
    static void Launch(const std::vector<std::string>& args, const std::function<std::string(const std::filesystem::path&)>& script) {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            skip_ = "no X display (CTest runs this under xvfb-run)";
            return;
        }
        dir_ = new TempDir();
        const std::filesystem::path& dir = dir_->Path();
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--width", "1280", "--height", "720", "--data-dir", (dir / "data").string(), "--script",
                               dir_->Write("shots.play", script(dir)).string()});
        run_ = new RunResult(RunHaulway(all, dir));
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
    // The screenshot file `name` in the run's folder.
    static std::filesystem::path ShotFile(const std::string& name) { return dir_->Path() / name; }

private:
    static inline TempDir* dir_ = nullptr;
    static inline RunResult* run_ = nullptr;
    static inline std::string skip_;
};

}  // namespace hw::test
