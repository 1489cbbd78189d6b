/*
 * Lets tasks take turns with one popup: ShowOffer fills it and hangs the task's callback on the
 * start button, WithdrawOffer hides it and clears the button, and ShowCompletionNotice reuses the
 * same widgets without the button. Nothing is cached: controller, sound manager and truck are
 * looked up on each call, and a step whose object is missing is skipped.
 */
#include "tasks/TaskPopup.h"

#include <string>
#include <utility>

#include "audio/SoundManager.h"
#include "gameplay/GameController.h"
#include "gameplay/TriggerManager.h"
#include "platform/core/GameObject.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/PersistedKeys.h"
#include "tasks/TruckBrakeHold.h"

namespace hw::task {

std::string RewardLine(std::int32_t reward) { return "+" + std::to_string(reward) + " Coins"; }

GameController* Controller() { return GameController::_Instance.Get(); }

void Show(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void ShowOffer(const SpriteRef& icon, const std::string& title, const std::string& brief, std::int32_t reward,
               std::function<void()> onStart) {
    GameController* gc = Controller();
    if (!gc) return;
    Show(gc->task_PopUp.Get(), true);
    if (Image* i = gc->task_PopUpItemIcon.Get()) i->sprite = icon;
    if (Text* t = gc->task_PopUpItemTitle.Get()) t->SetText(title);
    if (Text* t = gc->task_PopUpItemBrief.Get()) t->SetText(brief);
    if (Text* t = gc->task_PopUpItemReward.Get()) t->SetText(RewardLine(reward));
    if (Button* start = gc->task_StartButton.Get()) {
        // Listeners add up on the shared button: two offers without RemoveStartListeners in
        // between make one click run both callbacks.
        start->onClick.AddListener(std::move(onStart));
        // Needed after a completion notice, which leaves the button hidden.
        start->gameObject().SetActive(true);
    }
}

// Leaves the start listeners attached; WithdrawOffer removes them as well.
void HidePopup() {
    if (GameController* gc = Controller()) Show(gc->task_PopUp.Get(), false);
}

void RemoveStartListeners() {
    if (GameController* gc = Controller())
        if (Button* start = gc->task_StartButton.Get()) start->onClick.RemoveAllListeners();
}

void WithdrawOffer() {
    if (!Controller()) return;
    HidePopup();
    RemoveStartListeners();
}

void ShowCompletionNotice(const SpriteRef& icon, std::int32_t reward) {
    GameController* gc = Controller();
    if (!gc) return;
    Show(gc->task_PopUp.Get(), true);
    if (Image* i = gc->task_PopUpItemIcon.Get()) i->sprite = icon;
    if (Text* t = gc->task_PopUpItemTitle.Get()) t->SetText("Task Complete");
    // Clears the brief that the last offer left in this widget.
    if (Text* t = gc->task_PopUpItemBrief.Get()) t->SetText("");
    if (Text* t = gc->task_PopUpItemReward.Get()) t->SetText(RewardLine(reward));
    // Only hides the button. Its listeners stay until RemoveStartListeners runs.
    if (Button* start = gc->task_StartButton.Get()) start->gameObject().SetActive(false);
}

void PayReward(std::int32_t reward) { AddCoins(KeyValueStore::Current(), reward); }

void ButtonSound() {
    if (SoundManager* s = SoundManager::Instance.Get()) s->ButtonSound();
}

void PlayTaskCompleteClip() {
    SoundManager* s = SoundManager::Instance.Get();
    GameController* gc = Controller();
    if (s && gc) s->PlaySFXSound(gc->_taskCompleteClip);
}

GameObject* PlayerTruckObject() {
    if (GameController* gc = Controller())
        if (GameObject* truck = gc->_SpawnPlayerCar.Get()) return truck;
    PlayerVehicle* v = PlayerVehicle::Active();
    return v ? &v->gameObject() : nullptr;
}

// The fallback to the active vehicle happens only when there is no spawned truck object. A spawned
// truck without a PlayerVehicle gives null here, even if another vehicle is active.
PlayerVehicle* PlayerTruck() {
    GameObject* truck = PlayerTruckObject();
    return truck ? truck->GetComponent<PlayerVehicle>() : nullptr;
}

TriggerManager* PlayerTriggers() {
    GameObject* truck = PlayerTruckObject();
    return truck ? truck->GetComponent<TriggerManager>() : nullptr;
}

// Calling this during a hold re-arms it: a throttle pressed at that moment must be let go once
// more before it ends the hold.
void BrakeTruck() {
    if (PlayerVehicle* truck = PlayerTruck()) TruckBrakeHold::Begin(*truck, kTaskStartBrake);
}

}  // namespace hw::task
