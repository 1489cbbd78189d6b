/*
 * Decides at start between the consent panel and the loading panel, and loads the main menu after
 * a short wait. Stored consent leads straight to the routine; otherwise everything stops until
 * PrivcyAccept stores the key and starts that same routine.
 */
#include "menus/SplashManager.h"

#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "state/PersistedKeys.h"

namespace hw {

void SplashManager::Describe(TypeBuilder<SplashManager>& t) {
    t.Field("_LoadingPannel", &SplashManager::_LoadingPannel);
    t.Field("_PrivacyPannel", &SplashManager::_PrivacyPannel);
    t.Method("PrivcyAccept", &SplashManager::PrivcyAccept);
    t.Method("Link", &SplashManager::Link);
}

void SplashManager::OnStart() {
    Services::Current().analytics.Send("GameStarted");
    // Only the presence of the key counts, not its value.
    if (KeyValueStore::Current().HasKey(keys::PP)) {
        _LoadingPannel->SetActive(true);
        _PrivacyPannel->SetActive(false);
        StartRoutine(StartScene());
    } else {
        _LoadingPannel->SetActive(false);
        _PrivacyPannel->SetActive(true);
    }
}

void SplashManager::PrivcyAccept() {
    Services::Current().analytics.Send("PrivacyAccept");
    // Written before the routine starts, so the consent is already recorded when the scene
    // changes.
    KeyValueStore::Current().SetInt(keys::PP, 1);
    _LoadingPannel->SetActive(true);
    _PrivacyPannel->SetActive(false);
    StartRoutine(StartScene());
}

void SplashManager::Link(const std::string& op) {
    // The opener refuses anything but http and https addresses, and starts no shell.
    Services::Current().urls.Open(op);
    // Sent whatever became of the opening, so it counts presses and not pages shown.
    Services::Current().analytics.Send("PrivacyLink");
}

TimedRoutine SplashManager::StartScene() {
    // Both routes into this routine wait the same 0.75 seconds, with the loading panel already
    // showing.
    co_await WaitRealSeconds{kMenuDelayRealSeconds};
    world().LoadScene(scenes::MainMenu);
}

}  // namespace hw
