#pragma once
// Sits on the player's truck (the object tagged "Player"): collects the coins it drives
// through, wears down the health bar on each obstacle tagged "Damage" it hits (knocking the
// obstacle away, which then flickers and vanishes), and sets the follow camera for driving with
// or without the trolley.
//
// Damage, with the default 0.2 and a full bar: 0.8, 0.6, then 0.4 and 0.2 in red with the
// warning animation, then about 0.00000003, which stops the engine, holds the truck (drag 500)
// and opens the repair popup wherever the truck is.
//
// A coin is paid once each time the truck starts to overlap it, however many of the truck's
// colliders (its body, its coupling point) touch it: one pass through a coin is one coin.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class TriggerManager final : public Behaviour {
public:
    Ref<GameObject> _arrowIndicator;       // the guidance arrow above the truck
    Ref<GameObject> _trollyPositionPoint;  // where the trolley is placed behind the truck
    float vehicle_Damage = 0.2f;           // health lost per damaging hit (fraction of the bar)
    float deAttach_distance = 0;           // follow camera without trolley...
    float deAttach_Height = 0;
    float Attach_distance = 0;             // ...and with it
    float Attach_Height = 0;

    // Force that knocks a struck obstacle away along the truck's forward direction.
    static constexpr float kKnockForce = 30.0f;

    // The active follow camera's height and distance, with the trolley or without.
    void SetCamera(bool attach);

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

    static void Describe(TypeBuilder<TriggerManager>& t);

private:
    // The coins the truck overlaps now, each with how many of the truck's colliders touch it.
    struct Overlap {
        Ref<Collider> coin;
        int colliders = 0;
    };
    std::vector<Overlap> coinOverlaps_;
};

}  // namespace hw
