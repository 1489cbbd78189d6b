/*
 * Watches a trigger volume for the trolley of a delivery and fires OnCargoArrived when it is
 * inside, coupled and loaded. The trigger callbacks only keep track of which trolley and how many
 * colliders are inside; the decision is made in OnFrame, which asks Carries. A truck that enters
 * while no trolley qualifies gets a timed notice instead. `arrived_` ends both paths until the
 * object is enabled again.
 */
#include "tasks/CargoDropOff.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "tasks/PickableItems.h"
#include "tasks/TrollyItems.h"

namespace hw {

void CargoDropOff::Describe(TypeBuilder<CargoDropOff>& t) {
    t.Field("_task", &CargoDropOff::_task);
    t.Field("OnCargoArrived", &CargoDropOff::OnCargoArrived);
    t.Field("_notice", &CargoDropOff::_notice);
    t.Field("_noticeText", &CargoDropOff::_noticeText);
    t.Field("message", &CargoDropOff::message);
    t.Field("noticeSeconds", &CargoDropOff::noticeSeconds);
}

// The trolley must be coupled to the active player vehicle and be active itself. With a task
// named, one active cargo object of the task's kind among its children is enough.
bool CargoDropOff::Carries(const TrailerHitch& trolley) const {
    PlayerVehicle* truck = PlayerVehicle::Active();
    if (!truck || trolley.vehicle() != truck || !trolley.isActiveAndEnabled()) return false;
    const PickableItems* task = _task.Get();
    if (!task) return true;  // no task named: any coupled trolley
    for (const TrollyItems* cargo : trolley.gameObject().GetComponentsInChildren<TrollyItems>())
        if (cargo->_itemType == task->_itemsType) return true;  // active ones only
    return false;
}

// Starts a new visit. The counts begin at zero, so only colliders reported from now on are held to
// be inside.
void CargoDropOff::OnEnable() {
    arrived_ = false;
    trolleyColliders_ = truckColliders_ = 0;
    trolley_.Reset();
}

// Takes the notice down at once instead of leaving it to the timed routine.
void CargoDropOff::OnDisable() {
    if (GameObject* n = _notice.Get()) n->SetActive(false);
}

// Asked again every frame while a trolley is inside, because coupling or loading it there causes
// no new trigger event.
void CargoDropOff::OnFrame() {
    if (arrived_ || trolleyColliders_ <= 0) return;
    const TrailerHitch* trolley = trolley_.Get();
    if (!trolley || !Carries(*trolley)) return;
    // Set before the event fires, so that a listener that leads back into this method cannot fire
    // it a second time.
    arrived_ = true;
    if (GameObject* n = _notice.Get()) n->SetActive(false);
    Log::Info("delivery: " + trolley->gameObject().Path() + " arrived at " + gameObject().Path());
    OnCargoArrived.Invoke();
}

void CargoDropOff::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (TrailerHitch* trolley = o.GetComponentInParent<TrailerHitch>()) {
        // Only one trolley is tracked. If another enters while two colliders of the first are
        // inside, the count restarts and becomes 1 for the newcomer.
        if (trolley_.Get() != trolley) trolley_ = Ref<TrailerHitch>(trolley), trolleyColliders_ = 0;
        ++trolleyColliders_;
        OnFrame();  // at once, when it counts
        return;
    }
    PlayerVehicle* truck = o.GetComponentInParent<PlayerVehicle>();
    if (!truck || truck != PlayerVehicle::Active()) return;
    // The count is raised before either test can return, so exits stay balanced. The first
    // collider sees 0 and goes on; a second one sees 1 and stops here.
    if (truckColliders_++ > 0 || arrived_) return;  // told once per arrival
    // The truck first: its trolley follows a moment later, unless it is not coupled.
    bool towing = false;
    TrailerHitch::ForEach(world(), [&](TrailerHitch& h) { towing = towing || Carries(h); });
    if (!towing) TellToGoBack();
}

// Exits of a trolley that is no longer the tracked one are ignored, and neither count drops below
// zero, so an exit without a counted entry does no harm.
void CargoDropOff::OnTriggerExit(Collider& other) {
    TrailerHitch* trolley = other.gameObject().GetComponentInParent<TrailerHitch>();
    if (trolley && trolley == trolley_.Get() && trolleyColliders_ > 0) --trolleyColliders_;
    if (!trolley && other.gameObject().GetComponentInParent<PlayerVehicle>() && truckColliders_ > 0) --truckColliders_;
}

void CargoDropOff::TellToGoBack() {
    Log::Info("delivery: the truck reached " + gameObject().Path() + " without its load");
    if (GameObject* n = _notice.Get()) n->SetActive(true);
    if (Text* t = _noticeText.Get()) t->SetText(message);
    // Each notice takes a new serial, which makes the hiding routines of earlier notices void.
    if (gameObject().activeInHierarchy()) StartRoutine(HideNoticeLater(++serial_));
}

TimedRoutine CargoDropOff::HideNoticeLater(int serial) {
    co_await WaitRealSeconds{noticeSeconds};
    // With 5 seconds and notices at 0 s and 3 s, the first routine wakes at 5 s, finds a newer
    // serial and leaves the notice up; the second hides it at 8 s.
    if (serial != serial_) co_return;
    if (GameObject* n = _notice.Get()) n->SetActive(false);
}

}  // namespace hw
