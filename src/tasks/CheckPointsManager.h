#pragma once
// A checkpoint task, or a parking task (`_isCheckPoint` false), offered at its start object.
//
// The start object carries this behaviour and a box trigger collider, the start volume. The
// scene calls ShowPopup and DisablePopUp as the player's truck enters and leaves the volume
// (a TriggerEvent relay) and CheckpointLevelComplete once the task's path is done (its complete
// point). The offer drops the game into the popup slow motion for one real second; the popup's
// start button begins the task: time scale 1, the timed in-game ads held, the truck braked and
// held still until the player drives on, the other trigger objects hidden, the progress
// display of the kind shown, OnLevelStart fired.
//
// The completion pays `_itemReward` into "Coins" and turns the popup into the "Task Complete"
// notice; its closing sequence counts real seconds, so it keeps its pace while an ad or the
// pause holds game time: loading screen at 1 s, the completion ad asked for at 2.5 s, loading
// screen gone at 5.5 s, and at 7.5 s the popup hidden, the truck released (drag 0.01), the
// start volume armed again, the in-game ads counting again and OnLevelEnd fired. The start
// volume is off during the sequence, so the offer cannot reappear before it ends.
#include <cstdint>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class CheckPointsManager final : public Behaviour {
public:
    SpriteRef itemSprite;          // icon of the offer and of the completion notice
    std::string _itemtitle;        // title of the offer
    std::string brief;             // the offer's line under the title: what to do, how far
    std::int32_t _itemReward = 0;  // coins paid on completion
    bool _isCheckPoint = true;     // true: checkpoint counter; false: parking fill bar
    SceneEvent OnLevelStart;
    SceneEvent OnLevelEnd;

    // Real seconds waited before each step of the completion sequence.
    static constexpr float kCompleteWaits[5] = {1.0f, 1.5f, 2.0f, 1.0f, 2.0f};
    static constexpr float kDragCoast = 2.0f;     // the truck coasts to a stop at completion
    static constexpr float kDragRelease = 0.01f;  // and rolls freely again at the end

    void ShowPopup();
    void DisablePopUp();
    void CheckPointLevel();
    void CheckpointLevelComplete();

    static void Describe(TypeBuilder<CheckPointsManager>& t);

private:
    friend struct CheckPointsManagerProbe;
    TimedRoutine SlowMoCoroutine();
    TimedRoutine LevelComplete();
    void SetStartVolume(bool enabled);

    float slowmotime = 0;  // the popup slow motion's level
};

}  // namespace hw
