/*
 * Pays out one collected coin: animation and sound first, then the balance, then the on-screen
 * text and counter.
 */
#include "gameplay/CoinsManager.h"

#include "audio/SoundManager.h"
#include "gameplay/GameController.h"
#include "platform/tween/TweenAnimation.h"
#include "state/PersistedKeys.h"

namespace hw {

void CoinsManager::Describe(TypeBuilder<CoinsManager>& t) {
    t.Field("_coinsValue", &CoinsManager::_coinsValue);
    t.Method("TriggerAction", &CoinsManager::TriggerAction);
}

void CoinsManager::TriggerAction() {
    if (TweenAnimation* collect = gameObject().GetComponent<TweenAnimation>()) collect->Restart();
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySFXSound(sound->sound_CoinsCollectClip);
    // Comes before LoadCoinsGamePlay, which shows the stored balance; refreshed earlier, the
    // counter would miss this coin.
    AddCoins(_coinsValue);
    if (GameController* gc = GameController::_Instance.Get()) {
        gc->Add_ItemtoQueue("Coin", _coinsValue);
        gc->LoadCoinsGamePlay();
    }
}

}  // namespace hw
