#pragma once
// A fuel or repair station: a trigger volume whose relays open the controller's station popup
// when the truck drives in (with a second of slow motion) and close it when the truck leaves.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class FuelRepairManager final : public Behaviour {
public:
    bool _isFuelPoint = false;  // true: fuel station; false: repair station
    std::string title;          // the station's name in the scene; the popup titles are fixed

    // The truck drove in: the popup of this kind, and the popup slow motion.
    void ShowPopup();
    // The truck left: the popup goes and its buttons are cleared (a fill under way goes on).
    void DisablePopUp();

    static void Describe(TypeBuilder<FuelRepairManager>& t);

private:
    TimedRoutine SlowMoCoroutine();
    float slowmotime = 0;
};

}  // namespace hw
