/*
 * Checks how a web address is validated, recorded and handed to an outside program. Open turns
 * down what Validate refuses; an accepted address is then either only recorded or passed to a
 * launcher, depending on the mode, and Requests keeps the outcome either way. A launcher runs as a
 * separate process, so the tests call WaitForLaunchers before they look at its output or its final
 * outcome. A small probe program stands in for the browser and writes what it received to the file
 * named by an environment variable.
 */
#include "platform/services/UrlOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "support/TempDir.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

TEST(UrlOpener, OnlyPlainHttpAndHttpsAddressesPass) {
    struct Case {
        std::string url;
        const char* refusal;  // nullptr: accepted
    };
    // The scheme is matched without regard to case. The address with a zero byte is built with an
    // explicit length, 20 characters plus the zero and the x, because a string made from the bare
    // literal would end at the zero. A leading space is reported as a space and not as a wrong
    // scheme, while a line break or tab counts as a control character.
    const Case cases[] = {
        {"https://example.com/store/apps/details?id=com.example.game", nullptr},
        {"http://example.com", nullptr},
        {"HTTPS://EXAMPLE.COM/A", nullptr},
        {"https://example.com/?q=a&b=$(id);c|d`e`", nullptr},  // odd but harmless without a shell
        {"file:///etc/passwd", "only http and https"},
        {"javascript:alert(1)", "only http and https"},
        {"ftp://example.com", "only http and https"},
        {"httpx://example.com", "only http and https"},
        {"http:/example.com", "only http and https"},
        {"-https://example.com", "only http and https"},
        {"", "empty"},
        {"https://", "no host"},
        {"https:///path", "no host"},
        {"https://example.com/a b", "space"},
        {" https://example.com", "space"},
        {"https://example.com/\nX-Header: 1", "control character"},
        {"https://example.com/\t", "control character"},
        {std::string("https://example.com/\0x", 22), "control character"},
        {"https://example.com/\x7f", "control character"},
        {"https://exämple.com", "non-ASCII"},
        {"https://example.com/" + std::string(5000, 'a'), "longer than"},
    };
    for (const Case& c : cases) {
        // Validate returns the reason for a refusal, or nothing when the address is accepted.
        const std::optional<std::string> why = UrlOpener::Validate(c.url);
        if (!c.refusal) {
            EXPECT_FALSE(why) << c.url << ": " << *why;
        } else {
            ASSERT_TRUE(why) << c.url;
            EXPECT_NE(why->find(c.refusal), std::string::npos) << c.url << ": " << *why;
        }
    }
}

TEST(UrlOpener, EveryRequestIsRecordedAndRefusalsLogged) {
    Log::SetEcho(false);
    Log::Clear();
    test::TempDir dir;
    setenv("HAULWAY_URL_PROBE_OUT", (dir.Path() / "args").c_str(), 1);
    // The probe is configured although this mode must not start it: had it run, it would have left
    // the file that is looked for at the end.
    UrlOpener opener({.mode = UrlOpener::Mode::RecordOnly, .program = HAULWAY_URL_PROBE});
    EXPECT_TRUE(opener.Open("https://example.com/a"));
    EXPECT_FALSE(opener.Open("javascript:alert(1)"));
    EXPECT_FALSE(opener.Open("https://example.com/\nrm"));
    // Gives a program started by mistake the time to write its file, so that the final check
    // cannot pass merely by looking too early.
    opener.WaitForLaunchers();

    ASSERT_EQ(opener.Requests().size(), 3u);
    EXPECT_EQ(opener.Requests()[0].outcome, UrlOpener::Outcome::Recorded);
    EXPECT_EQ(opener.Requests()[1].outcome, UrlOpener::Outcome::Rejected);
    EXPECT_EQ(opener.Requests()[2].outcome, UrlOpener::Outcome::Rejected);
    // The record keeps the address exactly as requested, while the log line spells the line break
    // out as \x0A, so an address cannot break a log entry in two.
    EXPECT_EQ(opener.Requests()[2].url, "https://example.com/\nrm");
    EXPECT_TRUE(Log::Contains("url opener: refused \"javascript:alert(1)\": only http and https"));
    EXPECT_TRUE(Log::Contains("refused \"https://example.com/\\x0Arm\""));
    EXPECT_FALSE(fs::exists(dir.Path() / "args")) << "record-only mode started a program";
    unsetenv("HAULWAY_URL_PROBE_OUT");
}

// Gives an empty string when the file is missing, so a probe that never ran shows up as a mismatch
// in the comparison.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(UrlOpener, LauncherGetsTheAddressAsItsOnlyArgumentWithoutAShell) {
    Log::SetEcho(false);
    test::TempDir dir;
    const fs::path out = dir.Path() / "args";
    const fs::path marker = dir.Path() / "marker";
    setenv("HAULWAY_URL_PROBE_OUT", out.c_str(), 1);
    // A shell would run the touch commands hidden in these addresses.
    const std::string urls[] = {
        "https://example.com/;touch${IFS}" + marker.string(),
        "https://example.com/?a=$(touch${IFS}" + marker.string() + ")&b=`touch${IFS}" + marker.string() + "`",
        "https://example.com/'\"|touch${IFS}" + marker.string(),
    };
    // Open files of the game (here a store) must not reach the launched program.
    auto store = KeyValueStore::Open(dir.Path());
    // Found through PATH, as xdg-open is.
    const char* oldPath = std::getenv("PATH");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (fs::path(HAULWAY_URL_PROBE).parent_path().string() + ":" + savedPath).c_str(), 1);
    for (const std::string& url : urls) {
        // Removed before each launch, so the output of the previous address cannot be read as this
        // one's.
        fs::remove(out);
        UrlOpener opener({.mode = UrlOpener::Mode::Launch, .program = "url_probe"});
        EXPECT_TRUE(opener.Open(url));
        opener.WaitForLaunchers();
        EXPECT_EQ(opener.Requests().at(0).outcome, UrlOpener::Outcome::Launched);
        // The probe's whole output is compared, so the address must arrive unchanged and the
        // descriptor count must be 0 although the store is open in this process.
        EXPECT_EQ(ReadText(out), "2\n" + url + "\ninherited descriptors: 0\n");
    }
    setenv("PATH", savedPath.c_str(), 1);
    // Checked once after the loop: all three addresses name the same marker, so a single command
    // carried out by a shell would have created it.
    EXPECT_FALSE(fs::exists(marker));
    unsetenv("HAULWAY_URL_PROBE_OUT");
}

TEST(UrlOpener, MissingLauncherIsLoggedAndReported) {
    Log::SetEcho(false);
    Log::Clear();
    UrlOpener opener({.mode = UrlOpener::Mode::Launch, .program = "haulway-no-such-browser"});
    EXPECT_FALSE(opener.Open("https://example.com"));
    // A request whose launcher cannot be started is still recorded, with the failure as its
    // outcome.
    ASSERT_EQ(opener.Requests().size(), 1u);
    EXPECT_EQ(opener.Requests()[0].outcome, UrlOpener::Outcome::LaunchFailed);
    EXPECT_TRUE(Log::Contains("url opener: cannot start haulway-no-such-browser"));
    std::size_t seen = 0;
    const std::vector<std::string> notices = Log::NoticesSince(seen);
    // Asserted before back() is called, which is undefined on an empty vector. The newest notice
    // is the one looked at, so older ones do not matter.
    ASSERT_FALSE(notices.empty()) << "the player is told on screen";
    EXPECT_NE(notices.back().find("The link https://example.com could not be opened"), std::string::npos) << notices.back();
}

// xdg-open with no browser to hand the address to exits with a failure status: the player is told,
// as for a launcher that is missing; one that succeeds says nothing.
TEST(UrlOpener, ALauncherThatFailsIsReportedAndOneThatSucceedsIsNot) {
    Log::SetEcho(false);
    // The standard commands `false` and `true` ignore their arguments and exit with status 1 and
    // 0, which makes them launchers with a known result.
    struct Case {
        const char* program;
        bool fails;
    } cases[] = {{"false", true}, {"true", false}};
    for (const Case& c : cases) {
        Log::Clear();
        std::size_t seen = 0;
        // The result is dropped on purpose: the call moves `seen` past the notices already there,
        // so that the later call returns only those of this case.
        Log::NoticesSince(seen);
        UrlOpener opener({.mode = UrlOpener::Mode::Launch, .program = c.program});
        // Open reports only that the program started, so it is true even for `false`. The exit
        // status is known once the process has ended, and the recorded outcome then changes from
        // Launched to LaunchFailed.
        EXPECT_TRUE(opener.Open("https://example.com/page")) << "started: " << c.program;
        opener.WaitForLaunchers();
        opener.Poll();  // nothing left to reap: no second report
        ASSERT_EQ(opener.Requests().size(), 1u);
        EXPECT_EQ(opener.Requests()[0].outcome, c.fails ? UrlOpener::Outcome::LaunchFailed : UrlOpener::Outcome::Launched)
            << c.program;
        const std::vector<std::string> notices = Log::NoticesSince(seen);
        if (c.fails) {
            // Exactly one notice, although both WaitForLaunchers and Poll have had a chance to
            // report the same exit.
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find("The link https://example.com/page could not be opened: no browser answered (false exited with status 1)."),
                      std::string::npos)
                << notices[0];
        } else {
            EXPECT_TRUE(notices.empty()) << notices.front();
        }
    }
}

}  // namespace
}  // namespace hw
