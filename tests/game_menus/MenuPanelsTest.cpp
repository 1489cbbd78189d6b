// The panels of the real main menu: level locks, the garage, the shop and its fallbacks, the
// settings, the offers, the promotion banner and sharing.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "MenuRig.h"
#include "menus/BannerRandom.h"
#include "menus/GarageSelection.h"
#include "menus/LevelSelection.h"
#include "menus/MenuScreensController.h"
#include "menus/ModeSelection.h"
#include "menus/SettingPannal.h"
#include "menus/SettingSwitch.h"
#include "menus/SocialMedia_Sharing.h"
#include "menus/StoreManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"

namespace hw::menutest {
namespace {

constexpr const char* kLevels = "Canvas/LevelSelection";
constexpr const char* kGarage = "Canvas/Garage";
constexpr const char* kShop = "Canvas/CoinsShop";
constexpr const char* kSettings = "Canvas/Settings/Panel";
constexpr const char* kSound = "Canvas/Settings/Panel/Sound";

void Open(MenuRig& rig, const std::string& panel) {
    rig.Get<MenuScreen>(panel).Open();
    rig.Frame(2);  // the panel's start runs in the next frame
}

// ---- levels

struct LevelState {
    std::vector<bool> open;  // per button: open mark on, lock mark off, clickable
    int marked = -1;         // the button with the "next level" picture
};

// Relies on the order of a button's children: child 1 is the lock, child 2 the open mark. The two
// EXPECTs in the loop tie the clickable state and both marks together, so callers can check open
// alone. If several buttons had the next-level picture, marked would hold the last of them.
LevelState ReadLevels(MenuRig& rig) {
    LevelState s;
    const auto& buttons = rig.Find(std::string(kLevels) + "/Levels").children();
    const SpriteRef next = rig.Get<LevelSelection>(kLevels).UnPlayedImage;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        GameObject& b = *buttons[i];
        const bool clickable = b.GetComponent<Button>()->interactable;
        const bool lockOn = b.children()[1]->activeSelf();
        const bool openOn = b.children()[2]->activeSelf();
        EXPECT_EQ(clickable, openOn) << "button " << i;
        EXPECT_NE(lockOn, openOn) << "button " << i;
        s.open.push_back(openOn);
        if (b.GetComponent<Image>()->sprite == next) s.marked = static_cast<int>(i);
    }
    return s;
}

// The smallest int stands for a key that was never stored, which keeps it apart from the 0 and -7
// that the level cases also try.
constexpr int kAbsent = std::numeric_limits<int>::min();

struct LockCase {
    const char* name;
    int stored;  // kAbsent: never written
    int open;
    int marked;
    int storedAfter;
};
// Test output names the case, not its bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class LevelLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(LevelLockTest, TheFirstUnlockedLevelsAreOpenAndTheHighestIsMarked) {
    const LockCase& c = GetParam();
    MenuRig rig;
    // Stored before the scene loads, so the value is already there whenever the panel reads it.
    if (c.stored != kAbsent) rig.store->SetInt(keys::UnlockLevels, c.stored);
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kLevels);
    const LevelState s = ReadLevels(rig);
    ASSERT_EQ(s.open.size(), 12u);
    // Levels open from the first button on: a stored 5 opens buttons 0 to 4 and marks button 4.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s.open[static_cast<std::size_t>(i)], i < c.open) << "button " << i;
    EXPECT_EQ(s.marked, c.marked);
    EXPECT_EQ(rig.store->GetInt(keys::UnlockLevels), c.storedAfter);
}

// A missing key and a 0 both become 1. A 40 opens all twelve but marks none, since its highest
// level would be button 39, and the 40 stays stored. A negative number opens nothing and is not
// corrected.
INSTANTIATE_TEST_SUITE_P(Levels, LevelLockTest, ::testing::Values(
    LockCase{"FreshInstall", kAbsent, 1, 0, 1},
    LockCase{"StoredZero", 0, 1, 0, 1},
    LockCase{"Five", 5, 5, 4, 5},
    LockCase{"All", 12, 12, 11, 12},
    LockCase{"MoreThanThereAre", 40, 12, -1, 40},
    LockCase{"Negative", -7, 0, -1, -7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Levels, UnlockingAllOpensEveryButtonAndTheMarkStays) {
    MenuRig rig;
    rig.store->SetInt(keys::UnlockLevels, 3);
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kLevels);
    rig.Get<LevelSelection>(kLevels).UnlockAllLevels();
    const LevelState s = ReadLevels(rig);
    EXPECT_EQ(std::count(s.open.begin(), s.open.end(), true), 12);
    // The stored 3 marked button 2 when the panel opened. Unlocking all writes 12 without moving
    // the mark to button 11.
    EXPECT_EQ(s.marked, 2);
    EXPECT_EQ(rig.store->GetInt(keys::UnlockLevels), 12);
}

TEST(Levels, ALevelButtonRecordsTheChoiceAndLoadsThePlaySceneAfterOneAndAHalfRealSeconds) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kLevels);
    Time::SetTimeScale(0.0f);  // the waits are in real time
    // The argument counts buttons from 0: LevelSelectedNo keeps the 3, while the stored level
    // number is one higher, 4.
    rig.Get<LevelSelection>(kLevels).onPlay(3);
    EXPECT_EQ(rig.Events().back(), "LevelSelected3");
    EXPECT_EQ(rig.store->GetInt(keys::LevelNo), 4);
    EXPECT_EQ(LevelSelection::LevelSelectedNo, 3);
    EXPECT_TRUE(rig.Active("Canvas/Loading"));
    // The wait is cut two steps short of its 1.5 seconds and then completed, which pins the load
    // to that moment from both sides.
    rig.RunReal(1.5 - 2 * kDt);
    EXPECT_FALSE(rig.world->SceneLoadPending());
    rig.RunReal(2 * kDt);
    EXPECT_TRUE(rig.world->SceneLoadPending());
}

TEST(Modes, FreeModeLoadsThePlaySceneAndOtherModesOnlyRecordTheChoice) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, "Canvas/ModeSelection");
    auto& modes = rig.Get<ModeSelection>("Canvas/ModeSelection");
    // Counted first so that the check after mode 2 can show that no event was added.
    const std::size_t events = rig.Events().size();
    modes.OnMode(2);
    EXPECT_EQ(ModeSelection::ModeSelected, 2);
    EXPECT_EQ(rig.Events().size(), events);
    EXPECT_FALSE(rig.Active("Canvas/Loading"));
    // Twice the 1.5 seconds that free mode waits, so a load started by mode 2 would have shown by
    // now.
    rig.RunReal(3.0);
    EXPECT_FALSE(rig.world->SceneLoadPending());

    modes.OnMode(0);
    EXPECT_EQ(ModeSelection::ModeSelected, 0);
    EXPECT_EQ(rig.Events().back(), "FreeMode");
    EXPECT_TRUE(rig.Active("Canvas/Loading"));
    rig.RunReal(1.5 - 2 * kDt);
    EXPECT_FALSE(rig.world->SceneLoadPending());
    rig.RunReal(2 * kDt);
    EXPECT_TRUE(rig.world->SceneLoadPending());
}

// ---- garage

struct GarageView {
    std::string name, price;
    bool badge, buy, play;
    float bars[4];
    int model;  // the one model shown on the stand, -1 for none or several
};

GarageView ReadGarage(MenuRig& rig) {
    const auto& g = rig.Get<GarageSelection>(kGarage);
    GarageView v{};
    v.name = g.TruckNameText->text;
    v.price = g.TruckPriceText->text;
    v.badge = g.LockerImage->gameObject().activeSelf();
    v.buy = g.BuyButton->activeSelf();
    v.play = g.PlayButton->activeSelf();
    v.bars[0] = g.TopSpeedImage->fillAmount();
    v.bars[1] = g.HandlingImage->fillAmount();
    v.bars[2] = g.BreakImage->fillAmount();
    v.bars[3] = g.nitroImage->fillAmount();
    v.model = -1;
    int shown = 0;
    for (std::size_t i = 0; i < g.TruckInfo.size(); ++i)
        if (g.TruckInfo[i].TruckModel->activeSelf()) v.model = static_cast<int>(i), ++shown;
    // The loop leaves the last model shown in v.model. With models 1 and 2 both on, it would hold
    // 2 while shown is 2, and this line turns that into -1.
    if (shown != 1) v.model = -1;
    return v;
}

TEST(Garage, AFreshInstallOwnsTheFirstTruckOnlyAndShowsEachTrucksRecord) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kGarage);
    auto& g = rig.Get<GarageSelection>(kGarage);
    ASSERT_EQ(g.TruckInfo.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(g.TruckInfo[i].TruckID, static_cast<int>(i)) << "the play scene's order";
    // Nothing was stored beforehand, so opening the garage is what gives the player this truck.
    EXPECT_EQ(rig.store->GetInt(keys::TruckKey(0)), 1);
    // Walks the list with NextTruck, comparing what is on show with the record at the same
    // position. The step is left out at position 3, the last.
    for (int i = 0; i < 4; ++i) {
        const TruckData& t = g.TruckInfo[static_cast<std::size_t>(i)];
        const GarageView v = ReadGarage(rig);
        EXPECT_EQ(v.name, t.TruckName);
        EXPECT_EQ(v.price, i == 0 ? "Unlocked" : std::to_string(t.TruckPrice));
        EXPECT_EQ(v.badge, i != 0);
        EXPECT_EQ(v.buy, i != 0);
        EXPECT_EQ(v.play, i == 0);
        EXPECT_FLOAT_EQ(v.bars[0], t.TopSpeedValue);
        EXPECT_FLOAT_EQ(v.bars[3], t.NitroValue);
        EXPECT_EQ(v.model, i);
        EXPECT_EQ(g.LockerImage->sprite, i == 0 ? g.UnLocked : g.Locked);
        if (i < 3) g.NextTruck();
    }
}

struct BuyCase {
    const char* name;
    int coins;
    bool bought;
    int coinsAfter;
    const char* refusal;  // what the refusal says (none when bought)
};
// Test output names the case, not its bytes.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class BuyTest : public ::testing::TestWithParam<BuyCase> {};

// The garage's BUY: a balance of the price or more buys, coins and truck together; too few
// coins says how many more are needed and offers the ways to earn them, and nothing changes.
TEST_P(BuyTest, BuyingNeedsThePriceElseTheRefusalSaysHowManyMore) {
    const BuyCase& c = GetParam();
    MenuRig rig;
    rig.store->SetInt(keys::Coins, c.coins);
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kGarage);
    auto& g = rig.Get<GarageSelection>(kGarage);
    g.NextTruck();
    // The refusal texts and balances in the table are worked out for a price of 2500, so another
    // price ends the test here.
    ASSERT_EQ(g.TruckInfo[1].TruckPrice, 2500);
    // Taken after NextTruck, since browsing clicks too and the count must cover the purchase
    // alone.
    const int clicks = rig.Clicks();
    g.BuyTruck();
    rig.Frame();
    EXPECT_EQ(rig.Clicks() - clicks, 1) << "one click, none more for the refusal";
    EXPECT_EQ(rig.store->GetInt(keys::Coins), c.coinsAfter);
    EXPECT_EQ(IsTruckOwned(*rig.store, 1), c.bought);
    EXPECT_FALSE(rig.Active(kShop)) << "the garage stays; the refusal offers the shop";
    EXPECT_TRUE(rig.Active(kGarage));
    // Short is the refusal card: it shows when the purchase failed and stays hidden when it went
    // through.
    EXPECT_EQ(rig.Active("Canvas/Purchase/Short"), !c.bought);
    if (c.bought) {
        const GarageView v = ReadGarage(rig);
        EXPECT_EQ(v.price, "Unlocked");
        EXPECT_TRUE(v.play);
        EXPECT_FALSE(v.buy);
        EXPECT_FALSE(v.badge);
    } else {
        EXPECT_EQ(rig.Get<Text>("Canvas/Purchase/Short/Card/Text").text, c.refusal);
        EXPECT_TRUE(rig.Active("Canvas/Purchase/Short/Card/Shop"));
        EXPECT_TRUE(rig.Active("Canvas/Purchase/Short/Card/Drive"));
    }
}

// The shortfall is the price less the balance: 2500 - 999 = 1501. A balance equal to the price
// buys and leaves 0. The sentences group thousands with commas, unlike the garage's price text,
// which is the plain number.
INSTANTIATE_TEST_SUITE_P(Garage, BuyTest, ::testing::Values(
    BuyCase{"Short", 999, false, 999, "Fuel Tanker costs 2,500 coins and you have 999: 1,501 more to go."},
    BuyCase{"OneShort", 2499, false, 2499, "Fuel Tanker costs 2,500 coins and you have 2,499: 1 more to go."},
    BuyCase{"Broke", 0, false, 0, "Fuel Tanker costs 2,500 coins and you have 0: 2,500 more to go."},
    BuyCase{"EqualIsEnough", 2500, true, 0, ""},
    BuyCase{"Plenty", 5000, true, 2500, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Garage, BrowsingStopsAtBothEndsAndPlayPicksThePosition) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kGarage);
    auto& g = rig.Get<GarageSelection>(kGarage);
    int clicks = rig.Clicks();
    g.PrevTruck();
    EXPECT_EQ(g.index, 0);
    EXPECT_EQ(ReadGarage(rig).model, 0);
    // The press is counted as a click even though nothing comes before the first truck and the
    // position stays at 0.
    EXPECT_EQ(rig.Clicks() - clicks, 1);
    // Five steps from 0 would reach 5; the position must stop at 3.
    for (int k = 0; k < 5; ++k) g.NextTruck();
    EXPECT_EQ(g.index, 3);
    EXPECT_EQ(ReadGarage(rig).model, 3);
    EXPECT_EQ(ReadGarage(rig).name, g.TruckInfo[3].TruckName);
    // One step back from 3 gives position 2, and OnPlay hands that position over in the static
    // TruckSelected.
    g.PrevTruck();
    g.OnPlay();
    EXPECT_EQ(GarageSelection::TruckSelected, 2);
}

TEST(Garage, OwnershipFollowsTheIdAndOnlyTheValueOne) {
    MenuRig rig;
    rig.store->SetInt(keys::TruckKey(1), 2);  // not 1: locked
    rig.store->SetInt(keys::TruckKey(7), 1);
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kGarage);
    auto& g = rig.Get<GarageSelection>(kGarage);
    g.TruckInfo[2].TruckID = 7;  // a truck whose id is not its position
    // The locks have to be worked out again after the id was changed. The truck at position 2 then
    // goes by the key of id 7, which holds 1, and opens, while the 2 stored for id 1 keeps that
    // truck locked.
    g.TruckLockHandler();
    EXPECT_TRUE(g.TruckInfo[1].TruckLock);
    EXPECT_FALSE(g.TruckInfo[2].TruckLock);
    EXPECT_TRUE(g.TruckInfo[3].TruckLock);
}

TEST(Garage, PositionsOutsideTheListAreNeverRead) {
    MenuRig rig;
    // Enough to pay for the 2500-coin truck many times over, so a purchase through a bad position
    // would show in the balance.
    rig.store->SetInt(keys::Coins, 100000);
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kGarage);
    auto& g = rig.Get<GarageSelection>(kGarage);
    const GarageView before = ReadGarage(rig);
    // Just below the list, just past its four entries, and far outside. The index is set directly
    // because browsing stops at both ends.
    for (int bad : {-1, 4, 1 << 30}) {
        g.index = bad;
        g.TruckStatus(bad);
        g.NextTruck();
        g.PrevTruck();
        g.BuyTruck();
        g.OnPlay();
        EXPECT_EQ(GarageSelection::TruckSelected, 0) << bad;
    }
    EXPECT_EQ(rig.store->GetInt(keys::Coins), 100000) << "nothing bought";
    EXPECT_EQ(ReadGarage(rig).name, before.name);

    // An empty list: the panel starts and browses without showing anything.
    MenuRig empty;
    ASSERT_TRUE(empty.Load("MainMenu"));
    auto& e = empty.Get<GarageSelection>(kGarage);
    // Cleared before the panel is opened, so that its start already meets the empty list.
    e.TruckInfo.clear();
    Open(empty, kGarage);
    e.NextTruck();
    e.BuyTruck();
    e.UnlockAlltrucks();
    e.OnPlay();
    // With no trucks in the list, the first truck that a fresh install normally receives must not
    // be written either.
    EXPECT_FALSE(empty.store->HasKey(keys::TruckKey(0)));
    EXPECT_EQ(GarageSelection::TruckSelected, 0);
}

// ---- shop

struct FallbackCase {
    const char* name;
    const char* shownFirst;  // a panel shown before the operation, or ""
    // The shop operation as a pointer to member, so one test body runs the level, truck and
    // whole-game unlocks.
    void (StoreManager::*op)();
    bool levelsAll, trucksAll;
};
// Test output names the case, not its bytes.
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class ShopFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(ShopFallbackTest, UnlocksGoThroughTheLivePanelOrWriteTheKeys) {
    const FallbackCase& c = GetParam();
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    if (*c.shownFirst) Open(rig, c.shownFirst);
    // The shop opens after the panel named first, so that panel has already started when the
    // unlock runs; with an empty name the test opens neither levels nor garage beforehand.
    Open(rig, kShop);
    (rig.Get<StoreManager>(kShop).*c.op)();
    EXPECT_EQ(rig.store->GetInt(keys::UnlockLevels) == 12, c.levelsAll);
    // Opening the garage grants truck 0 by itself, so that truck is also expected as owned when
    // the garage was shown first.
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(IsTruckOwned(*rig.store, id), c.trucksAll || (id == 0 && std::string(c.shownFirst) == kGarage)) << id;
    if (std::string(c.shownFirst) == kLevels && c.levelsAll) {
        const LevelState s = ReadLevels(rig);
        EXPECT_EQ(std::count(s.open.begin(), s.open.end(), true), 12) << "the live panel changed at once";
    }
    // Moves to truck 1 without opening the garage again. Its price must read Unlocked, so the
    // unlock has to have reached the panel that was already running.
    if (std::string(c.shownFirst) == kGarage && c.trucksAll) {
        auto& g = rig.Get<GarageSelection>(kGarage);
        g.NextTruck();
        EXPECT_EQ(ReadGarage(rig).price, "Unlocked");
    }
    // A panel shown only now reads what the fallback wrote.
    if (!*c.shownFirst && c.levelsAll) {
        Open(rig, kLevels);
        const LevelState s = ReadLevels(rig);
        EXPECT_EQ(std::count(s.open.begin(), s.open.end(), true), 12);
    }
}

// Each operation runs without and with a panel shown, and both ways must leave the same stored
// result: 12 in the level key, all four trucks owned, or both.
INSTANTIATE_TEST_SUITE_P(Shop, ShopFallbackTest, ::testing::Values(
    FallbackCase{"LevelsWithoutPanel", "", &StoreManager::UnlockAllLevels, true, false},
    FallbackCase{"LevelsWithPanel", kLevels, &StoreManager::UnlockAllLevels, true, false},
    FallbackCase{"TrucksWithoutGarage", "", &StoreManager::UnlockAlltrucks, false, true},
    FallbackCase{"TrucksWithGarage", kGarage, &StoreManager::UnlockAlltrucks, false, true},
    FallbackCase{"WholeGameWithoutPanels", "", &StoreManager::UnlockAllGame, true, true},
    FallbackCase{"WholeGameWithGarage", kGarage, &StoreManager::UnlockAllGame, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shop, TheBalanceShowsRewardsOnTheNextFrame) {
    MenuRig rig;
    rig.store->SetInt(keys::Coins, 1000);
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, kShop);
    EXPECT_EQ(rig.Get<Text>(std::string(kShop) + "/Balance/Value").text, "1000");
    rig.Get<StoreManager>(kShop).WatchvideoReward(500);
    // The texts are read after one frame; those of the shop and the top bar must both agree with
    // the store.
    rig.Frame();
    EXPECT_EQ(rig.store->GetInt(keys::Coins), 1500);
    EXPECT_EQ(rig.Get<Text>(std::string(kShop) + "/Balance/Value").text, "1500");
    EXPECT_EQ(rig.Get<Text>("Canvas/TopBar/Coins/Value").text, "1500");
}

TEST(Shop, AdsOffAnalyticsAndLeaving) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    auto& shop = rig.Get<StoreManager>(kShop);
    shop.RemoveAds();
    EXPECT_EQ(rig.store->GetInt(keys::isAdsPlay), 1);
    shop.PushAnalytics("ShopUnlockLevels");
    EXPECT_EQ(rig.Events().back(), "ShopUnlockLevels");
    // Checked before the call as well, so that the later true is the work of OnExitYes.
    EXPECT_FALSE(App::QuitRequested());
    shop.OnExitYes();
    EXPECT_EQ(rig.Events().back(), "ExitGame");
    EXPECT_TRUE(App::QuitRequested());
}

// ---- settings

TEST(Settings, AFreshInstallShowsSevenTenthsAndTheButtonScheme) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, "Canvas/Settings");
    auto& s = rig.Get<SettingPannal>(kSettings);
    EXPECT_FLOAT_EQ(s.Volumeslider->value(), 0.7f);
    EXPECT_FLOAT_EQ(s.Sfx_Slider->value(), 0.7f);
    // Opening the page must already put the mixers at the default volume: 20 x 0.7 - 20 = -6.
    EXPECT_EQ(rig.Decibels("BG"), -6.0f);
    EXPECT_EQ(rig.Decibels("SFX"), -6.0f);
    // Child 0 of a control button is its mark, and just the button of scheme 0 may have it on.
    for (std::size_t k = 0; k < s.controlButton.size(); ++k) EXPECT_EQ(s.controlButton[k]->children()[0]->activeSelf(), k == 0);
    EXPECT_EQ(s.controlButton.size(), 4u);
}

struct SliderCase {
    const char* name;
    const char* slider;  // "Music" or "Effects"
    float value;
    const char* key;
    const char* mixer;
    float decibels;
};
// Test output names the case, not its bytes.
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

class SettingsSliderTest : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SettingsSliderTest, EveryMoveIsStoredAndSetsTheMixer) {
    const SliderCase& c = GetParam();
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, "Canvas/Settings");
    rig.Get<Slider>(std::string(kSound) + "/" + c.slider + "/Slider").SetValue(c.value);
    // The fallback of -1 matches no slider value in the table, so a key that was never written
    // cannot pass.
    EXPECT_FLOAT_EQ(rig.store->GetFloat(c.key, -1), c.value);
    EXPECT_EQ(rig.Decibels(c.mixer), c.decibels);
    // Shown again later: the slider reads the stored value back.
    rig.Get<MenuScreen>("Canvas/MainMenu").Open();
    // Leaves the settings for a frame, so that the Open below is a new showing and not a call on a
    // page still in view.
    rig.Frame();
    Open(rig, "Canvas/Settings");
    EXPECT_FLOAT_EQ(rig.Get<Slider>(std::string(kSound) + "/" + c.slider + "/Slider").value(), c.value);
}

// The levels follow 20 x value - 20 in whole decibels: 0.5 gives -10 and 0.05 gives -19, while
// 0.01 works out at -19.8 and is expected as -20. Zero stands apart from this line: it must give
// -100, not -20.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsSliderTest, ::testing::Values(
    SliderCase{"MusicSilent", "Music", 0.0f, "Volume", "BG", -100.0f},
    SliderCase{"MusicFull", "Music", 1.0f, "Volume", "BG", 0.0f},
    SliderCase{"MusicHalf", "Music", 0.5f, "Volume", "BG", -10.0f},
    SliderCase{"EffectsTwentieth", "Effects", 0.05f, "SFX", "SFX", -19.0f},
    SliderCase{"EffectsHundredth", "Effects", 0.01f, "SFX", "SFX", -20.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Each mixer follows its own slider when the settings open: stored music and effect volumes
// that differ, in both orders, never cross over.
TEST(Settings, OpeningSetsEachMixerFromItsOwnStoredVolume) {
    struct Case {
        float music, effects;
        float musicDb, effectsDb;
    };
    for (const Case c : {Case{0.5f, 1.0f, -10.0f, 0.0f}, Case{1.0f, 0.05f, 0.0f, -19.0f}, Case{0.0f, 0.5f, -100.0f, -10.0f}}) {
        SCOPED_TRACE(std::to_string(c.music) + " / " + std::to_string(c.effects));
        MenuRig rig;
        // No slider is moved in this test, so the mixer levels must come from opening the panel
        // with these stored values.
        rig.store->SetFloat("Volume", c.music);
        rig.store->SetFloat("SFX", c.effects);
        ASSERT_TRUE(rig.Load("MainMenu"));
        Open(rig, "Canvas/Settings");
        EXPECT_EQ(rig.Decibels("BG"), c.musicDb);
        EXPECT_EQ(rig.Decibels("SFX"), c.effectsDb);
        EXPECT_FLOAT_EQ(rig.Get<Slider>(std::string(kSound) + "/Music/Slider").value(), c.music);
        EXPECT_FLOAT_EQ(rig.Get<Slider>(std::string(kSound) + "/Effects/Slider").value(), c.effects);
    }
}

TEST(Settings, SchemesAreMarkedAndStoredAndNumbersWithoutAButtonAreRefused) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, "Canvas/Settings");
    auto& s = rig.Get<SettingPannal>(kSettings);
    const int clicks = rig.Clicks();
    s.SetupControlButton(2);
    EXPECT_EQ(rig.store->GetInt(keys::Controls), 2);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(s.controlButton[k]->children()[0]->activeSelf(), k == 2);
    EXPECT_EQ(rig.Clicks(), clicks) << "no play-scene controller in the menu: stored without a click";
    // 4 is the first number past the four buttons. After a refusal both the stored scheme and the
    // mark stay at 2.
    for (int bad : {-1, 4, 99}) {
        s.SetupControlButton(bad);
        EXPECT_EQ(rig.store->GetInt(keys::Controls), 2) << bad;
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(s.controlButton[k]->children()[0]->activeSelf(), k == 2) << bad;
    }
    // A name that belongs to neither slider must not be taken as a key to store under.
    s.SoundControl("Loudness");
    EXPECT_FALSE(rig.store->HasKey("Loudness"));

    // A damaged stored scheme shows the default one when the panel opens.
    rig.store->SetInt(keys::Controls, 9);
    // The stored scheme is looked at when the panel opens, so the page has to be left and opened
    // again to meet the 9.
    rig.Get<MenuScreen>("Canvas/MainMenu").Open();
    Open(rig, "Canvas/Settings");
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(s.controlButton[k]->children()[0]->activeSelf(), k == 0);
    // The damaged 9 is replaced in the store too, not just passed over on the page.
    EXPECT_EQ(rig.store->GetInt(keys::Controls), 0);
}

TEST(Settings, TheCloseControlIsTheBackButtonInTheMenu) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, "Canvas/Settings");
    ASSERT_TRUE(rig.Active("Canvas/Settings"));
    rig.Get<SettingPannal>(kSettings).Close();
    rig.Frame();
    EXPECT_TRUE(rig.Active("Canvas/MainMenu"));
    EXPECT_FALSE(rig.Active("Canvas/Settings"));
    // The panel inside the menu screen stays on, ready for the next visit.
    EXPECT_TRUE(rig.Find(kSettings).activeSelf());
}

struct SwitchCase {
    const char* row;  // under the aids page
    const char* key;
    int stored;       // kAbsent: never written
    bool on;          // what the switch shows, as the game reads the key
};
// Test output names the case, not its bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.row; }

class SettingSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SettingSwitchTest, ShowsTheGamesReadingAndAPressStoresTheOtherState) {
    const SwitchCase& c = GetParam();
    MenuRig rig;
    if (c.stored != kAbsent) rig.store->SetInt(c.key, c.stored);
    ASSERT_TRUE(rig.Load("MainMenu"));
    Open(rig, "Canvas/Settings");
    // The pages are switched by hand, sound off and aids on, so that the switches under the aids
    // page are active when they are read and pressed.
    rig.Find(std::string(kSettings) + "/Sound").SetActive(false);
    rig.Find(std::string(kSettings) + "/Aids").SetActive(true);
    const std::string at = std::string(kSettings) + "/Aids/" + c.row + "/Switch";
    auto& sw = rig.Get<SettingSwitch>(at);
    EXPECT_EQ(sw.key, c.key);
    EXPECT_EQ(rig.Active(at + "/On"), c.on);
    EXPECT_EQ(rig.Get<Text>(at + "/State").text, c.on ? "ON" : "OFF");
    const int clicks = rig.Clicks();
    sw.Toggle();
    EXPECT_EQ(rig.Clicks(), clicks + 1);
    // A press stores a plain 0 or 1 whatever was there: a 2 read as on becomes 0, a 2 read as off
    // becomes 1.
    EXPECT_EQ(rig.store->GetInt(c.key, -1), c.on ? 0 : 1);
    EXPECT_EQ(rig.Active(at + "/On"), !c.on);
    EXPECT_EQ(SettingSwitch::IsOn(*rig.store, c.key, sw.defaultOn), !c.on);
}

// Which values mean on depends on the switch. The missed-gate help is on when absent and off at 0;
// the reversing aid is on at 2 and off at 0; the shape cues are on at 1 and off when absent or 2.
// The index goes into the test name because rows repeat and gtest needs unique names.
INSTANTIATE_TEST_SUITE_P(Settings, SettingSwitchTest, ::testing::Values(
    SwitchCase{"MissedGate", "MissedGateHelp", kAbsent, true},
    SwitchCase{"MissedGate", "MissedGateHelp", 0, false},
    SwitchCase{"Reversing", "ReversingAid", 2, true},
    SwitchCase{"Reversing", "ReversingAid", 0, false},
    SwitchCase{"ShapeCues", "GateShapeCues", kAbsent, false},
    SwitchCase{"ShapeCues", "GateShapeCues", 1, true},
    SwitchCase{"ShapeCues", "GateShapeCues", 2, false}),
    [](const auto& info) { return std::string(info.param.row) + std::to_string(info.index); });

// ---- offers, banner, sharing

TEST(Offers, EachEnablingShowsOneOfThePanelsWithAnEvenChance) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    auto& offers = rig.Get<OfferPannels>("Canvas/Offers");
    const std::size_t n = offers._offerPannel.size();
    std::vector<int> counts(n, 0);
    const int draws = 3000;
    for (int k = 0; k < draws; ++k) {
        // Clears what the previous draw left on, so the count below sees this enabling alone.
        for (const Ref<GameObject>& p : offers._offerPannel) p->SetActive(false);
        offers.gameObject().SetActive(false);
        // Going from off to on is what triggers a draw, so the loop gets its 3000 draws without
        // loading the scene again.
        offers.gameObject().SetActive(true);
        int on = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (offers._offerPannel[i]->activeSelf()) ++counts[i], ++on;
        ASSERT_EQ(on, 1);
        // lastPick must agree with the position of the panel that is really on, found here by a
        // separate search.
        ASSERT_EQ(offers.lastPick(), std::distance(offers._offerPannel.begin(),
                                                   std::find_if(offers._offerPannel.begin(), offers._offerPannel.end(),
                                                                [](const Ref<GameObject>& p) { return p->activeSelf(); })));
    }
    // With 3000 draws the standard deviation of a share is about 0.009 at most, so 0.04 leaves
    // more than four deviations for chance.
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(counts[i] / double(draws), 1.0 / n, 0.04) << i;

    // An empty list shows nothing.
    offers._offerPannel.clear();
    offers.gameObject().SetActive(false);
    offers.gameObject().SetActive(true);
    // The pick left by the draws above must be overwritten, not kept.
    EXPECT_EQ(offers.lastPick(), -1);
}

TEST(Banner, ChangesEveryThreeRealSecondsAndOpensThePageOfTheTitleOnShow) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    const std::string path = "Canvas/MainMenu/Banner/Picture";
    auto& banner = rig.Get<BannerRandom>(path);
    ASSERT_GE(banner.Ads.size(), 3u);
    // The timed changes depend on this flag; the test turns it off later to hold the picture.
    ASSERT_TRUE(banner.randFlag);
    Time::SetTimeScale(0.0f);
    std::map<int, int> seen;
    int changes = 0;
    for (int k = 0; k < 300; ++k) {
        const int before = banner.shown();
        // One pass covers one change interval, in real time because the time scale is 0.
        rig.RunReal(3.0);
        if (banner.shown() != before) ++changes;
        ++seen[banner.shown()];
        // Picture and caption must come from the same entry, the one shown() names.
        EXPECT_EQ(rig.Get<Image>(path).sprite, banner.Ads[static_cast<std::size_t>(banner.shown())].NativeAD);
        EXPECT_EQ(rig.Get<Text>("Canvas/MainMenu/Banner/Caption").text,
                  banner.Ads[static_cast<std::size_t>(banner.shown())].ADTitle);
    }
    EXPECT_EQ(seen.size(), banner.Ads.size()) << "every title comes up";
    // Three titles drawn evenly would change in about 200 of the 300 passes, so 150 leaves room
    // for chance.
    EXPECT_GT(changes, 150) << "a new draw every 3 s (it may repeat the picture)";
    banner.RateLinks();
    ASSERT_FALSE(rig.services->urls.Requests().empty());
    EXPECT_EQ(rig.services->urls.Requests().back().url,
              std::string(BannerRandom::kStorePage) + banner.Ads[static_cast<std::size_t>(banner.shown())].ADPackageName);

    // Held still: the picture drawn when it was shown stays.
    banner.randFlag = false;
    // Showing the banner may draw another picture even with the flag off, so held is read after
    // this and not before.
    banner.gameObject().SetActive(false);
    banner.gameObject().SetActive(true);
    const int held = banner.shown();
    // Long enough for three changes at the usual 3 seconds.
    rig.RunReal(10.0);
    EXPECT_EQ(banner.shown(), held);

    // No promotions: nothing shown, nothing opened.
    const std::size_t opened = rig.services->urls.Requests().size();
    banner.Ads.clear();
    banner.gameObject().SetActive(false);
    banner.gameObject().SetActive(true);
    banner.RateLinks();
    // With the list empty RateLinks has no title to open a page for, so the count of requests
    // stays the same.
    EXPECT_EQ(rig.services->urls.Requests().size(), opened);
}

TEST(Sharing, OffersThePlainTextLinkWithItsSubject) {
    MenuRig rig;
    ASSERT_TRUE(rig.Load("MainMenu"));
    auto& share = rig.Get<SocialMedia_Sharing>("Canvas/MainMenu");
    share.ShareOnAllAppsInstalled();
    const auto& started = rig.services->currentActivity.StartedIntents();
    // started[0] is read next, so the test stops here unless exactly one intent was started.
    ASSERT_EQ(started.size(), 1u);
    const JavaIntent& intent = started[0].intent;
    EXPECT_EQ(intent.Action(), "android.intent.action.SEND");
    EXPECT_EQ(intent.Type(), "text/plain");
    ASSERT_NE(intent.Extra("android.intent.extra.SUBJECT"), nullptr);
    EXPECT_EQ(*intent.Extra("android.intent.extra.SUBJECT"), share._name);
    EXPECT_EQ(*intent.Extra("android.intent.extra.TEXT"), share.AppstoreLink);
    // Sharing also leaves the link on the clipboard, beside the intent it starts.
    EXPECT_EQ(rig.services->currentActivity.ClipboardText(), share.AppstoreLink);
}

}  // namespace
}  // namespace hw::menutest
