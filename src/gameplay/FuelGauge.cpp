/*
 * Polls the truck's tank each frame and mirrors it in an image and a warning object, touching
 * either only when its state differs.
 */
#include "gameplay/FuelGauge.h"

#include "gameplay/GameController.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

void FuelGauge::Describe(TypeBuilder<FuelGauge>& t) {
    t.Field("gauge", &FuelGauge::gauge);
    t.Field("lowWarning", &FuelGauge::lowWarning);
    t.Field("lowLevel", &FuelGauge::lowLevel);
}

void FuelGauge::OnFrame() {
    GameController* gc = GameController::_Instance.Get();
    // Active() is used only without a controller; a controller without a truck leaves the display
    // as it was.
    const PlayerVehicle* truck = gc ? gc->PlayerTruck() : PlayerVehicle::Active();
    if (!truck) return;
    const float level = truck->fuelTank();
    if (Image* image = gauge.Get(); image && image->fillAmount() != level / 100.0f) image->SetFillAmount(level / 100.0f);
    // Strictly below: at exactly 15 with the default lowLevel the warning is hidden.
    if (GameObject* warning = lowWarning.Get(); warning && warning->activeSelf() != (level < lowLevel))
        warning->SetActive(level < lowLevel);
}

}  // namespace hw
