// Loading a play script: every argument is checked before the first frame, and a refused line
// is reported with the file, the line and what is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "script/Script.h"
#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/TempDir.h"

namespace hw {
namespace {

// Types and commands are registered once, before the first test of the suite. Lines such as
// expect-field and call are checked against component types, their fields and their methods, so a
// script loaded before registration would be refused for the wrong reason.
class ScriptLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterAllTypes();
        ScriptCommands::RegisterAll();
    }
    // The error for a script of `lines`; empty when it loads.
    static std::string ErrorOf(const std::string& lines) {
        // The script is loaded but never advanced, so an error that comes back was found by the
        // load itself.
        ScriptRunner runner;
        std::string error;
        const bool ok = runner.LoadText("t.play", lines, error);
        // Success and an empty error must go together: a refusal without a message, or a message
        // left behind by a successful load, fails whichever test called this.
        EXPECT_EQ(ok, error.empty());
        return error;
    }
};

struct Refused {
    const char* script;
    const char* error;  // the start of the error text
};

TEST_F(ScriptLoad, RefusesBadArgumentsWithFileAndLine) {
    // Line numbers count from 1 and include comment lines: in "#frames x\nframes # x" the second
    // line is at fault, because the # cuts it down to a bare "frames". The value 1e39 fits a
    // double but not a 32-bit float, whose largest value is about 3.4e38. Just one byte-order mark
    // is skipped, so a second one becomes part of the command's name. That literal is split before
    // "frames" because the f would otherwise be read as another digit of the \xBF escape.
    const Refused cases[] = {
        {"frames abc", "t.play:1: N must be a whole number from 0 up, found \"abc\""},
        {"frames 1\nframes -3", "t.play:2: N must be a whole number from 0 up, found \"-3\""},
        {"frames 2.5", "t.play:1: N must be a whole number"},
        {"wait-real -1", "t.play:1: SECONDS must be 0 or more"},
        {"wait-game nan", "t.play:1: expected a number, found \"nan\""},
        {"expect-int Coins 4294967296", "t.play:1: expected a 32-bit integer"},
        {"expect-active A maybe", "t.play:1: expected one of true/false, found \"maybe\""},
        {"ad-viewer later", "t.play:1: expected one of complete/skip/close"},
        {"expect-ad popup first *", "t.play:1: expected one of banner/interstitial/rewarded"},
        {"expect-log-count \"x\" -1", "t.play:1: COUNT must be a whole number"},
        {"set-time-scale -0.5", "t.play:1: the time scale cannot be negative"},
        {"hold throttle 2 1", "t.play:1: the value of throttle must lie in -1..1"},
        {"hold gas 1 1", "t.play:1: unknown control \"gas\""},
        {"set-scheme 4", "t.play:1: there are schemes 0 to 3 only"},
        {"drive-to 1 2 0", "t.play:1: KMH must be above 0"},
        {"set-online false carrier", "t.play:1: offline has no kind of reachability"},
        {"expect-banner unit Middle shown", "t.play:1: unknown banner anchor \"Middle\""},
        {"expect-field A Image", "t.play:1: usage: expect-field"},
        {"expect-field A Image.fill 1", "t.play:1: Image has no scene-set field \"fill\""},
        {"expect-field A Nothing.fill 1", "t.play:1: unknown component type \"Nothing\""},
        {"expect-field A Image.fillAmount full", "t.play:1: expected a number, found \"full\""},
        {"expect-field A Image.colour #12345", "t.play:1: expected a colour #rrggbb or #rrggbbaa"},
        {"expect-field A Image.colour 1,x,0", "t.play:1: expected a number, found \"x\""},
        {"expect-field A Button.interactable yes", "t.play:1: expected true or false"},
        {"expect-field A AdsController.isAdmobInitialized 1", "t.play:1: expected true or false"},
        {"call A SoundManager.Nothing", "t.play:1: SoundManager has no bindable method \"Nothing\""},
        {"call A SoundManager.ButtonSound 3", "t.play:1: SoundManager.ButtonSound takes no argument"},
        {"call A AdsController.ChangeBannerPosition", "t.play:1: AdsController.ChangeBannerPosition takes a"},
        {"call A AdsController.ChangeBannerPosition two", "t.play:1: expected a 32-bit integer, found \"two\""},
        {"frames 1\nexpect-scene \"Main", "t.play:2: unclosed quote"},
        {"jump 3", "t.play:1: unknown command \"jump\""},
        {"#frames x\nframes # x", "t.play:2: usage: frames N"},
        {"set-fuel 1e30", "t.play:1: VOLUME is at most 100 (a full tank)"},
        {"set-fuel 100.5", "t.play:1: VOLUME is at most 100"},
        {"drive-to 1e39 0", "t.play:1: X is beyond the range of a 32-bit float"},
        {"drive-to 0 -20000", "t.play:1: Z is farther than any map reaches (10000 m)"},
        {"wait-game 1e39", "t.play:1: SECONDS is beyond the range of a 32-bit float"},
        {"set-control steer -1e300", "t.play:1: X is beyond the range of a 32-bit float"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "frames 1", "t.play:1: unknown command"},
    };
    for (const Refused& c : cases) {
        const std::string error = ErrorOf(c.script);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << "\n  gave: " << error;
    }
}

TEST_F(ScriptLoad, AcceptsEveryFormTheCommandsDocument) {
    // Several entries sit exactly on a limit that the refused cases step over: a fuel volume of
    // 100 against 100.5, and coordinates of 10000 m either way against -20000. Others leave out an
    // optional argument, such as the speed of drive-to or the volume of a stopped source.
    const char* const accepted[] = {
        "frames 0",
        "wait-real 0.75",
        "expect-int Coins -5",
        "expect-field Canvas/Fill Image.fillAmount 0.25",
        "expect-field Canvas/Fill Image.colour #ff8000",
        "expect-field Canvas/Fill Image.colour 1,0.5,0,1",
        "expect-field Canvas/Fill Image.sprite \"pill\"",
        "expect-field @AdsController AdsController.isAdmobInitialized true",
        "call @AdsController AdsController.ChangeBannerPosition 3",
        "call @SoundManager SoundManager.ButtonSound",
        "expect-source SoundManager/Music \"Open Road\" playing 0.5",
        "expect-source SoundManager/Music none stopped",
        "expect-log-order \"a\" \"b\" \"c\"",
        "set-online true carrier",
        "expect-banner unit Bottom hidden",
        "expect-ad interstitial second * 2",
        "\xEF\xBB\xBF# a script saved with a byte-order mark\nframes 1",
        "\xEF\xBB\xBF" "frames 1",
        "set-fuel 100",
        "drive-to -10000 10000",
    };
    for (const char* line : accepted) EXPECT_EQ(ErrorOf(line), "") << line;
}

TEST_F(ScriptLoad, OnlyARegularFileOfBoundedSizeIsReadAsAScript) {
    test::TempDir dir;
    // One byte over the limit: 1048576 + 1 = 1048577, the size quoted in the expected message. The
    // content is a single long comment line, so size is the reason left to refuse it.
    const std::filesystem::path big = dir.Write("big.play", std::string(ScriptRunner::kMaxScriptBytes + 1, '#'));
    const std::filesystem::path fifo = dir.Path() / "fifo.play";
    // An ordinary open of a FIFO for reading blocks until something opens it for writing. Nothing
    // ever does here, so a loader that opened the file before looking at its kind would hang the
    // test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path zero = dir.Path() / "zero.play";
    // The link has an ordinary file name, so the loader has to look at what it points to. The
    // message is expected to give both the link and its target.
    std::filesystem::create_symlink("/dev/zero", zero);
    struct Case {
        std::filesystem::path file;
        std::string says;
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero is a device, not a file"},
        {zero, zero.string() + " is a link to /dev/zero, a device, not a file"},
        {fifo, fifo.string() + " is a pipe (FIFO), not a file"},  // returns at once, never waits for a writer
        {dir.Path(), dir.Path().string() + " is a folder, not a file"},
        {big, big.string() + " is too large (1048577 bytes; at most 1048576)"},
        {dir.Path() / "none.play", (dir.Path() / "none.play").string() + ": no such file"},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        std::string error;
        EXPECT_FALSE(runner.Load(c.file.string(), error)) << c.file;
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    }
    ScriptRunner runner;
    std::string error;
    // The counterpart to the refusals: a regular file, with a byte-order mark and a final newline,
    // loads from disk.
    EXPECT_TRUE(runner.Load(dir.Write("ok.play", "\xEF\xBB\xBF" "frames 1\n").string(), error)) << error;
}

// The log's record keeps the last lines only; the script's log expectations count the whole run.
TEST_F(ScriptLoad, LogExpectationsCountTheWholeRunNotOnlyTheKeptLines) {
    // A case with `passes` false still has to load; its expectation fails when the script runs.
    struct Case {
        const char* expectation;
        bool passes;
    };
    const Case cases[] = {
        {"expect-log-count \"needle\" 1", true},
        {"expect-log-count \"needle\" 0", false},
        {"expect-log \"needle\"", true},
        {"expect-log-order \"needle\" \"filler\" \"last\"", true},
        {"expect-log-order \"filler\" \"needle\"", false},
        {"expect-log-count \"filler\" 5000", true},
    };
    // Each script logs "needle" once, then "filler" 5000 times, then "last", and ends with the
    // expectation under test. The last case wants exactly 5000 fillers although each case before
    // it logged as many, so counts must not carry over from one run to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectation);
        Log::SetEcho(false);
        Log::Clear();
        std::string text = "log \"needle\"\n";
        for (int i = 0; i < 5000; ++i) text += "log \"filler\"\n";  // more than the log keeps
        text += "log \"last\"\n" + std::string(c.expectation) + "\n";
        ScriptRunner runner;
        std::string error;
        ASSERT_TRUE(runner.LoadText("t.play", text, error)) << error;
        World world;
        ScriptEnv env;
        env.world = &world;
        // Advance returns true while the script has more to do. It returns false both at the end
        // of the script and at a failed expectation, so Finished is asked afterwards to tell the
        // two apart.
        while (runner.Advance(env)) {
        }
        EXPECT_EQ(runner.Finished(), c.passes) << runner.FailureMessage();
        // This proves the premise of the test: the kept lines alone could no longer answer a
        // question about "needle".
        EXPECT_FALSE(Log::Contains("needle")) << "the line has scrolled out of the kept record";
    }
    // Echo is a global setting of the log, so it is turned back on for the tests that run after
    // this one.
    Log::SetEcho(true);
}

TEST_F(ScriptLoad, EveryUsageNamesItsArguments) {
    // The loader checks arguments by the usage's placeholders; a usage that lists fewer words
    // than the command takes would leave the rest unchecked.
    for (const auto& [name, cmd] : ScriptCommands::All()) {
        int words = 0;
        bool repeats = false;
        // Words are counted by the spaces before them: "frames N" has one space and so one
        // argument. A usage must therefore separate its words by single spaces, as a doubled space
        // would count as one more argument.
        for (std::size_t i = cmd.usage.find(' '); i != std::string::npos; i = cmd.usage.find(' ', i + 1)) ++words;
        repeats = cmd.usage.find("...") != std::string::npos;
        // A usage containing "..." takes a repeated argument, so its number of words need not
        // equal maxArgs.
        EXPECT_TRUE(words == cmd.maxArgs || repeats) << cmd.usage;
        // The usage has to begin with the name under which the command is registered, since it is
        // the text shown when a line has the wrong arguments.
        EXPECT_EQ(cmd.usage.rfind(name, 0), 0u) << cmd.usage;
    }
}

}  // namespace
}  // namespace hw
