/*
 * Checks that stored values survive closing, killing, damage, locks, full disks and unusable
 * folders, and that the player is told once when progress cannot be saved. A typical test opens a
 * store in a temporary folder, writes, lets the store go out of scope and opens the folder again,
 * so the second store can only know what reached the file. Guard objects cause the trouble for the
 * length of a scope, so the order in which guards and stores are destroyed is part of what is
 * tested. Log lines and notices are read from shared state, which is cleared or skipped past
 * before each check.
 */
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/core/WorldContext.h"
#include "platform/store/DataDir.h"
#include "support/KillDuringWrites.h"
#include "support/TempDir.h"

namespace hw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Gives each test an empty folder of its own and a clean log, since several tests check that a
// line was or was not logged.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    fs::path File() const { return dir.Path() / KeyValueStore::kFileName; }
    TempDir dir;
};

// A file that is missing or cannot be opened reads as an empty string. The read-only folder test
// relies on this when there is no store yet.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL through a connection of its own, past the store, to leave content the store would not
// write itself. It returns void because the ASSERT macros return from the function they stand in.
void RawExec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // Copied before the message is freed, and the connection is closed before the check, so a
    // failing statement leaves nothing open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

TEST_F(KeyValueStoreTest, ValuesSurviveReopenBitForBit) {
    struct IntCase {
        const char* key;
        int value;
    };
    struct FloatCase {
        const char* key;
        float value;
    };
    const IntCase ints[] = {{"Coins", 1000},
                            {"Truck12", 1},
                            {"Controls", 3},
                            {"min", std::numeric_limits<int>::min()},
                            {"max", std::numeric_limits<int>::max()},
                            {"negative", -250},
                            {"zero", 0},
                            {"Ümlaut key with spaces", 7}};
    const FloatCase floats[] = {{"Volume", 0.7f},
                                {"SFX", 0.1f},
                                {"tiny", std::numeric_limits<float>::denorm_min()},
                                {"huge", std::numeric_limits<float>::max()},
                                {"negzero", -0.0f}};
    {
        auto store = KeyValueStore::Open(dir.Path());
        // Each key first gets a different value, for example 23130 for "zero", so a store that
        // kept the first write would fail.
        for (const IntCase& c : ints) store->SetInt(c.key, c.value ^ 0x5A5A);  // overwritten below
        for (const IntCase& c : ints) store->SetInt(c.key, c.value);
        for (const FloatCase& c : floats) store->SetFloat(c.key, c.value);
    }
    auto store = KeyValueStore::Open(dir.Path());
    for (const IntCase& c : ints) EXPECT_EQ(store->GetInt(c.key, -1), c.value) << c.key;
    // Compared as bits because -0.0f == 0.0f holds, so a lost sign would pass an ordinary
    // comparison.
    for (const FloatCase& c : floats)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat(c.key, -1.f)), std::bit_cast<std::uint32_t>(c.value)) << c.key;
    EXPECT_FALSE(Log::Contains("skipped"));
}

TEST_F(KeyValueStoreTest, AKeyHoldsOneKindAndTheOtherKindReadsAsAbsent) {
    {
        auto store = KeyValueStore::Open(dir.Path());
        store->SetInt("Coins", 5);
        store->SetFloat("Volume", 0.5f);
        store->SetInt("Switched", 9);
        // The key then exists only as a float: reading it as an int gives the caller's default,
        // -1, and not 9 or 2.
        store->SetFloat("Switched", 2.5f);  // the later kind replaces the earlier one
    }
    auto store = KeyValueStore::Open(dir.Path());
    struct Case {
        const char* key;
        int intRead;
        float floatRead;
        bool has;
    };
    const Case cases[] = {
        {"Coins", 5, -1.f, true},
        {"Volume", -1, 0.5f, true},
        {"Switched", -1, 2.5f, true},
        {"Missing", -1, -1.f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store->GetInt(c.key, -1), c.intRead) << c.key;
        EXPECT_EQ(store->GetFloat(c.key, -1.f), c.floatRead) << c.key;
        EXPECT_EQ(store->HasKey(c.key), c.has) << c.key;
    }
    // Without a default from the caller, an absent key reads as zero.
    EXPECT_EQ(store->GetInt("Missing"), 0);
    EXPECT_EQ(store->GetFloat("Missing"), 0.f);
}

TEST_F(KeyValueStoreTest, WriteSurvivesSigkillRightAfterItReturns) {
    // Kill the writer the moment its 50th write has returned; it may have done a few more since.
    std::unique_ptr<KeyValueStore> writer;
    // The limit of 1 << 30 writes is far more than the writer can finish, so it is still busy when
    // the kill comes.
    const test::KillResult kill = test::KillDuringWrites(
        1 << 30,
        [&](int i) {
            // Opened by the first write and not before, so the connection belongs to the process
            // that does the writing and dies with it.
            if (!writer) {
                writer = KeyValueStore::Open(dir.Path());
                writer->SetFloat("Volume", 0.25f);
            }
            writer->SetInt("Coins", i);
            return true;
        },
        50, 0);
    ASSERT_EQ(kill.acks, 50);
    ASSERT_TRUE(kill.killed);

    auto store = KeyValueStore::Open(dir.Path());
    // Steps count from 1, so the 50th write stored 50. A larger value is fine, because the writer
    // may have gone on until the kill landed.
    EXPECT_GE(store->GetInt("Coins"), 50);
    EXPECT_EQ(store->GetFloat("Volume"), 0.25f);
    EXPECT_FALSE(Log::Contains("could not be used"));
}

TEST_F(KeyValueStoreTest, AKillDuringPurchasesNeverKeepsTheCoinsWithoutWhatTheyBought) {
    // Each purchase takes 100 coins and marks one more truck owned, in one SetMany.
    constexpr int kStart = 100000;
    // The seed is fixed, so the choice of waits is the same each time, though the exact moment of
    // each kill is not.
    std::mt19937 killer(7);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run));
        TempDir caseDir;
        std::unique_ptr<KeyValueStore> buyer;
        const int acksWanted = static_cast<int>(killer() % 300);
        const auto delay = static_cast<unsigned>(killer() % 300);
        const test::KillResult kill = test::KillDuringWrites(
            900,
            [&](int i) {
                if (!buyer) buyer = KeyValueStore::Open(caseDir.Path());
                // Purchase 3, for example, writes Coins 99700, Truck3 and Bought 3 together. At
                // most 900 purchases take 90000, so the coins never run out.
                return buyer->SetMany({{"Coins", kStart - 100 * i}, {"Truck" + std::to_string(i), 1}, {"Bought", i}});
            },
            acksWanted, delay);
        ASSERT_TRUE(kill.killed) << "the buyer ended before the kill";
        const int acks = kill.acks;

        auto store = KeyValueStore::Open(caseDir.Path());
        // Reads 0 if the kill came before the first purchase was stored.
        const int bought = store->GetInt("Bought");
        EXPECT_GE(bought, acks) << "a purchase that returned is kept";
        int trucks = 0;
        for (const KeyValueStore::Entry& e : store->Entries()) trucks += e.key.starts_with("Truck") ? 1 : 0;
        // The trucks, the counter and the coins must all tell of the same number of purchases. A
        // set stored in part would put them out of step.
        EXPECT_EQ(trucks, bought);
        // The default covers a kill before the first purchase: nothing is stored, and 100000 - 100
        // * 0 still matches.
        EXPECT_EQ(store->GetInt("Coins", kStart), kStart - 100 * bought);
    }
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // leaves a bad prefs.sqlite at the path
    const char* reason;                         // part of the logged line
};

// Ranges from bytes that are no database at all, over valid databases that are not the store's, to
// the store's own file with broken pages. Each reason must appear in the warning, so the cases
// also check that the store tells them apart.
std::vector<DamageCase> DamageCases() {
    return {
        {"garbage bytes",
         [](const fs::path& f) {
             // Repeatable junk that begins with a zero byte, so it cannot pass for an SQLite
             // header. The -wal beside it has to be moved along with the main file.
             std::string bytes;
             for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
             WriteBytes(f, bytes);
             WriteBytes(f.string() + "-wal", "not a wal either");
         },
         "not a database"},
        {"foreign database with another table",
         [](const fs::path& f) { RawExec(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"); },
         "another program (scores)"},
        {"our table name with other columns",
         [](const fs::path& f) { RawExec(f, "CREATE TABLE prefs(k TEXT, v INTEGER); PRAGMA application_id = 1213680470;"); },
         "another layout"},
        {"our file plus a foreign table",
         [](const fs::path& f) {
             { KeyValueStore::Open(f.parent_path())->SetInt("Coins", 3); }
             // The table is added after the store has closed, so the file is the store's own in
             // everything but that one table.
             RawExec(f, "CREATE TABLE extra(x);");
         },
         "another program"},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 auto store = KeyValueStore::Open(f.parent_path());
                 // Enough rows to spread over several pages; the size check below makes sure there
                 // is something to damage.
                 for (int i = 0; i < 400; ++i) store->SetInt("Truck" + std::to_string(i), i);
             }
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 3u * 4096u);
             // Overwrites bytes 4096 to 12287 and leaves the first 4096, with the file header, as
             // they were. The file still looks like a database, and the damage shows only when its
             // content is read.
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             WriteBytes(f, bytes);
         },
         "malformed"},
    };
}

TEST_F(KeyValueStoreTest, DamagedOrForeignFileIsMovedAsideAndTheStoreStartsFresh) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path file = caseDir.Path() / KeyValueStore::kFileName;
        c.make(file);
        // Taken before the store opens the folder, so the moved file can be compared byte for byte
        // with what was found.
        const std::string original = ReadBytes(file);
        const bool hadWal = fs::exists(file.string() + "-wal");
        const std::string originalWal = hadWal ? ReadBytes(file.string() + "-wal") : "";
        // Making the case may itself have opened a store, and the test below counts log lines
        // exactly.
        Log::Clear();
        {
            auto store = KeyValueStore::Open(caseDir.Path());
            // The fresh store must not carry over values from the file it moved, not even where
            // that file once held Coins.
            EXPECT_FALSE(store->HasKey("Coins"));
            store->SetInt("Coins", 77);
        }
        fs::path aside;
        // Matches the whole name, a date of 8 digits and a time of 6, so the moved -wal file is
        // not taken for the main one.
        const std::regex asideName(R"(prefs\.sqlite\.damaged-\d{8}-\d{6})");
        for (const auto& entry : fs::directory_iterator(caseDir.Path()))
            if (std::regex_match(entry.path().filename().string(), asideName)) aside = entry.path();
        ASSERT_FALSE(aside.empty()) << "no moved-aside file";
        EXPECT_EQ(ReadBytes(aside), original);
        if (hadWal) {
            // The -wal keeps its place beside the moved file under the same new name, since SQLite
            // looks for it by that name.
            EXPECT_EQ(ReadBytes(aside.string() + "-wal"), originalWal);
        }

        // The warning for the terminal, then the notice for the player's screen.
        const std::vector<std::string> lines = Log::Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find(file.string() + " could not be used"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("moved it to " + aside.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("The old file is kept at " + aside.string()), std::string::npos) << lines[1];

        auto reopened = KeyValueStore::Open(caseDir.Path());
        EXPECT_EQ(reopened->GetInt("Coins"), 77);
        // Still the two lines from the first opening: the second one moved nothing and warned of
        // nothing.
        EXPECT_EQ(Log::Lines().size(), 2u) << "the fresh file must be accepted as ours";
    }
}

// Makes every write to a regular file fail as on a full disk, for the life of the guard.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default.
    // Once ignored, a write past the limit fails with an error the caller can handle. Both
    // settings hold for the whole process.
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted while the signal is still ignored, so no write in between can end the
    // process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
};

TEST_F(KeyValueStoreTest, WhatNoProgressFileCouldCarryIsRefusedAndTheKeyLeftAsItWas) {
    struct Case {
        const char* key;
        KeyValueStore::Value value;
        const char* why;
    };
    const Case cases[] = {
        {"Volume", std::nanf(""), "the value is not a number"},
        {"Volume", std::numeric_limits<float>::infinity(), "the value is infinite"},
        {"Volume", -std::numeric_limits<float>::infinity(), "the value is infinite"},
        {"", 42, "the key is empty"},
        {"", 0.5f, "the key is empty"},
    };
    {
        // Opened once for the whole list, so each case also shows that the refusals before it left
        // the store usable.
        auto store = KeyValueStore::Open(dir.Path());
        store->SetFloat("Volume", 0.5f);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + " " + c.why);
            Log::Clear();
            // The value is either an int or a float, and each kind goes through its own setter.
            if (const int* i = std::get_if<int>(&c.value))
                store->SetInt(c.key, *i);
            else
                store->SetFloat(c.key, std::get<float>(c.value));
            EXPECT_TRUE(Log::Contains(std::string("not saved: ") + c.why));
            // Coins 5 would be fine alone. It must not appear, in memory or in the file, because
            // the entry beside it is refused.
            EXPECT_FALSE(store->SetMany({{"Coins", 5}, {c.key, c.value}})) << "one bad entry refuses the whole set";
            EXPECT_FALSE(store->HasKey("Coins"));
            EXPECT_EQ(store->GetFloat("Volume"), 0.5f);
            EXPECT_FALSE(store->HasKey(""));
            // A refused value is dropped and does not wait for a later try, which could never
            // succeed.
            EXPECT_EQ(store->PendingCount(), 0u);
        }
    }
    auto store = KeyValueStore::Open(dir.Path());
    // What reached the file is the one good value from the start.
    EXPECT_EQ(store->Entries(), (std::vector<KeyValueStore::Entry>{{"Volume", 0.5f}}));
}

// Holds the store's write lock from another connection, as another program would.
class OtherProgramsLock {
public:
    // BEGIN IMMEDIATE takes the write lock at once and not at the first write. Others can still
    // read the file, which is why a store can be opened while this lock is held.
    explicit OtherProgramsLock(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~OtherProgramsLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

TEST_F(KeyValueStoreTest, WritesTheFileDoesNotTakeAreKeptForTheRunAndSavedOnceItDoes) {
    struct Case {
        const char* name;
        // Held as a void pointer with its own deleter, so guards of different types fit one table.
        // Each deleter casts back to the type its case created.
        std::function<std::unique_ptr<void, void (*)(void*)>(const fs::path&)> block;  // the guard
        const char* why;
    };
    const Case cases[] = {
        {"a full disk",
         [](const fs::path&) {
             return std::unique_ptr<void, void (*)(void*)>(new FileSizeLimit, [](void* p) { delete static_cast<FileSizeLimit*>(p); });
         },
         "the disk refused the write (it may be full)"},
        {"another program's lock",
         [](const fs::path& f) {
             return std::unique_ptr<void, void (*)(void*)>(new OtherProgramsLock(f),
                                                           [](void* p) { delete static_cast<OtherProgramsLock*>(p); });
         },
         "another program is using the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path file = caseDir.Path() / KeyValueStore::kFileName;
        Log::Clear();
        std::size_t seen = 0;
        // Moves `seen` past the notices of earlier cases, so the next call returns only those of
        // this one.
        Log::NoticesSince(seen);
        {
            auto store = KeyValueStore::Open(caseDir.Path());
            // Both values reach the file before the trouble starts. Coins is changed later and
            // Other is not, so the end of the test covers both.
            store->SetInt("Coins", 1);
            store->SetInt("Other", 9);
            {
                auto blocked = c.block(file);
                store->SetInt("Coins", 5);
                store->SetInt("Gems", 3);
                store->SetFloat("Volume", 0.25f);
                // True although the file took nothing: the set was accepted for the run. Coins
                // goes from 5 to 400 while it is still waiting.
                EXPECT_TRUE(store->SetMany({{"Coins", 400}, {"Truck2", 1}}));
                EXPECT_FALSE(store->RetryPending());
                // Everything is there for the rest of the run.
                EXPECT_EQ(store->GetInt("Coins"), 400);
                EXPECT_EQ(store->GetInt("Gems"), 3);
                EXPECT_EQ(store->GetInt("Truck2"), 1);
                EXPECT_EQ(store->GetFloat("Volume"), 0.25f);
                // Five entries were written but four keys wait, since the two writes to Coins
                // count once and only the last value, 400, is kept.
                EXPECT_EQ(store->PendingCount(), 4u);
                EXPECT_EQ(store->UnsavedReason(), c.why);
                // The file holds what it held before, none of the waiting values.
                auto other = KeyValueStore::OpenOrInMemory(caseDir.Path());
                // A second store on the same folder sees only the file, so it still reads the 1
                // from before the guard.
                EXPECT_EQ(other->GetInt("Coins"), 1);
                EXPECT_FALSE(other->HasKey("Gems"));
                EXPECT_FALSE(other->HasKey("Truck2"));
            }
            // Told once on screen, however many writes failed.
            const std::vector<std::string> notices = Log::NoticesSince(seen);
            // Four writes and one retry failed under the guard, yet only one notice may appear.
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find(std::string("Progress cannot be saved right now: ") + c.why), std::string::npos) << notices[0];
            EXPECT_NE(notices[0].find(file.string()), std::string::npos) << notices[0];

            // The guard went out of scope above, so the same call that failed before now saves all
            // four values.
            EXPECT_TRUE(store->RetryPending());
            EXPECT_EQ(store->PendingCount(), 0u);
            EXPECT_EQ(store->UnsavedReason(), "");
            store->SetInt("Later", 2);  // written at once again
            EXPECT_EQ(store->PendingCount(), 0u);
        }
        auto store = KeyValueStore::Open(caseDir.Path());
        // The expected list is in key order, not in the order of writing. It holds the values that
        // waited, the ones from before the guard and the one written after it.
        EXPECT_EQ(store->Entries(), (std::vector<KeyValueStore::Entry>{
                                        {"Coins", 400}, {"Gems", 3}, {"Later", 2}, {"Other", 9}, {"Truck2", 1}, {"Volume", 0.25f}}));
    }
}

TEST_F(KeyValueStoreTest, ValuesStillWaitingWhenTheStoreClosesGetOneLastTry) {
    {
        auto store = KeyValueStore::Open(dir.Path());
        {
            // The lock is in the inner scope and so is released before the store closes, which
            // lets the last try succeed.
            OtherProgramsLock lock(File());
            store->SetInt("Coins", 5);
            EXPECT_EQ(store->PendingCount(), 1u);
        }
    }
    EXPECT_EQ(KeyValueStore::Open(dir.Path())->GetInt("Coins"), 5);
    {
        // Here the lock outlives the store, so the last try on closing fails too and the loss has
        // to be logged with its reason.
        OtherProgramsLock lock(File());
        {
            auto store = KeyValueStore::Open(dir.Path());
            store->SetInt("Coins", 6);
        }
        EXPECT_TRUE(Log::Contains("1 value of this run could not be saved (another program is using the file)"));
    }
}

TEST_F(KeyValueStoreTest, SetManyStoresAllOfItsEntriesOrNone) {
    {
        auto store = KeyValueStore::Open(dir.Path());
        store->SetInt("Coins", 900);
        store->SetInt("Other", 4);
        // The good entry comes first, so storing entries one by one until the bad one is met would
        // already have changed Coins to 400.
        EXPECT_FALSE(store->SetMany({{"Coins", 400}, {"Volume", std::nanf("")}}));
        EXPECT_EQ(store->GetInt("Coins"), 900);
        EXPECT_FALSE(store->HasKey("Volume"));

        EXPECT_TRUE(store->SetMany({{"Coins", 400}, {"Truck2", 1}, {"Volume", 0.5f}}));
        EXPECT_EQ(store->GetInt("Coins"), 400);
        EXPECT_EQ(store->GetInt("Truck2"), 1);
    }
    auto store = KeyValueStore::Open(dir.Path());
    // Read again from the file, because the checks above could have been met from memory alone.
    EXPECT_EQ(store->GetInt("Coins"), 400);
    EXPECT_EQ(store->GetInt("Truck2"), 1);
    EXPECT_EQ(store->GetFloat("Volume"), 0.5f);
    EXPECT_EQ(store->GetInt("Other"), 4) << "keys not named are left alone";
}

TEST_F(KeyValueStoreTest, HandEditedRowOfTheWrongKindIsSkippedWithAWarning) {
    { KeyValueStore::Open(dir.Path())->SetInt("Coins", 10); }
    // The first row holds text where a number belongs, and the second holds 5000000000, which is
    // above the int limit of 2147483647.
    RawExec(File(), "INSERT INTO prefs VALUES('Volume', 1, 'loud'); INSERT INTO prefs VALUES('Big', 0, 5000000000);");
    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_EQ(store->GetInt("Coins"), 10);
    EXPECT_FALSE(store->HasKey("Volume"));
    EXPECT_FALSE(store->HasKey("Big"));
    EXPECT_TRUE(Log::Contains("skipped key \"Volume\""));
    EXPECT_TRUE(Log::Contains("skipped key \"Big\""));
    // One bad row must not condemn the file. Moving it aside would cost the player the good Coins
    // value as well.
    EXPECT_FALSE(Log::Contains("could not be used"));
}

TEST_F(KeyValueStoreTest, UnusableLocationIsAnErrorAndNotTreatedAsDamage) {
    fs::create_directories(File());  // a directory where the file should be
    EXPECT_THROW(KeyValueStore::Open(dir.Path()), StoreError);
    // The folder must still be in its place, since moving aside is meant for a bad file and not
    // for a location that cannot be used.
    EXPECT_TRUE(fs::is_directory(File()));
    WriteBytes(dir.Path() / "plainfile", "x");
    EXPECT_THROW(KeyValueStore::Open(dir.Path() / "plainfile"), StoreError);
}

TEST_F(KeyValueStoreTest, AnUnusableLocationGivesAStoreInMemoryAndANoticeSayingWhereAndWhy) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;  // makes the trouble, returns the data dir
        // A string and not a literal, because some of the reasons contain the path of this test's
        // temporary folder.
        std::string why;                                 // in the notice, after the data dir's path
    };
    const Case cases[] = {
        {"the store is a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "data" / KeyValueStore::kFileName);
             return d / "data";
         },
         "data/prefs.sqlite is a folder where the store keeps a file"},
        {"its -wal is a folder",
         [](const fs::path& d) {
             { KeyValueStore::Open(d / "data")->SetInt("Coins", 3); }
             fs::create_directories(d / "data" / "prefs.sqlite-wal");
             return d / "data";
         },
         "data/prefs.sqlite-wal is a folder where the store keeps a file"},
        {"the data directory is a file",
         [](const fs::path& d) {
             WriteBytes(d / "data", "x");
             return d / "data";
         },
         "the data directory " + (dir.Path() / "data").string() + " is a file, not a folder"},
        {"a file stands in the data directory's path",
         [](const fs::path& d) {
             WriteBytes(d / "data", "x");
             return d / "data" / "haulway";
         },
         "data is a file, so the data directory " + (dir.Path() / "data" / "haulway").string() + " cannot be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The cases share one folder, as their expected texts name its path, so what the previous
        // case left is removed first.
        for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry.path(), ec);
        const fs::path dataDir = c.make(dir.Path());
        Log::Clear();
        std::size_t seen = 0;
        Log::NoticesSince(seen);
        // Open throws for such locations. This call must give back a usable store instead, so the
        // game can start anyway.
        auto store = KeyValueStore::OpenOrInMemory(dataDir);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->HasFile());
        const std::vector<std::string> notices = Log::NoticesSince(seen);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("Progress cannot be saved in this run: "), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(c.why), std::string::npos) << notices[0];
        // The run plays on with what it earns.
        store->SetInt("Coins", 40);
        EXPECT_TRUE(store->SetMany({{"Truck1", 1}, {"Coins", 20}}));
        EXPECT_EQ(store->GetInt("Coins"), 20);
        EXPECT_EQ(store->GetInt("Truck1"), 1);
        // Refused where plain writes are accepted: the values earned in the run stay, and Coins is
        // still 20 afterwards.
        EXPECT_FALSE(store->ReplaceAll({{"Coins", 1}})) << "an import would be lost at once";
        EXPECT_EQ(store->GetInt("Coins"), 20);
        // A retry on a store without a file must not produce a second notice.
        store->RetryIfDue();
        EXPECT_TRUE(Log::NoticesSince(seen).empty()) << "told once";
    }
}

// Makes a folder and the files in it read-only for as long as it lives: by their modes for a
// user, by the immutable attribute for root (whom modes do not stop). Available() is false,
// with the reason in Why(), where neither holds (root without CAP_LINUX_IMMUTABLE, a file
// system without the attribute); the test is then skipped.
class ReadOnlyFolder {
public:
    // Locks the files and then the folder, and stops at the first failure with the reason in why_.
    // Since it returns normally even then, the destructor still runs and unlocks whatever was
    // locked up to that point.
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) files_.push_back(entry.path());
        files_.push_back(folder);  // last: its files are changed while it can still be
        for (const fs::path& p : files_) {
            if (!Lock(p)) {
                why_ = (root_ ? "cannot set the immutable attribute on " : "cannot make read-only: ") + p.string() + " (" +
                       std::generic_category().message(errno) + ")";
                return;
            }
            locked_.push_back(p);
        }
        // Proof that it holds: nothing can be made in the folder.
        const fs::path probe = folder / "probe";
        // O_EXCL makes sure that a success means a new file was made. In that case the lock does
        // not hold, so the probe is removed and the guard reports itself as unavailable.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            fs::remove(probe, ec);
            why_ = "a file could still be made in " + folder.string() + " after making it read-only";
        }
    }
    ~ReadOnlyFolder() {
        // Goes in reverse, so the folder is opened up first and its files after it.
        for (auto it = locked_.rbegin(); it != locked_.rend(); ++it) Unlock(*it);
    }
    // A copy would unlock the folder when it was destroyed, while the original still counted on it
    // being locked.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Available() const { return why_.empty(); }
    const std::string& Why() const { return why_; }

private:
    // Reads the current flags, changes the one bit and writes them back, so other attributes of
    // the file are kept. Returns false with errno set if any step fails.
    static bool SetImmutable(const fs::path& p, bool on) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        // Closing the descriptor may change errno, and the constructor puts it into the reason it
        // reports.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return ok;
    }
    bool Lock(const fs::path& p) {
        if (root_) return SetImmutable(p, true);
        // Folders keep the execute bit, without which the files in them could not be reached even
        // for reading.
        return chmod(p.c_str(), fs::is_directory(p) ? 0555 : 0444) == 0;
    }
    // Undoes Lock in the same way it was done. For a user it sets ordinary modes, 0755 or 0644,
    // and does not bring back the ones from before.
    void Unlock(const fs::path& p) {
        if (root_)
            SetImmutable(p, false);
        else
            chmod(p.c_str(), fs::is_directory(p) ? 0755 : 0644);
    }

    fs::path folder_;
    // Set before the constructor's body runs, which already needs it to choose the way of locking.
    bool root_ = geteuid() == 0;
    std::vector<fs::path> files_;
    // Only the paths that were really locked, so a guard that failed halfway does not touch the
    // rest.
    std::vector<fs::path> locked_;
    std::string why_;
};

TEST_F(KeyValueStoreTest, AReadOnlyDataDirectoryKeepsTheRunsValuesAndSaysWhy) {
    struct Case {
        const char* name;
        bool earlierRun;  // the folder holds a store from an earlier run
        const char* notice;
    };
    const Case cases[] = {
        {"holding a store from an earlier run", true, "Progress cannot be saved right now: "},
        {"empty", false, "Progress cannot be saved in this run: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path file = caseDir.Path() / KeyValueStore::kFileName;
        // The store closes at the end of this block, before the folder is locked, so its values
        // are in the file by then.
        if (c.earlierRun) {
            auto store = KeyValueStore::Open(caseDir.Path());
            store->SetInt("Coins", 555);
            store->SetFloat("Volume", 0.5f);
        }
        // Empty for the second case, where no store exists. The same comparison later shows that
        // none was made.
        const std::string before = ReadBytes(file);
        // An optional lets the lock be lifted in the middle of the test. It is declared after
        // caseDir, so on an early return the folder is unlocked before the temporary directory is
        // removed.
        std::optional<ReadOnlyFolder> readOnly;
        readOnly.emplace(caseDir.Path());
        // Skipping returns from the test at once, so the remaining case is not tried either.
        if (!readOnly->Available()) GTEST_SKIP() << "no read-only folder can be had here: " << readOnly->Why();
        Log::Clear();
        std::size_t seen = 0;
        Log::NoticesSince(seen);
        auto store = KeyValueStore::OpenOrInMemory(caseDir.Path());
        ASSERT_NE(store, nullptr);
        // False even where the earlier store can be read: its values are loaded, but the file
        // cannot take new ones.
        EXPECT_FALSE(store->HasFile());
        // The earlier run's progress is there to play with.
        EXPECT_EQ(store->GetInt("Coins"), c.earlierRun ? 555 : 0);
        EXPECT_EQ(store->GetFloat("Volume"), c.earlierRun ? 0.5f : 0.f);
        // Told once, with where and why, before any write.
        const std::vector<std::string> notices = Log::NoticesSince(seen);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(c.notice), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("the data directory " + caseDir.Path().string() + " cannot be written ("), std::string::npos)
            << notices[0];
        // What the run earns is kept for the run.
        store->SetInt("Coins", 900);
        EXPECT_TRUE(store->SetMany({{"Truck2", 1}, {"Coins", 800}}));
        EXPECT_FALSE(store->RetryPending());
        store->RetryIfDue();
        EXPECT_EQ(store->GetInt("Coins"), 800);
        EXPECT_EQ(store->GetInt("Truck2"), 1);
        EXPECT_EQ(store->GetFloat("Volume"), c.earlierRun ? 0.5f : 0.f);
        // Coins and Truck2 wait. Volume was only read, so it does not count.
        EXPECT_EQ(store->PendingCount(), 2u);
        EXPECT_TRUE(Log::NoticesSince(seen).empty()) << "told once";
        // Nothing in the folder changed.
        EXPECT_EQ(ReadBytes(file), before);
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(caseDir.Path())) names.push_back(entry.path().filename());
        // Compares the whole listing, so a side file such as a -wal left beside the store would be
        // noticed too.
        EXPECT_EQ(names, c.earlierRun ? std::vector<fs::path>{KeyValueStore::kFileName} : std::vector<fs::path>{});

        // Makes the folder writable again while the store is still open, as if the player had
        // fixed it during the game.
        readOnly.reset();
        if (!c.earlierRun) continue;  // kept in memory: nothing to go back to
        // Once the folder takes writes again, what waited is saved, all of it.
        EXPECT_TRUE(store->RetryPending());
        // The store has gone back to its file by itself, without being opened again.
        EXPECT_TRUE(store->HasFile());
        EXPECT_EQ(store->PendingCount(), 0u);
        // Closed first, so the reopened store shows what was saved and not what this one still
        // held in memory.
        store.reset();
        EXPECT_EQ(KeyValueStore::Open(caseDir.Path())->Entries(),
                  (std::vector<KeyValueStore::Entry>{{"Coins", 800}, {"Truck2", 1}, {"Volume", 0.5f}}));
    }
}

class ScopedEnv {
public:
    // Sets the variable, or removes it when the value is null, and remembers what was there. The
    // old value is copied because the pointer from getenv may not survive the change.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is removed again and not left behind empty.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer and used again in the destructor, so the name must outlive the guard; the
    // callers here pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(KeyValueStoreTest, DefaultStoreLivesInTheXdgDataDirectory) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // Only an absolute XDG_DATA_HOME counts. A relative one is treated like an unset one, and both
    // fall back to .local/share under HOME.
    const Case cases[] = {
        {"/data/x", "/home/p", "/data/x/haulway"},
        {"relative/x", "/home/p", "/home/p/.local/share/haulway"},
        {nullptr, "/home/p", "/home/p/.local/share/haulway"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "unset");
    }

    ScopedEnv xdg("XDG_DATA_HOME", dir.Path().c_str());
    // With no store set, Current opens the default one by itself, in the folder the environment
    // names at that moment.
    KeyValueStore::SetCurrent(nullptr);
    KeyValueStore::Current().SetInt("Coins", 12);
    EXPECT_EQ(KeyValueStore::Current().File(), dir.Path() / "haulway" / "prefs.sqlite");
    EXPECT_EQ(KeyValueStore::Open(dir.Path() / "haulway")->GetInt("Coins"), 12);

    auto own = KeyValueStore::Open(dir.Path() / "own");
    KeyValueStore::SetCurrent(own.get());
    EXPECT_EQ(&KeyValueStore::Current(), own.get());
    // SetCurrent was given a plain pointer and `own` still owns the store, so the setting is
    // cleared before it goes away.
    KeyValueStore::SetCurrent(nullptr);
}

TEST_F(KeyValueStoreTest, TwoWorldsKeepTheirOwnStores) {
    auto first = KeyValueStore::Open(dir.Path() / "first");
    auto second = KeyValueStore::Open(dir.Path() / "second");
    auto a = std::make_unique<World>();
    // Set while the first world is the only one, so this store belongs to that world's context.
    KeyValueStore::SetCurrent(first.get());
    // The new world becomes the current one, so the next SetCurrent applies to it and leaves the
    // first world's store alone.
    World b;
    KeyValueStore::SetCurrent(second.get());
    KeyValueStore::Current().SetInt("Coins", 2);
    {
        // Makes the first world current until the end of the block, after which the second one is
        // current again.
        const ContextScope useA(a->context());
        EXPECT_EQ(&KeyValueStore::Current(), first.get());
        KeyValueStore::Current().SetInt("Coins", 1);
    }
    EXPECT_EQ(&KeyValueStore::Current(), second.get());
    EXPECT_EQ(first->GetInt("Coins"), 1);
    EXPECT_EQ(second->GetInt("Coins"), 2);
    // Destroying a world that is not current must not disturb the store of the one that is.
    a.reset();
    EXPECT_EQ(&KeyValueStore::Current(), second.get());
    second.reset();  // a store going away is forgotten, never left dangling
    EXPECT_EQ(b.context().store, nullptr);
    EXPECT_EQ(WorldContext::Loose().store, nullptr) << "stores set in a world stay with it";
}

}  // namespace
}  // namespace hw
