/*
 * Copies the truck's nitro charge and boost state onto two widgets each frame, comparing with what
 * they already show instead of keeping a copy.
 */
#include "gameplay/NitroGauge.h"

#include "gameplay/GameController.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

void NitroGauge::Describe(TypeBuilder<NitroGauge>& t) {
    t.Field("gauge", &NitroGauge::gauge);
    t.Field("boosting", &NitroGauge::boosting);
}

void NitroGauge::OnFrame() {
    GameController* gc = GameController::_Instance.Get();
    // A live controller decides which truck is read, even if it has none; the active vehicle
    // serves only without one.
    const PlayerVehicle* truck = gc ? gc->PlayerTruck() : PlayerVehicle::Active();
    if (!truck) return;
    const float charge = truck->nitroCharge();
    if (Image* image = gauge.Get(); image && image->fillAmount() != charge) image->SetFillAmount(charge);
    if (GameObject* glow = boosting.Get(); glow && glow->activeSelf() != truck->boosting()) glow->SetActive(truck->boosting());
}

}  // namespace hw
