/*
 * Hands the type registry one entry per menu class, pairing the C++ type with a string name, so
 * that the whole menu is made known through a single call.
 */
#include "menus/MenuTypes.h"

#include "menus/BannerRandom.h"
#include "menus/CoinPurchase.h"
#include "menus/ProgressTransfer.h"
#include "menus/ControlRemapPanel.h"
#include "menus/GameLoader.h"
#include "menus/GarageSelection.h"
#include "menus/LevelSelection.h"
#include "menus/MainMenuController.h"
#include "menus/MenuScreensController.h"
#include "menus/ModeSelection.h"
#include "menus/PickedTruckStand.h"
#include "menus/SettingPannal.h"
#include "menus/SettingSwitch.h"
#include "menus/SocialMedia_Sharing.h"
#include "menus/SplashManager.h"
#include "menus/StoreManager.h"

namespace hw {

// In each entry the string repeats the class name letter for letter, odd spellings such as
// "OfferPannels" and "SettingPannal" included. The string is separate from the type, so renaming a
// class leaves its registered name as it was.
void RegisterMenuTypes() {
    RegisterType<SplashManager>("SplashManager");
    RegisterType<GameLoader>("GameLoader");
    // TruckData, AdData and ShopItem go through RegisterRecord, the other entries through
    // RegisterType.
    RegisterRecord<TruckData>("TruckData");
    RegisterRecord<AdData>("AdData");
    RegisterType<MenuScreen>("MenuScreen");
    RegisterType<MenuScreensController>("MenuScreensController");
    RegisterType<MainMenuController>("MainMenuController");
    RegisterType<ModeSelection>("ModeSelection");
    RegisterType<LevelSelection>("LevelSelection");
    RegisterType<GarageSelection>("GarageSelection");
    RegisterType<PickedTruckStand>("PickedTruckStand");
    RegisterType<StoreManager>("StoreManager");
    RegisterType<OfferPannels>("OfferPannels");
    RegisterRecord<ShopItem>("ShopItem");
    RegisterType<CoinPurchase>("CoinPurchase");
    RegisterType<SettingPannal>("SettingPannal");
    RegisterType<SettingSwitch>("SettingSwitch");
    RegisterType<ControlRemapPanel>("ControlRemapPanel");
    RegisterType<ProgressTransfer>("ProgressTransfer");
    RegisterType<SocialMedia_Sharing>("SocialMedia_Sharing");
    RegisterType<BannerRandom>("BannerRandom");
}

}  // namespace hw
