// The command line and start-up as a new player meets them: bad options are refused with a
// plain message, and what a player must be told reaches them.
#include <gtest/gtest.h>

#include <fstream>

#include "HaulwayRun.h"

namespace hw {
namespace {

// One bad command line and the text its output must contain. The args are added after the common
// ones, so a case may repeat an option already given.
struct Refusal {
    std::vector<std::string> args;
    std::string says;
};

TEST(CommandLine, BadOptionsAreRefusedPlainly) {
    test::TempDir dir;
    // The JSON breaks off after 10 characters, so the parser meets the end of input at column 11,
    // the position the last case expects.
    const auto badProfile = dir.Write("profile.json", "{\"first\": ");
    const Refusal cases[] = {
        {{"--frames", "-1"}, "--frames: expected a whole number of frames from 0 up, found \"-1\""},
        {{"--frames", "ten"}, "--frames: expected a whole number of frames from 0 up, found \"ten\""},
        {{"--scene", ""}, "--scene: a scene name cannot be empty"},
        {{"--ad-profile", badProfile.string()}, badProfile.string() + ": parse error at line 1, column 11"},
    };
    for (const Refusal& c : cases) {
        // For the frame cases the line reads --frames 1 --frames -1, so the later, bad value must
        // be refused even though a good one came first.
        std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", (dir.Path() / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::RunResult run = test::RunHaulway(args, dir.Path());
        // A run that never started or was killed has status -1 and passes this check too; finding
        // the message below is what shows a refusal.
        EXPECT_NE(run.status, 0) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("[json.exception"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("179769313486231570814527423731704356798070567525844996598917476803157260780028538"), std::string::npos);
    }
}

TEST(CommandLine, TheGameStartsWhenTheAnalyticsLogCannotBeOpened) {
    test::TempDir dir;
    const auto data = dir.Path() / "data";
    // SQLite cannot open a directory as a database file, so opening the log fails whatever the
    // user's permissions, even for root.
    std::filesystem::create_directories(data / "analytics.sqlite");  // a directory in its place
    const auto script = dir.Write("start.play", "expect-scene Splash\nexpect-event GameStarted\n");
    const test::RunResult run =
        test::RunHaulway({"--headless", "--data-dir", data.string(), "--script", script.string()}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("this run's events are kept in memory only"), std::string::npos) << run.output;
}

TEST(CommandLine, ADamagedStoreIsSetAsideAndThePlayerIsTold) {
    test::TempDir dir;
    const auto data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game starts. It lacks the SQLite header, so it cannot be read as a database.
    std::ofstream(data / "prefs.sqlite") << "this was never a database, just some text";
    // The expected path stops at "damaged-", leaving whatever follows it in the name unchecked.
    const auto script = dir.Write("start.play",
                                  "expect-notice \"Your saved game could not be read\"\n"
                                  "expect-notice \"your coins, trucks, levels and settings\"\n"
                                  "expect-notice \"The old file is kept at " + (data / "prefs.sqlite.damaged-").string() + "\"\n");
    const test::RunResult run =
        test::RunHaulway({"--headless", "--data-dir", data.string(), "--script", script.string()}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
}  // namespace hw
