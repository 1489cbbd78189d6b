/*
 * Passes a station's enter and leave events to the controller, adding slow motion on entry;
 * without a controller the slow motion still runs.
 */
#include "gameplay/FuelRepairManager.h"

#include "gameplay/GameController.h"
#include "gameplay/SlowMotion.h"

namespace hw {

void FuelRepairManager::Describe(TypeBuilder<FuelRepairManager>& t) {
    t.Field("_isFuelPoint", &FuelRepairManager::_isFuelPoint);
    t.Field("title", &FuelRepairManager::title);
    t.Method("ShowPopup", &FuelRepairManager::ShowPopup);
    t.Method("DisablePopUp", &FuelRepairManager::DisablePopUp);
}

// The hw:: prefix selects the free function; unqualified, the name would find this member, which
// takes no argument.
TimedRoutine FuelRepairManager::SlowMoCoroutine() { return hw::SlowMoCoroutine(slowmotime); }

void FuelRepairManager::ShowPopup() {
    if (GameController* gc = GameController::_Instance.Get()) gc->Show_FR_PopUp(_isFuelPoint);
    StartRoutine(SlowMoCoroutine());
}

void FuelRepairManager::DisablePopUp() {
    if (GameController* gc = GameController::_Instance.Get()) gc->Disable_FR_PopUp();
}

}  // namespace hw
