/*
 * Carries out what the shop's controls ask for by changing stored keys, calling a live menu panel,
 * or sending an analytics event, and also picks a random offer panel to show. Each unlock
 * operation first tries its panel's global reference and writes the keys itself only when that
 * reference is empty. The balance text is read again from the store on every frame, so code that
 * changes the stored coins need not refresh it.
 */
#include "menus/StoreManager.h"

#include "ads/AdsController.h"
#include "menus/GarageSelection.h"
#include "menus/LevelSelection.h"
#include "menus/MenuScreensController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/App.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"

namespace hw {

void StoreManager::Describe(TypeBuilder<StoreManager>& t) {
    t.Field("CoinsText", &StoreManager::CoinsText);
    t.Method("UpdateCoinsData", &StoreManager::UpdateCoinsData);
    t.Method("WatchvideoReward", &StoreManager::WatchvideoReward);
    t.Method("UnlockAllLevels", &StoreManager::UnlockAllLevels);
    t.Method("UnlockAlltrucks", &StoreManager::UnlockAlltrucks);
    t.Method("UnlockAllGame", &StoreManager::UnlockAllGame);
    t.Method("RemoveAds", &StoreManager::RemoveAds);
    t.Method("ButtonSound", &StoreManager::ButtonSound);
    t.Method("PushAnalytics", &StoreManager::PushAnalytics);
    t.Method("OnExitYes", &StoreManager::OnExitYes);
}

void StoreManager::OnFrame() { UpdateCoinsData(); }

void StoreManager::UpdateCoinsData() {
    // An absent text is skipped, and a store without the coins key shows 0.
    if (Text* text = CoinsText.Get()) text->SetText(std::to_string(KeyValueStore::Current().GetInt(keys::Coins, 0)));
}

void StoreManager::WatchvideoReward(int reward) { AddCoins(KeyValueStore::Current(), reward); }

void StoreManager::UnlockAllLevels() {
    if (LevelSelection* levels = LevelSelection::_Insatnce.Get()) {
        levels->UnlockAllLevels();
        return;
    }
    KeyValueStore::Current().SetInt(keys::UnlockLevels, keys::kAllLevels);
}

void StoreManager::UnlockAlltrucks() {
    if (GarageSelection* garage = GarageSelection::_Instance.Get()) {
        garage->UnlockAlltrucks();
        return;
    }
    KeyValueStore& store = KeyValueStore::Current();
    // Writes 1 for ids 0, 1, 2 and 3; raising kFallbackTrucks extends the range without other
    // changes here.
    for (int id = 0; id < kFallbackTrucks; ++id) store.SetInt(keys::TruckKey(id), 1);
}

void StoreManager::UnlockAllGame() {
    // Each call picks its own route, so trucks may go through the garage while levels are written
    // straight to the store.
    UnlockAlltrucks();
    UnlockAllLevels();
}

void StoreManager::RemoveAds() {
    // The hides go first: once "isAdsPlay" is set the controller ignores hide requests.
    if (AdsController* ads = AdsController::Instance()) {
        ads->HideBannerNative();
        ads->HideBanner();
    }
    KeyValueStore::Current().SetInt(keys::isAdsPlay, 1);
}

void StoreManager::ButtonSound() { PlayMenuClick(); }

void StoreManager::PushAnalytics(const std::string& str) { Services::Current().analytics.Send(str); }

void StoreManager::OnExitYes() {
    Services::Current().analytics.Send("ExitGame");
    App::Quit();
}

void OfferPannels::Describe(TypeBuilder<OfferPannels>& t) { t.Field("_offerPannel", &OfferPannels::_offerPannel); }

void OfferPannels::OnEnable() {
    if (_offerPannel.empty()) {
        // Resets the pick so lastPick() does not report a panel from an earlier enabling, and
        // returns before a draw from an empty range.
        lastPick_ = -1;
        Log::Warning("offers: no offer panels to show");
        return;
    }
    // The result is used directly as an index, so this relies on Range leaving out its upper
    // bound: three panels must give 0, 1 or 2.
    lastPick_ = Random::Range(0, static_cast<int>(_offerPannel.size()));
    // If the drawn reference is empty nothing is switched on, yet lastPick_ still holds that
    // index.
    if (GameObject* panel = _offerPannel[static_cast<std::size_t>(lastPick_)].Get()) panel->SetActive(true);
}

}  // namespace hw
