#pragma once

namespace hw {

// Registers PlayerVehicle (and its wheel record), FollowCamera and TrailerHitch with their scene
// fields. Registers the physics types too.
void RegisterVehicleTypes();

}  // namespace hw
