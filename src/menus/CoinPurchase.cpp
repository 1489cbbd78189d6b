#include "menus/CoinPurchase.h"

#include <algorithm>
#include <limits>

#include "ads/AdsController.h"
#include "menus/GarageSelection.h"
#include "menus/LevelSelection.h"
#include "menus/MenuScreensController.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

// Levels 2 to 12 are the ones a purchase can open; level 1 is always open.
constexpr int kLockableLevels = keys::kAllLevels - 1;

int OpenLevels(const KeyValueStore& store) {
    return std::clamp(store.GetInt(keys::UnlockLevels, 1), 1, keys::kAllLevels);
}

bool Includes(ShopUnlock unlock, ShopUnlock part) {
    return unlock == part || (unlock == ShopUnlock::AllGame && (part == ShopUnlock::AllLevels || part == ShopUnlock::AllTrucks));
}

}  // namespace

void ShopItem::Describe(TypeBuilder<ShopItem>& t) {
    t.Field("unlock", &ShopItem::unlock);
    t.Field("title", &ShopItem::title);
    t.Field("price", &ShopItem::price);
    t.Field("priceText", &ShopItem::priceText);
    t.Field("analyticsEvent", &ShopItem::analyticsEvent);
}

void CoinPurchase::Describe(TypeBuilder<CoinPurchase>& t) {
    t.Field("items", &CoinPurchase::items);
    t.Field("garage", &CoinPurchase::garage);
    t.Field("confirmPanel", &CoinPurchase::confirmPanel);
    t.Field("confirmText", &CoinPurchase::confirmText);
    t.Field("shortPanel", &CoinPurchase::shortPanel);
    t.Field("shortText", &CoinPurchase::shortText);
    t.Method("Ask", &CoinPurchase::Ask);
    t.Method("Confirm", &CoinPurchase::Confirm);
    t.Method("Close", &CoinPurchase::Close);
}

std::string CoinPurchase::FormatCoins(std::int64_t coins) {
    const bool negative = coins < 0;
    // In unsigned: the magnitude of the lowest int64 has no signed form.
    std::uint64_t magnitude = negative ? 0u - static_cast<std::uint64_t>(coins) : static_cast<std::uint64_t>(coins);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back(',');
        out.push_back(digits[k]);
    }
    return negative ? "-" + out : out;
}

std::string CoinPurchase::CoinsPhrase(std::int64_t coins) {
    return FormatCoins(coins) + (coins == 1 ? " coin" : " coins");
}

CoinPurchase::TruckValue CoinPurchase::Trucks() const {
    const KeyValueStore& store = KeyValueStore::Current();
    TruckValue value;
    if (const GarageSelection* g = garage.Get()) {
        for (const TruckData& truck : g->TruckInfo) {
            const std::int64_t price = std::max(truck.TruckPrice, 0);
            value.total += price;
            if (!IsTruckOwned(store, truck.TruckID)) value.locked += price;
        }
        return value;
    }
    // Without the garage's list the trucks have no prices: each counts the same.
    for (int id = 0; id < kFallbackTrucks; ++id) {
        value.total += 1;
        if (!IsTruckOwned(store, id)) value.locked += 1;
    }
    return value;
}

bool CoinPurchase::LevelsOpen() const { return OpenLevels(KeyValueStore::Current()) >= keys::kAllLevels; }

bool CoinPurchase::Owned(int item) const { return PriceOf(item) <= 0; }

std::int32_t CoinPurchase::PriceOf(int item) const {
    if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return 0;
    const ShopItem& it = items[static_cast<std::size_t>(item)];
    const KeyValueStore& store = KeyValueStore::Current();
    if (it.unlock == ShopUnlock::NoAds) return store.GetInt(keys::isAdsPlay, 0) != 0 ? 0 : std::max(it.price, 0);
    // The share of the item's value still locked: trucks by their prices, levels by the price of
    // the shop's level bundle spread over the levels it opens.
    std::int64_t levelsWorth = 0;
    for (const ShopItem& other : items)
        if (other.unlock == ShopUnlock::AllLevels) {
            levelsWorth = std::max(other.price, 0);
            break;
        }
    // In coins times the lockable levels, so that a level's share of the levels' worth stays whole.
    std::int64_t locked = 0, total = 0;
    if (Includes(it.unlock, ShopUnlock::AllTrucks)) {
        const TruckValue trucks = Trucks();
        locked += trucks.locked * kLockableLevels;
        total += trucks.total * kLockableLevels;
    }
    if (Includes(it.unlock, ShopUnlock::AllLevels)) {
        // The level bundle sold alone scales by the levels still locked, whatever its price.
        const std::int64_t worth = it.unlock == ShopUnlock::AllLevels ? 1 : levelsWorth;
        const std::int64_t lockedLevels = keys::kAllLevels - OpenLevels(store);
        locked += worth * lockedLevels;
        total += worth * kLockableLevels;
    }
    if (locked <= 0) return 0;
    if (total <= 0 || locked >= total) return std::max(it.price, 0);
    // In double: price x locked could pass the 64-bit range for a scene's absurd prices; the
    // share is below 1, so the result stays below the price.
    const auto scaled = static_cast<std::int64_t>(static_cast<double>(std::max(it.price, 0)) *
                                                  (static_cast<double>(locked) / static_cast<double>(total)));
    // Rounded down to 50 coins, but never free while something is left.
    return static_cast<std::int32_t>(std::max<std::int64_t>(scaled / 50 * 50, 50));
}

std::uint32_t CoinPurchase::OwnedMask() const {
    // Enough to notice any change that moves a price: the balance does not.
    const KeyValueStore& store = KeyValueStore::Current();
    std::uint32_t mask = static_cast<std::uint32_t>(OpenLevels(store));
    mask |= (store.GetInt(keys::isAdsPlay, 0) != 0 ? 1u : 0u) << 4;
    std::uint32_t bit = 5;
    if (const GarageSelection* g = garage.Get())
        for (const TruckData& truck : g->TruckInfo) {
            if (bit < 32 && IsTruckOwned(store, truck.TruckID)) mask |= 1u << bit;
            ++bit;
        }
    return mask;
}

void CoinPurchase::RefreshCaptions() {
    shownMask_ = OwnedMask();
    for (std::size_t k = 0; k < items.size(); ++k)
        if (Text* caption = items[k].priceText.Get()) {
            const std::int32_t price = PriceOf(static_cast<int>(k));
            caption->SetText(price <= 0 ? std::string(kOwnedCaption) : FormatCoins(price));
        }
}

void CoinPurchase::OnStart() {
    SetShown(confirmPanel, false);
    SetShown(shortPanel, false);
    RefreshCaptions();
}

void CoinPurchase::OnFrame() {
    if (OwnedMask() != shownMask_) RefreshCaptions();
}

void CoinPurchase::Ask(int item) {
    PlayMenuClick();
    Close();
    const std::int32_t price = PriceOf(item);
    if (price <= 0) return;  // owned (or no such item): the button reads "OWNED"
    const ShopItem& it = items[static_cast<std::size_t>(item)];
    const std::int32_t coins = KeyValueStore::Current().GetInt(keys::Coins, 0);
    if (!Affords(coins, price)) {
        ShowTooFew(it.title, price);
        return;
    }
    pending_ = item;
    if (Text* t = confirmText.Get())
        t->SetText("Buy " + it.title + " for " + CoinsPhrase(price) + "? Your balance after: " +
                   CoinsPhrase(static_cast<std::int64_t>(coins) - price) + ".");
    SetShown(confirmPanel, true);
}

void CoinPurchase::ShowTooFew(const std::string& what, std::int32_t price) {
    const std::int32_t coins = KeyValueStore::Current().GetInt(keys::Coins, 0);
    const std::int64_t more = static_cast<std::int64_t>(price) - coins;
    if (Text* t = shortText.Get())
        t->SetText(what + " costs " + CoinsPhrase(price) + " and you have " + FormatCoins(coins) + ": " +
                   FormatCoins(more) + " more to go.");
    SetShown(confirmPanel, false);
    SetShown(shortPanel, true);
}

void CoinPurchase::Close() {
    pending_ = -1;
    SetShown(confirmPanel, false);
    SetShown(shortPanel, false);
}

void CoinPurchase::Confirm() {
    PlayMenuClick();
    const int item = pending_;
    Close();
    const std::int32_t price = PriceOf(item);
    if (price <= 0) return;
    const ShopItem& it = items[static_cast<std::size_t>(item)];
    KeyValueStore& store = KeyValueStore::Current();
    // Read again: the balance may have moved since the question (a video paid meanwhile).
    const std::int32_t coins = store.GetInt(keys::Coins, 0);
    if (!Affords(coins, price)) {
        ShowTooFew(it.title, price);
        return;
    }
    std::vector<KeyValueStore::Entry> writes;
    writes.push_back({std::string(keys::Coins), static_cast<int>(coins - price)});
    if (Includes(it.unlock, ShopUnlock::AllLevels)) writes.push_back({std::string(keys::UnlockLevels), keys::kAllLevels});
    if (Includes(it.unlock, ShopUnlock::AllTrucks)) {
        if (const GarageSelection* g = garage.Get())
            for (const TruckData& truck : g->TruckInfo) writes.push_back({keys::TruckKey(truck.TruckID), 1});
        else
            for (int id = 0; id < kFallbackTrucks; ++id) writes.push_back({keys::TruckKey(id), 1});
    }
    const bool noAds = it.unlock == ShopUnlock::NoAds;
    if (noAds) writes.push_back({std::string(keys::isAdsPlay), 1});
    if (noAds)
        // The hides go first: once "isAdsPlay" is set the controller ignores hide requests.
        if (AdsController* ads = AdsController::Instance()) {
            ads->HideBannerNative();
            ads->HideBanner();
        }
    if (!store.SetMany(writes)) {
        Log::Notice("The purchase of " + it.title + " could not be saved; your coins were not spent.");
        return;
    }
    Log::Info("shop: bought " + it.title + " for " + std::to_string(price) + " coins");
    if (!it.analyticsEvent.empty()) Services::Current().analytics.Send(it.analyticsEvent);
    if (GarageSelection* g = GarageSelection::_Instance.Get()) {
        g->TruckLockHandler();
        g->TruckStatus(g->index);
    }
    if (LevelSelection* levels = LevelSelection::_Insatnce.Get()) levels->RefreshLocks();
    RefreshCaptions();
}

}  // namespace hw
