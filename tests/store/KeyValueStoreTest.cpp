#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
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
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/core/WorldContext.h"
#include "platform/store/DataDir.h"
#include "support/TempDir.h"

namespace hw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    fs::path File() const { return dir.Path() / KeyValueStore::kFileName; }
    TempDir dir;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void RawExec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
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
                            {"", 42},
                            {"Ümlaut key with spaces", 7}};
    const FloatCase floats[] = {{"Volume", 0.7f},
                                {"SFX", 0.1f},
                                {"tiny", std::numeric_limits<float>::denorm_min()},
                                {"huge", std::numeric_limits<float>::max()},
                                {"inf", std::numeric_limits<float>::infinity()},
                                {"negzero", -0.0f}};
    {
        auto store = KeyValueStore::Open(dir.Path());
        for (const IntCase& c : ints) store->SetInt(c.key, c.value ^ 0x5A5A);  // overwritten below
        for (const IntCase& c : ints) store->SetInt(c.key, c.value);
        for (const FloatCase& c : floats) store->SetFloat(c.key, c.value);
    }
    auto store = KeyValueStore::Open(dir.Path());
    for (const IntCase& c : ints) EXPECT_EQ(store->GetInt(c.key, -1), c.value) << c.key;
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
    EXPECT_EQ(store->GetInt("Missing"), 0);
    EXPECT_EQ(store->GetFloat("Missing"), 0.f);
}

TEST_F(KeyValueStoreTest, WriteSurvivesSigkillRightAfterItReturns) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto store = KeyValueStore::Open(dir.Path());
        store->SetFloat("Volume", 0.25f);
        for (int i = 1;; ++i) {
            store->SetInt("Coins", i);
            const char ack = 'w';
            if (write(fds[1], &ack, 1) != 1) _exit(3);
        }
    }
    close(fds[1]);
    // Kill the writer the moment its 50th write has returned; it may have done a few more since.
    int acks = 0;
    char ack;
    while (acks < 50 && read(fds[0], &ack, 1) == 1) ++acks;
    kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_EQ(acks, 50);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_GE(store->GetInt("Coins"), 50);
    EXPECT_EQ(store->GetFloat("Volume"), 0.25f);
    EXPECT_FALSE(Log::Contains("could not be used"));
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // leaves a bad prefs.sqlite at the path
    const char* reason;                         // part of the logged line
};

std::vector<DamageCase> DamageCases() {
    return {
        {"garbage bytes",
         [](const fs::path& f) {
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
             RawExec(f, "CREATE TABLE extra(x);");
         },
         "another program"},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 auto store = KeyValueStore::Open(f.parent_path());
                 for (int i = 0; i < 400; ++i) store->SetInt("Truck" + std::to_string(i), i);
             }
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 3u * 4096u);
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
        const std::string original = ReadBytes(file);
        const bool hadWal = fs::exists(file.string() + "-wal");
        const std::string originalWal = hadWal ? ReadBytes(file.string() + "-wal") : "";
        Log::Clear();
        {
            auto store = KeyValueStore::Open(caseDir.Path());
            EXPECT_FALSE(store->HasKey("Coins"));
            store->SetInt("Coins", 77);
        }
        fs::path aside;
        const std::regex asideName(R"(prefs\.sqlite\.damaged-\d{8}-\d{6})");
        for (const auto& entry : fs::directory_iterator(caseDir.Path()))
            if (std::regex_match(entry.path().filename().string(), asideName)) aside = entry.path();
        ASSERT_FALSE(aside.empty()) << "no moved-aside file";
        EXPECT_EQ(ReadBytes(aside), original);
        if (hadWal) {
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
        EXPECT_EQ(Log::Lines().size(), 2u) << "the fresh file must be accepted as ours";
    }
}

// Makes every write to a regular file fail as on a full disk, for the life of the guard.
class FileSizeLimit {
public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
};

TEST_F(KeyValueStoreTest, FailedWriteIsLoggedAndLeavesTheKeyAsItWas) {
    {
        auto store = KeyValueStore::Open(dir.Path());
        store->SetInt("Coins", 1);
        {
            FileSizeLimit full;
            store->SetInt("Coins", 5);
            store->SetInt("Gems", 3);
            store->SetFloat("Coins", 2.f);
        }
        EXPECT_EQ(store->GetInt("Coins"), 1);
        EXPECT_FALSE(store->HasKey("Gems"));
        EXPECT_TRUE(Log::Contains("\"Gems\" not saved"));

        store->SetFloat("Volume", std::nanf(""));
        EXPECT_FALSE(store->HasKey("Volume"));
        EXPECT_TRUE(Log::Contains("\"Volume\" not saved: the value is not a number"));

        store->SetInt("Coins", 7);  // the store recovers once the disk has room again
    }
    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_EQ(store->GetInt("Coins"), 7);
    EXPECT_FALSE(store->HasKey("Gems"));
}

TEST_F(KeyValueStoreTest, SetManyStoresAllOfItsEntriesOrNone) {
    {
        auto store = KeyValueStore::Open(dir.Path());
        store->SetInt("Coins", 900);
        store->SetInt("Other", 4);
        {
            FileSizeLimit full;
            EXPECT_FALSE(store->SetMany({{"Coins", 400}, {"Truck2", 1}}));
        }
        EXPECT_FALSE(store->SetMany({{"Coins", 400}, {"Volume", std::nanf("")}}));
        EXPECT_EQ(store->GetInt("Coins"), 900);
        EXPECT_FALSE(store->HasKey("Truck2"));
        EXPECT_FALSE(store->HasKey("Volume"));

        EXPECT_TRUE(store->SetMany({{"Coins", 400}, {"Truck2", 1}, {"Volume", 0.5f}}));
        EXPECT_EQ(store->GetInt("Coins"), 400);
        EXPECT_EQ(store->GetInt("Truck2"), 1);
    }
    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_EQ(store->GetInt("Coins"), 400);
    EXPECT_EQ(store->GetInt("Truck2"), 1);
    EXPECT_EQ(store->GetFloat("Volume"), 0.5f);
    EXPECT_EQ(store->GetInt("Other"), 4) << "keys not named are left alone";
}

TEST_F(KeyValueStoreTest, HandEditedRowOfTheWrongKindIsSkippedWithAWarning) {
    { KeyValueStore::Open(dir.Path())->SetInt("Coins", 10); }
    RawExec(File(), "INSERT INTO prefs VALUES('Volume', 1, 'loud'); INSERT INTO prefs VALUES('Big', 0, 5000000000);");
    auto store = KeyValueStore::Open(dir.Path());
    EXPECT_EQ(store->GetInt("Coins"), 10);
    EXPECT_FALSE(store->HasKey("Volume"));
    EXPECT_FALSE(store->HasKey("Big"));
    EXPECT_TRUE(Log::Contains("skipped key \"Volume\""));
    EXPECT_TRUE(Log::Contains("skipped key \"Big\""));
    EXPECT_FALSE(Log::Contains("could not be used"));
}

TEST_F(KeyValueStoreTest, UnusableLocationIsAnErrorAndNotTreatedAsDamage) {
    fs::create_directories(File());  // a directory where the file should be
    EXPECT_THROW(KeyValueStore::Open(dir.Path()), StoreError);
    EXPECT_TRUE(fs::is_directory(File()));
    WriteBytes(dir.Path() / "plainfile", "x");
    EXPECT_THROW(KeyValueStore::Open(dir.Path() / "plainfile"), StoreError);
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(KeyValueStoreTest, DefaultStoreLivesInTheXdgDataDirectory) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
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
    KeyValueStore::SetCurrent(nullptr);
    KeyValueStore::Current().SetInt("Coins", 12);
    EXPECT_EQ(KeyValueStore::Current().File(), dir.Path() / "haulway" / "prefs.sqlite");
    EXPECT_EQ(KeyValueStore::Open(dir.Path() / "haulway")->GetInt("Coins"), 12);

    auto own = KeyValueStore::Open(dir.Path() / "own");
    KeyValueStore::SetCurrent(own.get());
    EXPECT_EQ(&KeyValueStore::Current(), own.get());
    KeyValueStore::SetCurrent(nullptr);
}

TEST_F(KeyValueStoreTest, TwoWorldsKeepTheirOwnStores) {
    auto first = KeyValueStore::Open(dir.Path() / "first");
    auto second = KeyValueStore::Open(dir.Path() / "second");
    auto a = std::make_unique<World>();
    KeyValueStore::SetCurrent(first.get());
    World b;
    KeyValueStore::SetCurrent(second.get());
    KeyValueStore::Current().SetInt("Coins", 2);
    {
        const ContextScope useA(a->context());
        EXPECT_EQ(&KeyValueStore::Current(), first.get());
        KeyValueStore::Current().SetInt("Coins", 1);
    }
    EXPECT_EQ(&KeyValueStore::Current(), second.get());
    EXPECT_EQ(first->GetInt("Coins"), 1);
    EXPECT_EQ(second->GetInt("Coins"), 2);
    a.reset();
    EXPECT_EQ(&KeyValueStore::Current(), second.get());
    second.reset();  // a store going away is forgotten, never left dangling
    EXPECT_EQ(b.context().store, nullptr);
    EXPECT_EQ(WorldContext::Loose().store, nullptr) << "stores set in a world stay with it";
}

}  // namespace
}  // namespace hw
