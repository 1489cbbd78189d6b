/*
 * Checks the saved game values: their defaults, the first-run seeding, truck ownership, coin
 * changes and the volume percentage. Apart from the volume test, which is pure arithmetic, the
 * tests work on a real store in a temporary directory. Writes go through the same store that is
 * read back, and where lasting storage matters the store is closed and opened again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

// Gives a test an empty store of its own. The process id and the test name in the directory name
// keep parallel runs apart.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("haulway-state-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(dir_);
        store_ = KeyValueStore::Open(dir_);
    }
    void TearDown() override {
        // The store is closed before its files are deleted.
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_F(StateTest, FreshInstallReadsTheDefaults) {
    // What every reader gets before any writer ran.
    EXPECT_EQ(store_->GetInt(keys::Coins), 0);
    EXPECT_EQ(store_->GetInt(keys::UnlockLevels), 0);
    EXPECT_EQ(store_->GetInt(keys::Controls, keys::kControlsDefault), 0);
    EXPECT_FLOAT_EQ(store_->GetFloat(keys::Volume, keys::kVolumeDefault), 0.7f);
    EXPECT_FLOAT_EQ(store_->GetFloat(keys::SFX, keys::kSfxDefault), 0.7f);
    EXPECT_FALSE(store_->HasKey(keys::PP));
    EXPECT_FALSE(IsTruckOwned(*store_, 0));
}

TEST_F(StateTest, SeedingWritesOnlyWhatIsAbsent) {
    // `before` prepares the store as an earlier session might have left it; the numbers are the
    // values expected after seeding.
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> before;
        int coins, adsPlay, levels;
    };
    const Case cases[] = {
        {"fresh install", [](KeyValueStore&) {}, 1000, 0, 1},
        {"a spent balance stays 0", [](KeyValueStore& s) { s.SetInt(keys::Coins, 0); }, 0, 0, 1},
        {"a stored ads switch stays", [](KeyValueStore& s) { s.SetInt(keys::isAdsPlay, 2); }, 1000, 2, 1},
        {"a stored 0 level count becomes 1", [](KeyValueStore& s) { s.SetInt(keys::UnlockLevels, 0); }, 1000, 0, 1},
        {"opened levels stay", [](KeyValueStore& s) { s.SetInt(keys::UnlockLevels, 12); }, 1000, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate directory per case, so that no case sees the values of the one before.
        auto store = KeyValueStore::Open(dir_ / c.name);
        c.before(*store);
        SeedCoinsIfAbsent(*store);
        SeedAdsPlayIfAbsent(*store);
        // Unlike the coins, where a stored 0 is a real balance and stays, a stored level count of
        // 0 is raised to 1. The function also returns the resulting count.
        EXPECT_EQ(SeedUnlockLevels(*store), c.levels);
        EXPECT_EQ(store->GetInt(keys::Coins), c.coins);
        EXPECT_EQ(store->GetInt(keys::isAdsPlay), c.adsPlay);
        EXPECT_EQ(store->GetInt(keys::UnlockLevels), c.levels);
    }
}

TEST_F(StateTest, TruckKeysUseTheIdInDecimal) {
    EXPECT_EQ(keys::TruckKey(0), "Truck0");
    EXPECT_EQ(keys::TruckKey(12), "Truck12");
    store_->SetInt(keys::TruckKey(7), 1);
    EXPECT_TRUE(IsTruckOwned(*store_, 7));
    EXPECT_FALSE(IsTruckOwned(*store_, 2));  // list position is not the id
    store_->SetInt(keys::TruckKey(3), 2);
    EXPECT_FALSE(IsTruckOwned(*store_, 3));  // only 1 means owned
}

TEST_F(StateTest, CoinChangesAreUnclampedButSaturateAtTheIntRange) {
    struct Case {
        int start, amount, expected;
    };
    // INT_MAX - 5 + 10 lies 5 above the range and stops at INT_MAX. INT_MAX + INT_MIN is -1, which
    // fits and must come out exact.
    const Case cases[] = {
        {1000, 250, 1250}, {100, -300, -200},  // no floor at 0
        {INT_MAX - 5, 10, INT_MAX},            // would wrap to a negative balance
        {INT_MIN + 5, -10, INT_MIN},
        {INT_MAX, INT_MIN, -1},
    };
    for (const Case& c : cases) {
        store_->SetInt(keys::Coins, c.start);
        EXPECT_EQ(AddCoins(*store_, c.amount), c.expected) << c.start << " + " << c.amount;
        EXPECT_EQ(store_->GetInt(keys::Coins), c.expected);
    }
    // The write is durable: a reopened store has the balance.
    store_->SetInt(keys::Coins, 10);
    AddCoins(*store_, 5);
    // Closed first, so the value below is read from disk and not from this object's memory.
    store_.reset();
    EXPECT_EQ(KeyValueStore::Open(dir_)->GetInt(keys::Coins), 15);
}

TEST(Volume, PercentTruncatesInSinglePrecision) {
    struct Case {
        float value;
        int percent;
    };
    // The float 0.7f is slightly below 0.7. Multiplied by 100 in float it rounds to 70, but in
    // double it stays at 69.9999988 and would be cut to 69. Real fractions are still cut: 0.999
    // gives 99.
    const Case cases[] = {{0.7f, 70}, {0.5f, 50}, {0.05f, 5}, {0.01f, 1}, {0.0f, 0}, {1.0f, 100}, {0.999f, 99}};
    for (const Case& c : cases) EXPECT_EQ(VolumePercent(c.value), c.percent) << c.value;
    EXPECT_EQ(VolumePercent(1e30f), INT_MAX);  // a corrupt stored value must not overflow
}

}  // namespace
}  // namespace hw
