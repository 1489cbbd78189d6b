#pragma once
// Moves the player's truck to its start before the first frame: a fixed spot, or one of the
// spawner's direct children chosen at random. With no children the truck stays where it was made.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PlayerSpawner final : public Behaviour {
public:
    bool _customPositionStaus = false;  // true: use _customPosition instead of a random child
    Ref<GameObject> _customPosition;    // its world position and rotation

    void OnStart() override;

    static void Describe(TypeBuilder<PlayerSpawner>& t);

private:
    std::int32_t point = 0;  // the child chosen as start point
};

}  // namespace hw
