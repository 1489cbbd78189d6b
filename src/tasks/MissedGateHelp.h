#pragma once
// Help for a gate the truck went past without crossing it: beside the road (the crossing came
// 12 units or more from the path, so it did not count) or on along the path beyond it. A short
// notice tells the player, and the arrow points back at the gate until the truck is before it
// again or crosses it; then the arrow turns back to the guidance's own aim.
//
// Sits beside an ArrowFollowTargetManager on a task's path; a scene may leave it out. On
// unless the stored int "MissedGateHelp" is 0 (the settings switch).
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class Text;

class MissedGateHelp final : public Behaviour {
public:
    Ref<GameObject> _notice;  // shown for `noticeSeconds` real seconds at each miss
    Ref<Text> _noticeText;
    std::string message = "Missed a checkpoint! Turn back and drive through it.";
    float noticeSeconds = 3.0f;
    // How far past the armed gate, along the path, the truck must be to count as past it.
    float pastMetres = 2.0f;

    static bool SwitchedOn();
    bool missed() const { return missed_; }

    void OnDisable() override;
    void OnLateFrame() override;
    static void Describe(TypeBuilder<MissedGateHelp>& t);

private:
    TimedRoutine HideNoticeLater(int serial);
    void SetMissed(bool missed, Vec3 gatePosition);

    bool missed_ = false;
    int serial_ = 0;  // the notice showing; a later miss outlives an earlier one's hiding
    Ref<GameObject> helpAim_;
};

}  // namespace hw
