/*
 * Picks a start object once, in OnStart, and copies its world position and rotation to the
 * controller's truck, which must already exist by then; without a controller or a truck nothing
 * happens.
 */
#include "gameplay/PlayerSpawner.h"

#include "gameplay/GameController.h"
#include "platform/core/Random.h"
#include "platform/vehicle/FollowCamera.h"

namespace hw {

void PlayerSpawner::Describe(TypeBuilder<PlayerSpawner>& t) {
    t.Field("_customPositionStaus", &PlayerSpawner::_customPositionStaus);
    t.Field("_customPosition", &PlayerSpawner::_customPosition);
}

void PlayerSpawner::OnStart() {
    GameController* gc = GameController::_Instance.Get();
    GameObject* truck = gc ? gc->_SpawnPlayerCar.Get() : nullptr;
    if (!truck) return;
    const GameObject* start = nullptr;
    if (_customPositionStaus) {
        start = _customPosition.Get();
    } else {
        const auto& children = gameObject().children();
        // The draw comes before the empty check, but point is used as an index only when there are
        // children.
        point = Random::Range(0, static_cast<int>(children.size()));
        if (!children.empty()) start = children[static_cast<std::size_t>(point)];
    }
    // Also covers a custom position that is switched on but not set: the truck stays put.
    if (!start) return;
    truck->transform().SetPosition(start->transform().position());
    truck->transform().SetRotation(start->transform().rotation());
    // A jump to the start is no drive: the camera follows without sweeping across the map.
    if (FollowCamera* camera = FollowCamera::Active()) camera->Snap();
}

}  // namespace hw
