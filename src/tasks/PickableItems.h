#pragma once
// A pick-up and delivery task: load one kind of cargo on the trolley and bring it to a drop-off.
//
// The pick-up object carries this behaviour and a box trigger collider, the pick-up volume.
// The offer is the checkpoint task's, step for step. The start button loads the cargo: the
// trolley model is shown at the point behind the truck carrying this task's kind only, the
// camera takes its towing position, the truck gets 1800 N·m, the other trigger objects hide
// and OnItemPicked fires. Coupling is left to the hitch contact of the truck's coupling point.
//
// DropItems (called by the scene at the drop-off) pays the reward, returns the camera, drops
// the torque to 800 and uncouples the trolley; its sequence counts real seconds: trolley and
// cargo hidden at 1 s, loading screen at 2 s, the completion ad asked for at 3.5 s, loading
// screen gone at 6.5 s, and at 8.5 s the popup hidden, the truck released, the pick-up volume
// armed again, the in-game ads counting again and OnItemDroped fired. Unlike the checkpoint
// completion it leaves the guidance arrow and the progress displays alone.
#include <cstdint>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "tasks/TrollyItems.h"

namespace hw {

class PickableItems final : public Behaviour {
public:
    SpriteRef itemSprite;
    std::string _itemtitle;
    std::string brief;  // the offer's line under the title: the cargo, where it goes, how far
    std::int32_t _itemReward = 0;
    Items _itemsType = Items::Wood;  // the cargo this task loads
    SceneEvent OnItemPicked;
    SceneEvent OnItemDroped;

    static constexpr float kTorqueLoaded = 1800.0f;  // N·m while towing
    static constexpr float kTorqueEmpty = 800.0f;    // after the delivery, whatever it was before
    // Real seconds waited before each step of the delivery sequence.
    static constexpr float kDeliveryWaits[6] = {1.0f, 1.0f, 1.5f, 2.0f, 1.0f, 2.0f};

    void ShowPopup();
    void DisablePopUp();
    void PickItem();
    void DropItems();
    // From the start button's loading of the cargo to its drop: the trolley is this task's.
    bool carrying() const { return carrying_; }

    static void Describe(TypeBuilder<PickableItems>& t);

private:
    TimedRoutine SlowMoCoroutine();
    TimedRoutine TrollyDetacthed();
    void SetPickupVolume(bool enabled);

    float slowmotime = 0;
    bool carrying_ = false;
};

}  // namespace hw
