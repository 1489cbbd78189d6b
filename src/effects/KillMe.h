#pragma once
// Hides its object a fixed time of game seconds after its first frame, once in its life: hiding
// the object during the wait ends it for good, and showing it again does not re-arm it.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class KillMe final : public Behaviour {
public:
    float disableTime = 4;

    void OnStart() override;

    static void Describe(TypeBuilder<KillMe>& t);

private:
    TimedRoutine HideLater();
};

}  // namespace hw
