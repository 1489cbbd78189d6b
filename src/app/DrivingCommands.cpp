// Play-script commands for driving.
#include "app/Script.h"

namespace hw {

void AddDrivingCommands() {}

}  // namespace hw
