/*
 * Records the picked mode and, for mode 0 alone, runs a timed routine that ends by loading the
 * play scene. OnMode starts the routine and returns at once, so the waits happen across later
 * frames while the overlay covers the menu.
 */
#include "menus/ModeSelection.h"

#include "ads/AdsController.h"
#include "menus/MenuScreensController.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"

namespace hw {

void ShowMenuLoadingScreen() {
    if (MenuScreensController* menu = MenuScreensController::Instance.Get())
        if (GameObject* loading = menu->LoadingScreen.Get()) loading->SetActive(true);
}

void ModeSelection::Describe(TypeBuilder<ModeSelection>& t) { t.Method("OnMode", &ModeSelection::OnMode); }

void ModeSelection::OnMode(int mod) {
    PlayMenuClick();
    // Written before the early return, so the other modes are recorded too.
    ModeSelected = mod;
    if (mod != 0) return;
    Services::Current().analytics.Send("FreeMode");
    ShowMenuLoadingScreen();
    StartRoutine(OnPlayads());
}

TimedRoutine ModeSelection::OnPlayads() {
    ShowMenuLoadingScreen();
    co_await WaitRealSeconds{kOverlayRealSeconds};
    // Without an ads controller only the request is skipped; both waits still run, and the load
    // comes 1.5 seconds after the start either way.
    if (AdsController* ads = AdsController::Instance()) ads->ShowInterstitial();
    co_await WaitRealSeconds{kAdRealSeconds};
    world().LoadScene(scenes::GamePlay);
}

}  // namespace hw
