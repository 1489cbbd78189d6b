/*
 * Enters the vehicle components and the wheel records in the type registry under the names given
 * as strings, in a fixed order: the physics types, then the two records, then the four components,
 * VehicleSound included.
 */
#include "platform/vehicle/VehicleTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehicleSound.h"

namespace hw {

void RegisterVehicleTypes() {
    RegisterPhysicsTypes();
    RegisterRecord<VehicleWheel>("VehicleWheel");
    RegisterRecord<WheelSetup>("WheelSetup");
    RegisterType<PlayerVehicle>("PlayerVehicle");
    RegisterType<FollowCamera>("FollowCamera");
    RegisterType<TrailerHitch>("TrailerHitch");
    RegisterType<VehicleSound>("VehicleSound");
}

}  // namespace hw
