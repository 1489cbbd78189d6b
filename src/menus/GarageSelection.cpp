/*
 * Runs the truck stand of the garage: which truck is on show, whether it is owned, and what buying
 * or picking it does. Ownership flows one way: it is written to the key-value store,
 * TruckLockHandler copies it into the TruckLock flag of each record, and TruckStatus draws the
 * panel from the record. Code that changes ownership has to keep that order, or the panel shows
 * the old lock. The methods share index as the position on show; models are switched apart from
 * the panel, by ShowModel, so a move to another truck needs both.
 */
#include "menus/GarageSelection.h"

#include <algorithm>
#include <limits>

#include "menus/CoinPurchase.h"
#include "menus/MenuScreensController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {
namespace {

// A bar that is unset or whose object is gone is skipped, so the rest of the panel is still drawn.
void SetFill(const Ref<Image>& bar, float value) {
    if (Image* image = bar.Get()) image->SetFillAmount(value);
}

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void TruckData::Describe(TypeBuilder<TruckData>& t) {
    t.Field("TruckLock", &TruckData::TruckLock);
    t.Field("TruckID", &TruckData::TruckID);
    t.Field("TruckName", &TruckData::TruckName);
    t.Field("TruckPrice", &TruckData::TruckPrice);
    t.Field("TruckModel", &TruckData::TruckModel);
    t.Field("TopSpeedValue", &TruckData::TopSpeedValue);
    t.Field("HandlingValue", &TruckData::HandlingValue);
    t.Field("BreakValue", &TruckData::BreakValue);
    t.Field("NitroValue", &TruckData::NitroValue);
}

void GarageSelection::Describe(TypeBuilder<GarageSelection>& t) {
    t.Field("TruckNameText", &GarageSelection::TruckNameText);
    t.Field("TruckPriceText", &GarageSelection::TruckPriceText);
    t.Field("LockerImage", &GarageSelection::LockerImage);
    t.Field("TopSpeedImage", &GarageSelection::TopSpeedImage);
    t.Field("HandlingImage", &GarageSelection::HandlingImage);
    t.Field("BreakImage", &GarageSelection::BreakImage);
    t.Field("nitroImage", &GarageSelection::nitroImage);
    t.Field("Locked", &GarageSelection::Locked);
    t.Field("UnLocked", &GarageSelection::UnLocked);
    t.Field("PlayButton", &GarageSelection::PlayButton);
    t.Field("BuyButton", &GarageSelection::BuyButton);
    t.Field("NextButton", &GarageSelection::NextButton);
    t.Field("PrevButton", &GarageSelection::PrevButton);
    t.Field("purchase", &GarageSelection::purchase);
    t.Field("TruckInfo", &GarageSelection::TruckInfo);
    t.Field("index", &GarageSelection::index);
    t.Method("NextTruck", &GarageSelection::NextTruck);
    t.Method("PrevTruck", &GarageSelection::PrevTruck);
    t.Method("BuyTruck", &GarageSelection::BuyTruck);
    t.Method("OnPlay", &GarageSelection::OnPlay);
    t.Method("UnlockAlltrucks", &GarageSelection::UnlockAlltrucks);
    t.Method("TruckLockHandler", &GarageSelection::TruckLockHandler);
}

void GarageSelection::OnCreate() { _Instance = this; }

void GarageSelection::OnStart() {
    Time::SetTimeScale(1.0f);
    index = 0;
    if (TruckInfo.empty()) {
        Log::Warning("garage: the truck list is empty; nothing to show");
        return;
    }
    // The first truck is made owned before the locks are read; the other way round, a new player
    // would find it locked on this visit.
    KeyValueStore::Current().SetInt(keys::TruckKey(TruckInfo.front().TruckID), 1);
    TruckLockHandler();
    // Back in the garage, the truck last picked is on the stand (the scene shows the first).
    if (Valid(TruckSelected) && TruckSelected != 0) {
        // With a pick of 2 held from an earlier visit, model 0 is hidden, model 2 shown and index
        // becomes 2. A pick outside the list leaves the first truck on show.
        ShowModel(0, false);
        index = TruckSelected;
        ShowModel(index, true);
    }
    TruckStatus(index);
}

// The pointer leads into TruckInfo itself, so it must not be kept across a change to the list's
// size.
const TruckData* GarageSelection::Shown() const { return Valid(index) ? &TruckInfo[static_cast<std::size_t>(index)] : nullptr; }

void GarageSelection::ShowModel(int i, bool show) {
    if (Valid(i)) SetShown(TruckInfo[static_cast<std::size_t>(i)].TruckModel, show);
}

// Each flag goes back to true before the store is asked, so a value set in the scene or left from
// an earlier pass does not count.
void GarageSelection::TruckLockHandler() {
    const KeyValueStore& store = KeyValueStore::Current();
    for (TruckData& truck : TruckInfo) {
        truck.TruckLock = true;
        if (IsTruckOwned(store, truck.TruckID)) truck.TruckLock = false;
    }
}

// Draws from the record alone: it does not read the store, switch a model or change index, so
// callers bring those up to date first.
void GarageSelection::TruckStatus(int i) {
    if (!Valid(i)) return;
    const TruckData& truck = TruckInfo[static_cast<std::size_t>(i)];
    if (Text* name = TruckNameText.Get()) name->SetText(truck.TruckName);
    if (Text* price = TruckPriceText.Get()) price->SetText(std::to_string(truck.TruckPrice));
    SetFill(TopSpeedImage, truck.TopSpeedValue);
    SetFill(HandlingImage, truck.HandlingValue);
    SetFill(BreakImage, truck.BreakValue);
    SetFill(nitroImage, truck.NitroValue);
    SetShown(PrevButton, i > 0);
    // With three trucks, position 1 shows both arrows; at position 2 the test is 3 < 3 and Next is
    // hidden.
    SetShown(NextButton, static_cast<std::size_t>(i) + 1 < TruckInfo.size());
    Image* badge = LockerImage.Get();
    if (truck.TruckLock) {
        if (badge) {
            badge->gameObject().SetActive(true);
            badge->sprite = Locked;
        }
        SetShown(BuyButton, true);
        SetShown(PlayButton, false);
    } else {
        if (badge) {
            badge->gameObject().SetActive(false);
            badge->sprite = UnLocked;
        }
        // Replaces the number written further up, so the price has to be set before this branch,
        // not after it.
        if (Text* price = TruckPriceText.Get()) price->SetText(kUnlockedText);
        SetShown(BuyButton, false);
        SetShown(PlayButton, true);
    }
}

void GarageSelection::TruckStatus() {
    for (std::size_t i = 0; i < TruckInfo.size(); ++i) TruckStatus(static_cast<int>(i));
}

void GarageSelection::NextTruck() {
    PlayMenuClick();
    const int count = static_cast<int>(TruckInfo.size());
    // count is signed on purpose of this test: for an empty list count - 1 is -1 and nothing
    // moves, where an unsigned size would wrap to a huge bound.
    if (index >= 0 && index < count - 1) {
        ++index;
        ShowModel(index, true);
        ShowModel(index - 1, false);
    }
    TruckStatus(index);
}

void GarageSelection::PrevTruck() {
    PlayMenuClick();
    if (index > 0 && Valid(index)) {
        // Both models are switched while index still names the old truck: from 2, model 2 is
        // hidden, model 1 shown, and only then does index become 1.
        ShowModel(index, false);
        ShowModel(index - 1, true);
        --index;
    }
    TruckStatus(index);
}

void GarageSelection::BuyTruck() {
    PlayMenuClick();
    const TruckData* truck = Shown();
    if (!truck) return;
    KeyValueStore& store = KeyValueStore::Current();
    const int coins = store.GetInt(keys::Coins, 0);
    if (!CoinPurchase::Affords(coins, truck->TruckPrice)) {
        if (CoinPurchase* p = purchase.Get()) p->ShowTooFew(truck->TruckName, truck->TruckPrice);
        return;
    }
    // In 64 bits: a scene price at the bottom of the int range has no 32-bit negation.
    const std::int64_t left = static_cast<std::int64_t>(coins) - truck->TruckPrice;
    // With 500 coins and a price of 300 the balance is 200. With 0 coins and a price of
    // -2147483648 the difference is 2147483648, one more than an int holds, and is cut to
    // 2147483647.
    const int balance =
        static_cast<int>(std::clamp<std::int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // The coins and the truck in one transaction: both or neither.
    if (!store.SetMany({{std::string(keys::Coins), balance}, {keys::TruckKey(truck->TruckID), 1}})) {
        Log::Notice("The purchase of " + truck->TruckName + " could not be saved; your coins were not spent.");
        return;
    }
    // The flags are refreshed before the panel, which reads TruckLock and would otherwise still
    // offer the truck for sale.
    TruckLockHandler();
    TruckStatus(index);
}

// Keeps the position in the list, not the TruckID. With an index outside the list the earlier pick
// stays.
void GarageSelection::OnPlay() {
    if (Valid(index)) TruckSelected = index;
}

// Goes through the store like a purchase, but leaves the coin balance alone.
void GarageSelection::UnlockAlltrucks() {
    KeyValueStore& store = KeyValueStore::Current();
    for (const TruckData& truck : TruckInfo) store.SetInt(keys::TruckKey(truck.TruckID), 1);
    TruckLockHandler();
    TruckStatus(index);
}

}  // namespace hw
