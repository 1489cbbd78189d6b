// The coin shop's purchases on the real main menu: prices on the buttons, the confirmation, the
// refusal for too few coins, and coins and ownership changing together or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <limits>
#include <string>
#include <vector>

#include "MenuRig.h"
#include "menus/CoinPurchase.h"
#include "menus/GarageSelection.h"
#include "menus/MenuScreensController.h"
#include "menus/SettingSwitch.h"
#include "menus/StoreManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

using menutest::MenuRig;

constexpr const char* kPurchase = "Canvas/Purchase";
constexpr const char* kConfirm = "Canvas/Purchase/Confirm";
constexpr const char* kShort = "Canvas/Purchase/Short";
// The shop's items in the scene's order.
enum Item { kLevels = 0, kTrucks = 1, kEverything = 2, kNoAds = 3, kOfferLevels = 4, kOfferNoAds = 5 };

// The main menu with the coin shop open. The coins are stored before the menu loads, so it is
// built with that balance. A failed load throws because gtest's fatal assertions cannot be used in
// a constructor.
struct Shop {
    MenuRig rig;
    explicit Shop(int coins) {
        rig.store->SetInt(keys::Coins, coins);
        if (!rig.Load("MainMenu")) throw std::runtime_error("no main menu");
        rig.Get<MenuScreen>("Canvas/CoinsShop").Open();
        rig.Frame(2);
    }
    CoinPurchase& purchase() { return rig.Get<CoinPurchase>(kPurchase); }
    std::string Say(const char* panel) { return rig.Get<Text>(std::string(panel) + "/Card/Text").text; }
    std::string Caption(const char* card) { return rig.Get<Text>(std::string("Canvas/CoinsShop/") + card + "/Action/Label").text; }
    bool AllTrucks() {
        for (int id = 0; id < 4; ++id)
            if (!IsTruckOwned(*rig.store, id)) return false;
        return true;
    }
};

TEST(ShopPurchase, ButtonsShowThePricesAndTheTitlesMatchTheItems) {
    Shop shop(1000);
    EXPECT_EQ(shop.Caption("Levels"), "6,000");
    EXPECT_EQ(shop.Caption("Trucks"), "18,000");
    EXPECT_EQ(shop.Caption("Everything"), "22,000");
    EXPECT_EQ(shop.Caption("NoAds"), "5,000");
    EXPECT_EQ(shop.rig.Get<Text>("Canvas/Offers/AllLevels/Card/Action/Label").text, "4,500");
    EXPECT_EQ(shop.rig.Get<Text>("Canvas/Offers/NoAds/Card/Action/Label").text, "3,500");
    const auto& items = shop.purchase().items;
    // The Item enum is used as an index into this list, so a change of order in the scene would
    // make the other tests buy the wrong item.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[kTrucks].unlock, ShopUnlock::AllTrucks);
    EXPECT_EQ(items[kOfferNoAds].unlock, ShopUnlock::NoAds);
    EXPECT_FALSE(shop.rig.Active(kConfirm));
    EXPECT_FALSE(shop.rig.Active(kShort));
}

// One purchase attempt. `coinsAfter` is read only when the purchase goes through; for a refusal
// the test returns before it, and the balance is compared with `coins`.
struct BuyCase {
    const char* name;
    Item item;
    int coins;
    // The question asked, or the refusal when `refused`.
    bool refused;
    const char* says;
    int coinsAfter;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BuyCase. It
// makes failures show the case's name instead of raw bytes.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class ShopBuy : public ::testing::TestWithParam<BuyCase> {};

TEST_P(ShopBuy, AsksFirstThenSpendsAndUnlocksTogetherOrSaysHowManyMore) {
    const BuyCase& c = GetParam();
    Shop shop(c.coins);
    // Taken after the shop is open, so clicks played on the way there do not count towards the one
    // expected from Ask.
    const int clicks = shop.rig.Clicks();
    shop.purchase().Ask(c.item);
    shop.rig.Frame();
    EXPECT_EQ(shop.rig.Clicks() - clicks, 1);
    EXPECT_EQ(shop.rig.Active(kConfirm), !c.refused);
    EXPECT_EQ(shop.rig.Active(kShort), c.refused);
    EXPECT_EQ(shop.Say(c.refused ? kShort : kConfirm), c.says);
    // Nothing is spent by asking.
    EXPECT_EQ(shop.rig.store->GetInt(keys::Coins), c.coins);
    EXPECT_FALSE(shop.AllTrucks());
    EXPECT_EQ(shop.rig.store->GetInt(keys::UnlockLevels, 1), 1);
    if (c.refused) {
        shop.purchase().Confirm();  // a stray confirm after a refusal buys nothing
        EXPECT_EQ(shop.rig.store->GetInt(keys::Coins), c.coins);
        return;
    }
    shop.purchase().Confirm();
    shop.rig.Frame();
    EXPECT_FALSE(shop.rig.Active(kConfirm));
    EXPECT_EQ(shop.rig.store->GetInt(keys::Coins), c.coinsAfter);
    // kEverything covers trucks and levels but not the ads, whose setting must stay 0 for it. An
    // offer item unlocks the same as its full-price counterpart.
    const bool trucks = c.item == kTrucks || c.item == kEverything;
    const bool levels = c.item == kLevels || c.item == kEverything || c.item == kOfferLevels;
    const bool noAds = c.item == kNoAds || c.item == kOfferNoAds;
    EXPECT_EQ(shop.AllTrucks(), trucks);
    EXPECT_EQ(shop.rig.store->GetInt(keys::UnlockLevels, 1), levels ? 12 : 1);
    // Buying no ads stores 1 under this key, although the key's name reads the other way round.
    EXPECT_EQ(shop.rig.store->GetInt(keys::isAdsPlay), noAds ? 1 : 0);
    EXPECT_TRUE(shop.purchase().Owned(c.item));
    // Owned: the button says so and asks nothing any more.
    shop.purchase().Ask(c.item);
    shop.rig.Frame();
    EXPECT_FALSE(shop.rig.Active(kConfirm));
    EXPECT_FALSE(shop.rig.Active(kShort));
    EXPECT_EQ(shop.rig.store->GetInt(keys::Coins), c.coinsAfter);
}

// The balances sit at the edges: 17,999 is one coin short of 18,000, 6,000 pays for the levels
// exactly, and 5,001 leaves 1, which must read "1 coin". The 5,000 of OfferLevels is enough for
// the offer's 4,500 but not for the full 6,000, so charging the wrong item's price would show.
INSTANTIATE_TEST_SUITE_P(Shop, ShopBuy, ::testing::Values(
    BuyCase{"TrucksWithEnough", kTrucks, 20000, false,
            "Buy ALL TRUCKS for 18,000 coins? Your balance after: 2,000 coins.", 2000},
    BuyCase{"TrucksWithTooFew", kTrucks, 17999, true, "ALL TRUCKS costs 18,000 coins and you have 17,999: 1 more to go.", 0},
    BuyCase{"LevelsExactly", kLevels, 6000, false, "Buy ALL LEVELS for 6,000 coins? Your balance after: 0 coins.", 0},
    BuyCase{"LevelsWithNone", kLevels, 0, true, "ALL LEVELS costs 6,000 coins and you have 0: 6,000 more to go.", 0},
    BuyCase{"Everything", kEverything, 30000, false,
            "Buy EVERYTHING for 22,000 coins? Your balance after: 8,000 coins.", 8000},
    BuyCase{"NoAds", kNoAds, 5001, false, "Buy NO ADS for 5,000 coins? Your balance after: 1 coin.", 1},
    BuyCase{"OfferLevels", kOfferLevels, 5000, false,
            "Buy ALL LEVELS (special offer) for 4,500 coins? Your balance after: 500 coins.", 500},
    BuyCase{"OfferNoAdsTooFew", kOfferNoAds, 1000, true,
            "NO ADS (special offer) costs 3,500 coins and you have 1,000: 2,500 more to go.", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShopPurchase, TheTruckBundleCostsOnlyWhatIsStillLockedAndTheButtonsFollow) {
    Shop shop(50000);
    // The 12,000-coin truck owned: 8,500 of the garage's 20,500 is left, 18,000 x 8,500 / 20,500.
    shop.rig.store->SetInt(keys::TruckKey(3), 1);
    shop.rig.Frame();
    // 18,000 x 8,500 / 20,500 is 7,463, and rounding down to a multiple of 50 gives 7,450.
    EXPECT_EQ(shop.purchase().PriceOf(kTrucks), 7450);
    EXPECT_EQ(shop.Caption("Trucks"), "7,450");
    // Half the levels open as well: trucks 8,500 x 11 and levels 6,000 x 6 of 20,500 x 11 + 6,000 x 11.
    shop.rig.store->SetInt(keys::UnlockLevels, 6);
    shop.rig.Frame();
    // Level 1 is open from the start, so 11 levels are for sale, and with 6 open another 6 are
    // locked. 36,000 / 11 is 3,272 in whole numbers, which rounds down to 3,250.
    EXPECT_EQ(shop.purchase().PriceOf(kLevels), 6000 * 6 / 11 / 50 * 50);
    // Both shares are multiplied by 11 to stay in whole numbers: 93,500 + 36,000 = 129,500 locked
    // out of 291,500. That makes 9,773, rounded down to 9,750. The LL is needed because 22,000 x
    // 129,500 is 2,849,000,000, more than an int holds.
    EXPECT_EQ(shop.purchase().PriceOf(kEverything),
              static_cast<int>(22000LL * (8500 * 11 + 6000 * 6) / (20500 * 11 + 6000 * 11) / 50 * 50));
    EXPECT_EQ(shop.Caption("Levels"), CoinPurchase::FormatCoins(shop.purchase().PriceOf(kLevels)));
    // Everything owned: every bundle reads OWNED.
    for (int id = 0; id < 4; ++id) shop.rig.store->SetInt(keys::TruckKey(id), 1);
    shop.rig.store->SetInt(keys::UnlockLevels, 12);
    shop.rig.Frame();
    EXPECT_EQ(shop.Caption("Trucks"), "OWNED");
    EXPECT_EQ(shop.Caption("Levels"), "OWNED");
    EXPECT_EQ(shop.Caption("Everything"), "OWNED");
    // No ads is not part of any bundle, so owning all trucks and levels leaves its price as it
    // was.
    EXPECT_EQ(shop.Caption("NoAds"), "5,000");
}

TEST(ShopPurchase, PricesAtTheEndsOfTheRangeScaleWithoutOverflow) {
    Shop shop(0);
    auto& garage = shop.rig.Get<GarageSelection>("Canvas/Garage");
    for (TruckData& t : garage.TruckInfo) t.TruckPrice = std::numeric_limits<std::int32_t>::max();
    garage.TruckInfo[0].TruckPrice = std::numeric_limits<std::int32_t>::min();  // counts as free
    for (ShopItem& item : shop.purchase().items) item.price = std::numeric_limits<std::int32_t>::max();
    shop.rig.store->SetInt(keys::TruckKey(1), 1);
    shop.rig.store->SetInt(keys::UnlockLevels, 2);
    for (int item = 0; item < 6; ++item) {
        const std::int32_t price = shop.purchase().PriceOf(item);
        // A product that wrapped around in 32 bits could come out negative or zero. With some
        // trucks and levels still locked, each item must keep a price above zero.
        EXPECT_GT(price, 0) << item;
        EXPECT_LE(price, std::numeric_limits<std::int32_t>::max()) << item;
    }
    // Two of the three priced trucks still locked: two thirds of the bundle, to 50 coins.
    EXPECT_EQ(shop.purchase().PriceOf(kTrucks), static_cast<std::int32_t>(2147483647.0 * 2 / 3) / 50 * 50);
    shop.purchase().Ask(kTrucks);
    EXPECT_TRUE(shop.rig.Active(kShort));
}

TEST(ShopPurchase, TheBalanceIsReadAgainWhenTheConfirmationIsAnswered) {
    Shop shop(7000);
    shop.purchase().Ask(kLevels);
    ASSERT_TRUE(shop.rig.Active(kConfirm));
    shop.rig.store->SetInt(keys::Coins, 100);  // spent elsewhere while the question was up
    // The question was asked with 7,000 coins, enough for the 6,000. Confirm has to check the
    // balance again and turn to the refusal, or the purchase would go through with only 100 coins.
    shop.purchase().Confirm();
    shop.rig.Frame();
    EXPECT_EQ(shop.rig.store->GetInt(keys::Coins), 100);
    EXPECT_EQ(shop.rig.store->GetInt(keys::UnlockLevels, 1), 1);
    EXPECT_TRUE(shop.rig.Active(kShort));
    EXPECT_EQ(shop.Say(kShort), "ALL LEVELS costs 6,000 coins and you have 100: 5,900 more to go.");
}

// Every write to a regular file fails, as on a full disk, for the life of the guard.
class DiskFull {
public:
    DiskFull() {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored,
        // it leaves the write to fail with an error the store can handle. This comes before the
        // limit is set, so no write can meet the limit with the default action in place.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit drops to 0. The hard limit stays, so the destructor may raise the
        // soft one again without privileges. The limit holds for the whole process, not just for
        // the store.
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFull() {
        // Undone in reverse order: the limit goes first, while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
};

// A full disk: the purchase holds whole for the run, and reaches the file whole once it has room;
// the file never holds the coins spent without what they bought, or the reverse.
TEST(ShopPurchase, AFullDiskKeepsThePurchaseWholeAndSavesItTogetherLater) {
    Shop shop(30000);
    shop.purchase().Ask(kEverything);
    // Opens a separate store on the rig's data folder, so it sees what is on file and not the
    // values the running shop holds in memory.
    const auto onFile = [&shop](int coins, bool owned) {
        auto file = KeyValueStore::Open(shop.rig.dataDir / "data");
        EXPECT_EQ(file->GetInt(keys::Coins), coins);
        for (int id = 1; id < 4; ++id) EXPECT_EQ(IsTruckOwned(*file, id), owned) << "truck " << id;
        EXPECT_EQ(file->GetInt(keys::UnlockLevels, 1), owned ? 12 : 1);
    };
    {
        DiskFull full;
        shop.purchase().Confirm();
        // With the limit still at 0, a retry must report failure and keep the changes waiting.
        EXPECT_FALSE(shop.rig.store->RetryPending());
    }
    EXPECT_EQ(shop.rig.store->GetInt(keys::Coins), 8000);
    EXPECT_TRUE(shop.AllTrucks());
    EXPECT_EQ(shop.rig.store->GetInt(keys::UnlockLevels, 1), 12);
    EXPECT_GT(shop.rig.store->PendingCount(), 0u);
    // The file still has the state from before the purchase: all 30,000 coins and nothing bought.
    // The running store already says 8,000 and owned, and the successful retry below brings the
    // file level with it.
    onFile(30000, false);
    EXPECT_TRUE(shop.rig.store->RetryPending());
    onFile(8000, true);
}

TEST(ShopPurchase, TheGarageShowsABoughtTruckBundleAtOnce) {
    Shop shop(20000);
    shop.rig.Get<MenuScreen>("Canvas/Garage").Open();
    shop.rig.Frame(2);
    auto& garage = shop.rig.Get<GarageSelection>("Canvas/Garage");
    // Moves on to a truck that is still locked, so the Buy button is up before the bundle is
    // bought. No garage method is called after that, so the change to the Play button must come
    // from the purchase or the next frame.
    garage.NextTruck();
    EXPECT_TRUE(shop.rig.Active("Canvas/Garage/Buy"));
    shop.purchase().Ask(kTrucks);
    shop.purchase().Confirm();
    shop.rig.Frame();
    EXPECT_FALSE(shop.rig.Active("Canvas/Garage/Buy"));
    EXPECT_TRUE(shop.rig.Active("Canvas/Garage/PlayButton"));
    EXPECT_EQ(shop.rig.Get<Text>("Canvas/Garage/Info/PriceRow/Price").text, "Unlocked");
}

TEST(ShopPurchase, CoinsReadWithThousandsSeparators) {
    // The last value is the smallest long long, which has no positive counterpart, so the digits
    // cannot be had by simply negating it. It is written as a subtraction because
    // 9223372036854775808 does not fit the type. For -2,500 the sign must not count as a digit
    // when the commas are placed.
    struct Case {
        long long value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {123456789, "123,456,789"}, {-2500, "-2,500"},
                 {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) EXPECT_EQ(CoinPurchase::FormatCoins(c.value), c.text) << c.value;
    EXPECT_EQ(CoinPurchase::CoinsPhrase(1), "1 coin");
    EXPECT_EQ(CoinPurchase::CoinsPhrase(2), "2 coins");
}

TEST(GarageArrows, EachArrowHidesAtItsEndAndComingBackShowsTheTruckLastPickedInTheHallAndTheGarage) {
    MenuRig rig;
    rig.store->SetInt(keys::Coins, 0);
    ASSERT_TRUE(rig.Load("MainMenu"));
    rig.Get<MenuScreen>("Canvas/Garage").Open();
    rig.Frame(2);
    auto* garage = &rig.Get<GarageSelection>("Canvas/Garage");
    const int n = static_cast<int>(garage->TruckInfo.size());
    ASSERT_GE(n, 3);
    // Walks from the first truck to the last, checking both arrows at each stop. NextTruck is
    // skipped at the end, which leaves the garage on truck n - 1.
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(rig.Active("Canvas/Garage/Prev"), i > 0) << "truck " << i;
        EXPECT_EQ(rig.Active("Canvas/Garage/Next"), i < n - 1) << "truck " << i;
        if (i < n - 1) garage->NextTruck();
    }
    // Truck 2 owned and picked; the menu is left for play and loaded again.
    rig.store->SetInt(keys::TruckKey(2), 1);
    garage->PrevTruck();
    while (garage->index > 2) garage->PrevTruck();
    garage->TruckLockHandler();
    garage->TruckStatus(garage->index);
    garage->OnPlay();
    // The choice is held in a static, not in the garage object, so it outlasts the menu scene that
    // is loaded anew below.
    ASSERT_EQ(GarageSelection::TruckSelected, 2);
    ASSERT_TRUE(rig.Load("MainMenu"));
    // The hall's stand shows it from the start, before the garage is opened.
    for (int i = 0; i < n; ++i) EXPECT_EQ(rig.Active("Stand/Truck" + std::to_string(i)), i == 2) << "stand model " << i;
    rig.Get<MenuScreen>("Canvas/Garage").Open();
    rig.Frame(2);
    // Fetched again because the earlier pointer belongs to the menu scene that the second load
    // replaced.
    garage = &rig.Get<GarageSelection>("Canvas/Garage");
    EXPECT_EQ(garage->index, 2);
    EXPECT_EQ(rig.Get<Text>("Canvas/Garage/Info/Name").text, garage->TruckInfo[2].TruckName);
    for (int i = 0; i < n; ++i) EXPECT_EQ(rig.Active("Stand/Truck" + std::to_string(i)), i == 2) << "model " << i;
    EXPECT_TRUE(rig.Active("Canvas/Garage/Prev"));
    // Truck 2 is the last one when there are just three, and then the Next arrow must be hidden.
    EXPECT_EQ(rig.Active("Canvas/Garage/Next"), n > 3);
}

TEST(OfferOnce, TheSpecialOfferShowsOnTheFirstMenuOfAStartOnly) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    EXPECT_TRUE(rig.Active("Canvas/Offers"));
    for (int visit = 0; visit < 3; ++visit) {
        ASSERT_TRUE(rig.Load("MainMenu"));  // back from play
        EXPECT_FALSE(rig.Active("Canvas/Offers")) << "visit " << visit;
    }
    // The rig and its store stay the same here, so it is this reset that lets the offer show
    // again.
    Selections::ResetToDefaults();  // the next start of the game
    ASSERT_TRUE(rig.Load("MainMenu"));
    EXPECT_TRUE(rig.Active("Canvas/Offers"));
}

TEST(RadioShuffleSwitch, TheSoundPageStoresTheRadiosOrderAndShowsIt) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    rig.Get<MenuScreen>("Canvas/Settings").Open();
    rig.Frame(2);
    const std::string sw = "Canvas/Settings/Panel/Sound/Shuffle/Switch";
    EXPECT_EQ(rig.Get<Text>(sw + "/State").text, "OFF") << "the playlist's order by default";
    EXPECT_FALSE(rig.Active(sw + "/On"));
    rig.Get<SettingSwitch>(sw).Toggle();
    EXPECT_EQ(rig.store->GetInt(keys::RadioShuffle), 1);
    EXPECT_EQ(rig.Get<Text>(sw + "/State").text, "ON");
    rig.Get<SettingSwitch>(sw).Toggle();
    // The default of 7 tells a stored 0 from a missing key: if switching off merely removed the
    // key, this would read 7.
    EXPECT_EQ(rig.store->GetInt(keys::RadioShuffle, 7), 0);
}

}  // namespace
}  // namespace hw
