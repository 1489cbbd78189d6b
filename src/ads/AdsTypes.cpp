/*
 * Enters the ad types in the registry under the names given here.
 */
#include "ads/AdsTypes.h"

#include "ads/AdsController.h"
#include "ads/AndroidDeviceList.h"
#include "ads/InGameAdController.h"
#include "ads/InitializeAds.h"
#include "ads/WatchVideo.h"

namespace hw {

void RegisterAdsTypes() {
    // The list's field codec looks this entry up by C++ type; without it, Check rejects every
    // non-null list.
    RegisterRecord<AndroidDeviceList>("AndroidDeviceList");
    RegisterType<AdsController>("AdsController");
    RegisterType<InitializeAds>("InitializeAds");
    RegisterType<InGameAdController>("InGameAdController");
    RegisterType<WatchVideo>("WatchVideo");
    TypeRegistry::AddHandle("AdsController", "AdsController", [] { return static_cast<Component*>(AdsController::Instance()); });
}

}  // namespace hw
