/*
 * Makes the spline types known to the type registry by name: the trigger group as a record, the
 * other three as types.
 */
#include "platform/spline/SplineTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/spline/PathGate.h"
#include "platform/spline/PathProjector.h"
#include "platform/spline/PathSpline.h"

namespace hw {

void RegisterSplineTypes() {
    RegisterRecord<PathTriggerGroup>("PathTriggerGroup");
    RegisterType<PathGate>("PathGate");
    RegisterType<PathSpline>("PathSpline");
    RegisterType<PathProjector>("PathProjector");
}

}  // namespace hw
