/*
 * Ties the task behaviour classes to string names in the type registry, one RegisterType call for
 * each class.
 */
#include "tasks/TaskTypes.h"

#include "tasks/ArrowFollowTarget.h"
#include "tasks/ArrowFollowTargetManager.h"
#include "tasks/CargoDropOff.h"
#include "tasks/CheckPointsManager.h"
#include "tasks/GateMarker.h"
#include "tasks/MissedGateHelp.h"
#include "tasks/PickableItems.h"
#include "tasks/ReversingAid.h"
#include "tasks/TrollyItems.h"
#include "tasks/TruckBrakeHold.h"

namespace hw {

void RegisterTaskTypes() {
    // The name is a separate literal, so renaming a C++ class does not change the name it is
    // registered under. A new task behaviour needs its own line here.
    RegisterType<TrollyItems>("TrollyItems");
    RegisterType<CheckPointsManager>("CheckPointsManager");
    RegisterType<PickableItems>("PickableItems");
    RegisterType<ArrowFollowTarget>("ArrowFollowTarget");
    RegisterType<ArrowFollowTargetManager>("ArrowFollowTargetManager");
    RegisterType<TruckBrakeHold>("TruckBrakeHold");
    RegisterType<ReversingAid>("ReversingAid");
    RegisterType<MissedGateHelp>("MissedGateHelp");
    RegisterType<GateMarker>("GateMarker");
    RegisterType<CargoDropOff>("CargoDropOff");
}

}  // namespace hw
