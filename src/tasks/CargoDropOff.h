#pragma once
// A delivery's drop-off point: the delivery is done when the trolley gets there, coupled to the
// player's truck and carrying the task's cargo; then OnCargoArrived fires (once per visit; the
// scene binds the task's DropItems to it). A truck that drives in without its load is told to
// go back for it, with a notice for `noticeSeconds` real seconds.
//
// Sits on the drop-off's trigger volume. The trolley's overlap is counted collider by collider,
// so a trolley that is coupled, or gets its cargo, while standing inside still completes.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PickableItems;
class Text;
class TrailerHitch;

class CargoDropOff final : public Behaviour {
public:
    Ref<PickableItems> _task;   // the delivery: the cargo kind it loads
    SceneEvent OnCargoArrived;
    Ref<GameObject> _notice;    // shown when the truck arrives without its load
    Ref<Text> _noticeText;
    std::string message = "Your load is not with you! Go back for the trolley, couple it and bring it here.";
    float noticeSeconds = 5.0f;

    // Whether `trolley` counts as the delivery: coupled to the player's truck, the task's cargo on it.
    bool Carries(const TrailerHitch& trolley) const;
    bool arrived() const { return arrived_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(TypeBuilder<CargoDropOff>& t);

private:
    TimedRoutine HideNoticeLater(int serial);
    void TellToGoBack();

    Ref<TrailerHitch> trolley_;  // the trolley whose colliders are inside
    int trolleyColliders_ = 0;
    int truckColliders_ = 0;   // the player's truck's colliders inside
    bool arrived_ = false;
    int serial_ = 0;
};

}  // namespace hw
