// Every component type of the engine and the game, registered once at start-up. A type missing
// here cannot be named in a scene file.
#include "app/Session.h"

namespace hw {

void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace hw
