/*
 * Runs a delivery task: the offer, the loading of the trolley, the drop-off and the closing
 * sequence. PickItem, reached from the popup's start button, places the trolley behind its load
 * setup and changes the camera and engine torque; DropItems reverses these, pays the reward and
 * uncouples the trolley. The TrollyDetacthed routine then clears the trolley away and ends the
 * task in real time. Trolley, popup and truck are shared objects found through the controller and
 * the `task` helpers, so each use tests for them first.
 */
#include "tasks/PickableItems.h"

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
#include "platform/vehicle/TrailerHitch.h"
#include "tasks/CheckPointsManager.h"
#include "tasks/TaskPopup.h"

namespace hw {

void PickableItems::Describe(TypeBuilder<PickableItems>& t) {
    t.Field("itemSprite", &PickableItems::itemSprite);
    t.Field("_itemtitle", &PickableItems::_itemtitle);
    t.Field("brief", &PickableItems::brief);
    t.Field("_itemReward", &PickableItems::_itemReward);
    t.Field("_itemsType", &PickableItems::_itemsType);
    t.Field("OnItemPicked", &PickableItems::OnItemPicked);
    t.Field("OnItemDroped", &PickableItems::OnItemDroped);
    t.Method("ShowPopup", &PickableItems::ShowPopup);
    t.Method("DisablePopUp", &PickableItems::DisablePopUp);
    t.Method("PickItem", &PickableItems::PickItem);
    t.Method("DropItems", &PickableItems::DropItems);
}

// Qualified with `hw::` because this member hides the free function of the same name.
TimedRoutine PickableItems::SlowMoCoroutine() { return hw::SlowMoCoroutine(slowmotime); }

// Only the collider is switched; the object itself must stay active for the delivery routine.
void PickableItems::SetPickupVolume(bool enabled) {
    if (BoxCollider* volume = gameObject().GetComponent<BoxCollider>()) volume->SetEnabled(enabled);
}

void PickableItems::ShowPopup() {
    // The listener captures a handle and tests it when the button is pressed, so a task destroyed
    // while its offer is open is skipped.
    task::ShowOffer(itemSprite, _itemtitle, brief, _itemReward, [self = Ref<PickableItems>(this)] {
        if (PickableItems* task = self.Get()) task->PickItem();
    });
    StartRoutine(SlowMoCoroutine());
}

// Both steps are needed: with the popup merely hidden, this task's listener would stay on the
// shared start button.
void PickableItems::DisablePopUp() {
    task::HidePopup();
    task::RemoveStartListeners();
}

// Readies the trolley, its cargo and the truck before OnItemPicked fires, so the scene's listeners
// find the load in place. Without a controller the trolley steps are skipped, but the task still
// starts.
void PickableItems::PickItem() {
    task::ButtonSound();
    InGameAdController::_adsCounterflag = false;
    TriggerManager* triggers = task::PlayerTriggers();
    if (triggers) triggers->SetCamera(true);
    task::BrakeTruck();
    GameController* gc = task::Controller();
    if (gc) task::Show(gc->task_PopUp.Get(), false);
    if (GameObject* trolley = gc ? gc->_trollyModel.Get() : nullptr) {
        trolley->SetActive(true);
        // The trolley takes both position and rotation from a point the truck's TriggerManager
        // names, so it appears lined up with the truck wherever that stands. Without the point it
        // appears where it was last left.
        if (GameObject* point = triggers ? triggers->_trollyPositionPoint.Get() : nullptr) {
            trolley->transform().SetPosition(point->transform().position());
            trolley->transform().SetRotation(point->transform().rotation());
        }
    }
    if (PlayerVehicle* truck = task::PlayerTruck()) truck->SetMaxEngineTorque(kTorqueLoaded);
    if (gc) {
        gc->TrollyItemActivitator(_itemsType);
        gc->AllTriggerStatus(false);
    }
    Time::SetTimeScale(1.0f);
    // Set before the event, so that code called from it already sees the task as carrying.
    carrying_ = true;
    OnItemPicked.Invoke();
    task::RemoveStartListeners();
    LevelManager::TaskStarted(gameObject());
}

// Ends the carrying at once and leaves the slow part to TrollyDetacthed. The drop-off can call
// this from within its own trigger callback, so nothing here waits.
void PickableItems::DropItems() {
    carrying_ = false;
    TriggerManager* triggers = task::PlayerTriggers();
    if (triggers) triggers->SetCamera(false);
    PlayerVehicle* truck = task::PlayerTruck();
    // The coasting drag is shared with the checkpoint tasks and stays on until the routine sets
    // the release value.
    if (truck) truck->SetBodyDrag(CheckPointsManager::kDragCoast);
    task::PayReward(_itemReward);
    GameController* gc = task::Controller();
    // After the payment, so that the coins are loaded with the reward already in them.
    if (gc) gc->LoadCoinsGamePlay();
    if (truck) truck->SetMaxEngineTorque(kTorqueEmpty);
    if (gc) {
        // Uncoupled here but not hidden: the trolley stays in view until the routine's first wait
        // is over.
        if (GameObject* trolley = gc->_trollyModel.Get())
            if (TrailerHitch* hitch = trolley->GetComponent<TrailerHitch>()) hitch->Detach();
        gc->AllTriggerStatus(true);
    }
    // Off until the routine's end, so that a truck standing in the volume does not get the offer
    // again during the sequence.
    SetPickupVolume(false);
    task::ShowCompletionNotice(itemSprite, _itemReward);
    task::PlayTaskCompleteClip();
    LevelManager::TaskCompleted(gameObject(), _itemReward);
    // Tested after AllTriggerStatus(true), which may have just made this object active again. On
    // this early return the reward is already paid and the completion reported; only the timed
    // steps are missing.
    if (!gameObject().activeInHierarchy()) {
        Log::Error("PickableItems on " + gameObject().Path() +
                   ": the pick-up object is inactive, so the delivery sequence cannot run; keep it active");
        return;
    }
    StartRoutine(TrollyDetacthed());
}

// Counts real seconds, so a changed time scale does not stretch it. The controller is fetched anew
// after each wait because the scene may have changed meanwhile.
TimedRoutine PickableItems::TrollyDetacthed() {
    co_await WaitRealSeconds{kDeliveryWaits[0]};
    if (GameController* gc = task::Controller()) {
        task::Show(gc->_trollyModel.Get(), false);
        gc->TrollyItemsStatus(false);
    }
    co_await WaitRealSeconds{kDeliveryWaits[1]};
    if (GameController* gc = task::Controller()) task::Show(gc->_LoadingScreen.Get(), true);
    co_await WaitRealSeconds{kDeliveryWaits[2]};
    if (AdsController* ads = AdsController::Instance()) ads->CompleteAds();
    // Nothing happens between these two waits; together they set the time from asking for the ad
    // to hiding the loading screen.
    co_await WaitRealSeconds{kDeliveryWaits[3]};
    co_await WaitRealSeconds{kDeliveryWaits[4]};
    if (GameController* gc = task::Controller()) task::Show(gc->_LoadingScreen.Get(), false);
    co_await WaitRealSeconds{kDeliveryWaits[5]};
    task::HidePopup();
    if (PlayerVehicle* truck = task::PlayerTruck()) truck->SetBodyDrag(CheckPointsManager::kDragRelease);
    // The volume and the ad flag are restored before OnItemDroped, so listeners run with the task
    // ready to be offered again and can still change that. LevelManager hears of the end last.
    SetPickupVolume(true);
    InGameAdController::_adsCounterflag = true;
    OnItemDroped.Invoke();
    LevelManager::TaskSequenceEnded(gameObject());
}

}  // namespace hw
