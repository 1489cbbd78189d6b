/*
 * Runs a checkpoint or parking task from its offer to the end of its completion sequence.
 * ShowPopup offers it, the popup's start button leads to CheckPointLevel, and
 * CheckpointLevelComplete pays the reward and starts the LevelComplete routine. The screen, truck
 * and popup are shared with other tasks and reached through the `task` helpers. What the start
 * changes, such as the ad flag and the other triggers, is put back partly at completion and partly
 * when the routine ends.
 */
#include "tasks/CheckPointsManager.h"

#include "ads/AdsController.h"
#include "ads/InGameAdController.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelManager.h"
#include "gameplay/SlowMotion.h"
#include "gameplay/TriggerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "tasks/TaskPopup.h"

namespace hw {

void CheckPointsManager::Describe(TypeBuilder<CheckPointsManager>& t) {
    t.Field("itemSprite", &CheckPointsManager::itemSprite);
    t.Field("_itemtitle", &CheckPointsManager::_itemtitle);
    t.Field("brief", &CheckPointsManager::brief);
    t.Field("_itemReward", &CheckPointsManager::_itemReward);
    t.Field("_isCheckPoint", &CheckPointsManager::_isCheckPoint);
    t.Field("OnLevelStart", &CheckPointsManager::OnLevelStart);
    t.Field("OnLevelEnd", &CheckPointsManager::OnLevelEnd);
    t.Method("ShowPopup", &CheckPointsManager::ShowPopup);
    t.Method("DisablePopUp", &CheckPointsManager::DisablePopUp);
    t.Method("CheckPointLevel", &CheckPointsManager::CheckPointLevel);
    t.Method("CheckpointLevelComplete", &CheckPointsManager::CheckpointLevelComplete);
}

// The `hw::` is needed: inside the class the plain name finds this member, which takes no
// argument, and not the free function.
TimedRoutine CheckPointsManager::SlowMoCoroutine() { return hw::SlowMoCoroutine(slowmotime); }

// Switches the collider and not the object, since the object has to stay active to run the
// completion routine.
void CheckPointsManager::SetStartVolume(bool enabled) {
    if (BoxCollider* volume = gameObject().GetComponent<BoxCollider>()) volume->SetEnabled(enabled);
}

void CheckPointsManager::ShowPopup() {
    // The listener holds a handle, not the task: a task gone since the offer is skipped.
    task::ShowOffer(itemSprite, _itemtitle, brief, _itemReward, [self = Ref<CheckPointsManager>(this)] {
        if (CheckPointsManager* task = self.Get()) task->CheckPointLevel();
    });
    StartRoutine(SlowMoCoroutine());
}

void CheckPointsManager::DisablePopUp() { task::WithdrawOffer(); }

// Undoes the popup's slow motion, then sets up the play screen before OnLevelStart fires, so the
// scene's listeners find the offer closed and the right bar showing. LevelManager is told last.
void CheckPointsManager::CheckPointLevel() {
    task::ButtonSound();
    Time::SetTimeScale(1.0f);
    InGameAdController::_adsCounterflag = false;
    task::BrakeTruck();
    if (GameController* gc = task::Controller()) {
        task::Show(gc->task_PopUp.Get(), false);
        gc->AllTriggerStatus(false);
        task::Show((_isCheckPoint ? gc->_checkPointBar : gc->_parkingFillBar).Get(), true);
        // Dropped once the task has begun, so that a later press of the shared start button does
        // not begin it again.
        task::RemoveStartListeners();
    }
    OnLevelStart.Invoke();
    LevelManager::TaskStarted(gameObject());
}

// Does the immediate part of the completion: slows the truck, pays, clears the task display and
// reports to LevelManager. The parts that need time are left to LevelComplete.
void CheckPointsManager::CheckpointLevelComplete() {
    if (PlayerVehicle* truck = task::PlayerTruck()) truck->SetBodyDrag(kDragCoast);
    // Paid before LoadCoinsGamePlay, which would otherwise run while the sum is still the old one.
    task::PayReward(_itemReward);
    GameController* gc = task::Controller();
    if (gc) {
        gc->LoadCoinsGamePlay();
        // Both bars are hidden without asking which kind of task this was; hiding the one that was
        // not shown changes nothing.
        task::Show(gc->_checkPointBar.Get(), false);
        task::Show(gc->_parkingFillBar.Get(), false);
    }
    if (TriggerManager* triggers = task::PlayerTriggers()) task::Show(triggers->_arrowIndicator.Get(), false);
    if (gc) gc->AllTriggerStatus(true);
    // Comes after the trigger objects are shown again, because the truck may be standing in the
    // start volume and would get the offer during the sequence.
    SetStartVolume(false);
    task::ShowCompletionNotice(itemSprite, _itemReward);
    task::PlayTaskCompleteClip();
    LevelManager::TaskCompleted(gameObject(), _itemReward);
    // The start object is among the trigger objects shown again above; a scene that keeps it
    // hidden cannot run the sequence, so say so instead of losing the end of the task.
    if (!gameObject().activeInHierarchy()) {
        Log::Error("CheckPointsManager on " + gameObject().Path() +
                   ": the start object is inactive, so the completion sequence cannot run; keep it active");
        return;
    }
    StartRoutine(LevelComplete());
}

// The waits add up to steps at 1, 2.5, 5.5 and 7.5 real seconds. Controller, ads and truck are
// looked up again after each wait, since a pointer kept across a wait could outlive its object.
TimedRoutine CheckPointsManager::LevelComplete() {
    co_await WaitRealSeconds{kCompleteWaits[0]};
    if (GameController* gc = task::Controller()) task::Show(gc->_LoadingScreen.Get(), true);
    co_await WaitRealSeconds{kCompleteWaits[1]};
    if (AdsController* ads = AdsController::Instance()) ads->CompleteAds();
    // Two waits with no step between them: 2 + 1 seconds pass between asking for the ad and hiding
    // the loading screen.
    co_await WaitRealSeconds{kCompleteWaits[2]};
    co_await WaitRealSeconds{kCompleteWaits[3]};
    if (GameController* gc = task::Controller()) task::Show(gc->_LoadingScreen.Get(), false);
    co_await WaitRealSeconds{kCompleteWaits[4]};
    task::HidePopup();
    if (PlayerVehicle* truck = task::PlayerTruck()) truck->SetBodyDrag(kDragRelease);
    // Armed before OnLevelEnd fires, so a listener that switches the volume or the object off has
    // the last word.
    SetStartVolume(true);
    InGameAdController::_adsCounterflag = true;
    OnLevelEnd.Invoke();
    LevelManager::TaskSequenceEnded(gameObject());
}

}  // namespace hw
