// Ads in the window, answered by a play script as a player would: the second network's
// interstitial stops game time while its card is up, and each way of answering the card reaches
// the network as the outcome a player's press would give.
#include <gtest/gtest.h>

#include <cstdlib>

#include "HaulwayRun.h"

namespace hw {
namespace {

struct Answer {
    const char* show;    // the gallery button that shows the ad
    const char* how;     // answer-ad's word
    const char* expect;  // the script's check once the ad is over
};

TEST(AdCardWindow, ScriptAnswersTheCardAsAPlayer) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display (CTest runs this under xvfb-run)";
    const Answer answers[] = {
        {"SecondNetwork", "skip", "expect-log \"OnCorvoAdsShowComplete Skipped\""},
        {"SecondNetwork", "watch", "expect-log \"OnCorvoAdsShowComplete Completed\""},
        // A rewarded ad closed before its end pays nothing; watched to the end it pays.
        {"Rewarded", "close", "expect-log-count \"User earned\" 0"},
        {"Rewarded", "watch", "expect-log-count \"User earned\" 1"},
    };
    for (const Answer& a : answers) {
        test::TempDir dir;
        const std::string show = std::string("click Canvas/") + a.show + "\n";
        // The first network loads on the first press and shows on the second.
        const bool second = std::string(a.show) == "SecondNetwork";
        const std::string script = "wait-real 1.5\n" + show + (second ? "frames 2\nexpect-time-scale 0\n" : "wait-real 1\n" + show) +
                                   "answer-ad " + a.how + "\nframes 2\nexpect-time-scale 1\n" + a.expect + "\n";
        const test::RunResult run = test::RunHaulway(
            {"--scene", "AdGallery", "--data-dir", (dir.Path() / "data").string(), "--script", dir.Write("ad.play", script).string()}, dir.Path());
        EXPECT_EQ(run.status, 0) << a.show << " " << a.how << "\n" << run.output;
    }
}

}  // namespace
}  // namespace hw
