/*
 * Checks that analytics events are appended to an SQLite file, survive a reopen, and can be read
 * for the current session or for all of them. The tests write through Analytics and go to the same
 * file with plain SQLite calls, either to add rows of other sessions or to look at what was
 * stored. The session belongs to the process, so two Analytics objects opened one after the other
 * in a test count as the same run. Inner blocks close one log before the next opens, because a
 * full or damaged file is dealt with when a log is opened.
 */
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace hw {
namespace {

using Names = std::vector<std::string>;

// Each test gets its own fixture object and so its own empty folder. The log is cleared because
// several tests assert that a line about the analytics log is present or absent.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    test::TempDir dir;
};

// Another run of the game: rows written by a different session.
void AddEventOfAnotherSession(const std::filesystem::path& file, const char* name) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // The values follow the table's column order: time, session, name. The table must already
    // exist, so an Analytics has to have been opened on this folder first.
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO events VALUES (1.0, 'earlier-run', ?1)", -1, &s, nullptr), SQLITE_OK);
    // SQLITE_STATIC tells SQLite not to copy the text, so `name` must stay alive until the
    // statement has been stepped.
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(AnalyticsTest, EventsAreAppendedInOrderAndReadBackAcrossReopen) {
    {
        Analytics log(dir.Path());
        log.Send("GameStarted");
        log.Send("PrivacyAccept");
    }
    AddEventOfAnotherSession(dir.Path() / Analytics::kFileName, "ExitGame");
    Analytics log(dir.Path());
    log.Send("LevelSelected3");
    log.Send("GameStarted");  // repeats are kept, not merged

    // By default Events gives this session's rows only. The first two were sent through the
    // earlier object and still count, while "ExitGame" carries another session and shows up only
    // under AllSessions.
    EXPECT_EQ(log.Events(), (Names{"GameStarted", "PrivacyAccept", "LevelSelected3", "GameStarted"}));
    EXPECT_EQ(log.Events(Analytics::Scope::AllSessions),
              (Names{"GameStarted", "PrivacyAccept", "ExitGame", "LevelSelected3", "GameStarted"}));
    EXPECT_FALSE(Log::Contains("analytics log"));
}

// Earlier runs' events, `count` of them with names of `length` letters, in one transaction.
void AddEventsOfOtherSessions(const std::filesystem::path& file, int count, std::size_t length) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Without an explicit transaction each insert would be committed on its own, which is slow for
    // thousands of rows.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO events VALUES (1.0, 'earlier-run', ?1)", -1, &s, nullptr), SQLITE_OK);
    const std::string name(length, 'x');
    for (int i = 0; i < count; ++i) {
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        // A stepped statement must be reset before it can be bound again; without this the next
        // bind is refused as misuse.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

long RowsIn(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // -1 stands for a file that could not be opened or queried, so a failure cannot pass for an
    // empty table.
    long rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM events", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            rows = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // The handle is closed even if opening failed, because SQLite usually hands one out in that
    // case too. Closing or finalizing a null pointer does nothing.
    sqlite3_close(db);
    return rows;
}

// The log stays small: a start that finds it past its bound keeps it whole as the previous log,
// replacing the one before, and begins afresh. A log within the bound goes on as it is.
TEST_F(AnalyticsTest, AFullLogBecomesThePreviousOneAndAFreshOneBegins) {
    const std::filesystem::path file = dir.Path() / Analytics::kFileName;
    const std::filesystem::path previous = dir.Path() / Analytics::kPreviousFileName;
    // Rows of about 1 kB: just past the bound, and just within it.
    const int past = static_cast<int>(Analytics::kRotateBytes / 1000) + 100;
    { Analytics first(dir.Path()); }
    AddEventsOfOtherSessions(file, past / 2, 1000);
    {
        Analytics log(dir.Path());
        EXPECT_EQ(log.Events(Analytics::Scope::AllSessions).size(), static_cast<std::size_t>(past / 2)) << "within the bound";
        log.Send("GameStarted");
    }
    EXPECT_FALSE(std::filesystem::exists(previous));
    // The remainder is taken by subtraction so that both batches add up to `past` even when it is
    // odd.
    AddEventsOfOtherSessions(file, past - past / 2, 1000);
    // The premise of the next step: the bound is looked at when a log is opened, so the file has
    // to be past it by now.
    ASSERT_GT(std::filesystem::file_size(file), Analytics::kRotateBytes);
    {
        Analytics log(dir.Path());
        log.Send("PrivacyAccept");
        EXPECT_EQ(log.Events(Analytics::Scope::AllSessions), Names{"PrivacyAccept"});
        EXPECT_EQ(log.Events(), Names{"PrivacyAccept"}) << "this run's earlier events went with the full log";
    }
    // The `past` filler rows plus "GameStarted". "PrivacyAccept" was sent after the switch and is
    // the single row of the new file.
    EXPECT_EQ(RowsIn(previous), past + 1) << "the full log is kept whole";
    EXPECT_EQ(RowsIn(file), 1);
    EXPECT_LE(std::filesystem::file_size(file), Analytics::kRotateBytes);

    // Full again: the newer full log replaces the older one.
    AddEventsOfOtherSessions(file, past, 1000);
    { Analytics log(dir.Path()); }
    // Again `past` + 1, but of different rows: the second batch of fillers plus "PrivacyAccept",
    // which had been the only row of the file that has now been set aside.
    EXPECT_EQ(RowsIn(previous), past + 1);
    EXPECT_EQ(RowsIn(file), 0);
    std::vector<std::string> logs;  // besides their WAL companions
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with("-wal") && !name.ends_with("-shm")) logs.push_back(name);
    }
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(logs.begin(), logs.end());
    EXPECT_EQ(logs, (Names{"analytics.previous.sqlite", "analytics.sqlite"})) << "nothing older is kept";
    EXPECT_FALSE(Log::Contains("analytics log"));
}

TEST_F(AnalyticsTest, RowsCarryTheSessionAndATime) {
    Analytics log(dir.Path());
    log.Send("FreeMode");
    ASSERT_EQ(Analytics::Session().size(), 16u);
    sqlite3* db = nullptr;
    // A second connection reads the file while the log is still open, so the row must have been
    // committed by Send and not held back until the log closes.
    ASSERT_EQ(sqlite3_open((dir.Path() / Analytics::kFileName).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT time, session, name FROM events", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_GT(sqlite3_column_double(s, 0), 1.6e9);  // seconds since 1970, after 2020
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), Analytics::Session());
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), "FreeMode");
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(AnalyticsTest, DamagedLogIsMovedAsideAndANewOneStarted) {
    {
        // The stream closes at the end of this block, so the text is on disk before Analytics
        // opens the file.
        std::ofstream out(dir.Path() / Analytics::kFileName, std::ios::binary);
        out << "this was never a database, just some text";
    }
    Analytics log(dir.Path());
    log.Send("GameStarted");
    EXPECT_EQ(log.Events(), Names{"GameStarted"});
    EXPECT_TRUE(Log::Contains("analytics log " + (dir.Path() / Analytics::kFileName).string() + " could not be used"));
    // Each file name with the damaged prefix adds 1, so exactly one copy must have been set aside.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        aside += entry.path().filename().string().starts_with("analytics.sqlite.damaged-");
    EXPECT_EQ(aside, 1);
}

TEST_F(AnalyticsTest, ALogThatCannotBeOpenedIsOneWarningAndPlayGoesOn) {
    // What can stand where the log should be: a directory, or a link to a place that is not there.
    const std::function<void(const std::filesystem::path&)> inTheWay[] = {
        [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
        [](const std::filesystem::path& f) { std::filesystem::create_symlink("/nonexistent/dir/analytics.sqlite", f); },
    };
    for (const auto& put : inTheWay) {
        test::TempDir here;
        put(here.Path() / Analytics::kFileName);
        // Cleared for each obstacle, so that the count below covers this log alone. Two events are
        // sent to show that the warning is not repeated with each one.
        Log::Clear();
        Analytics log(here.Path());
        log.Send("GameStarted");
        log.Send("PrivacyAccept");
        EXPECT_FALSE(log.Saved());
        EXPECT_EQ(log.Events(), (Names{"GameStarted", "PrivacyAccept"}));
        int warnings = 0;
        for (const std::string& line : Log::Lines()) warnings += line.find("analytics log") != std::string::npos;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(Log::Contains("this run's events are kept in memory only"));
    }
}

}  // namespace
}  // namespace hw
