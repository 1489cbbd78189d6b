/*
 * Creates the controller through Instance() alone, since Initialize() has an empty body.
 */
#include "ads/InitializeAds.h"

#include "ads/AdsController.h"

namespace hw {

void InitializeAds::OnCreate() {
    if (AdsController* ads = AdsController::Instance()) ads->Initialize();
}

}  // namespace hw
