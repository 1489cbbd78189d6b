/*
 * Reacts to the physics callbacks of the object it sits on. Trigger contacts with coins go through
 * coinOverlaps_, which OnTriggerEnter fills and OnTriggerExit drains, so both have to see the same
 * colliders for a coin to pay again on a later pass. Collisions with obstacles lower the
 * controller's health bar, and the bar's new level decides between a warning and a breakdown.
 */
#include "gameplay/TriggerManager.h"

#include <algorithm>

#include "effects/FlickerEffect.h"
#include "gameplay/CoinsManager.h"
#include "gameplay/GameController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

void TriggerManager::Describe(TypeBuilder<TriggerManager>& t) {
    t.Field("_arrowIndicator", &TriggerManager::_arrowIndicator);
    t.Field("_trollyPositionPoint", &TriggerManager::_trollyPositionPoint);
    t.Field("vehicle_Damage", &TriggerManager::vehicle_Damage);
    t.Field("deAttach_distance", &TriggerManager::deAttach_distance);
    t.Field("deAttach_Height", &TriggerManager::deAttach_Height);
    t.Field("Attach_distance", &TriggerManager::Attach_distance);
    t.Field("Attach_Height", &TriggerManager::Attach_Height);
    t.Method("SetCamera", &TriggerManager::SetCamera);
}

// Driving starts without the trolley.
void TriggerManager::OnStart() { SetCamera(false); }

void TriggerManager::SetCamera(bool attach) {
    FollowCamera* camera = FollowCamera::Active();
    if (!camera) return;
    camera->height = attach ? Attach_Height : deAttach_Height;
    camera->distance = attach ? Attach_distance : deAttach_distance;
}

void TriggerManager::OnTriggerEnter(Collider& other) {
    if (!gameObject().CompareTag("Player") || !other.gameObject().CompareTag("Coins")) return;
    // The physics reports each pair of colliders: a coin under both the body and the coupling
    // point arrives twice, and would pay twice for one pass.
    std::erase_if(coinOverlaps_, [](const Overlap& o) { return !o.coin; });
    const Ref<Collider> ref(&other);
    auto it = std::find_if(coinOverlaps_.begin(), coinOverlaps_.end(), [&](const Overlap& o) { return o.coin == ref; });
    if (it != coinOverlaps_.end()) {
        // Another of the truck's colliders has reached a coin already paid for, so only the count
        // goes up.
        ++it->colliders;
        return;
    }
    // Listed even if the object has no CoinsManager, so that later enters and exits still balance.
    coinOverlaps_.push_back({ref, 1});
    if (CoinsManager* coin = other.gameObject().GetComponent<CoinsManager>(); coin && !coin->IsDestroyed())
        coin->TriggerAction();
}

// No tag test is needed: a collider that was not listed on entry is simply not found.
void TriggerManager::OnTriggerExit(Collider& other) {
    const Ref<Collider> ref(&other);
    auto it = std::find_if(coinOverlaps_.begin(), coinOverlaps_.end(), [&](const Overlap& o) { return o.coin == ref; });
    // With two colliders in the coin, the first exit lowers the count to 1 and the second to 0,
    // which drops the entry and lets the next pass pay.
    if (it != coinOverlaps_.end() && --it->colliders <= 0) coinOverlaps_.erase(it);
}

void TriggerManager::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !gameObject().CompareTag("Player") || !other->CompareTag("Damage")) return;
    other->tag = "Untagged";  // each obstacle does its damage once

    // Only an obstacle without a body of its own gets the flicker, the new body and the push.
    if (!other->GetComponent<Rigidbody>()) {
        other->AddComponent<FlickerEffect>();
        Rigidbody* body = other->AddComponent<Rigidbody>();
        body->SetFreezeRotationY(true);
        body->AddForce(kKnockForce * transform().forward());
    }

    GameController* gc = GameController::_Instance.Get();
    Image* health = gc ? gc->gp_RepairFillingBar.Get() : nullptr;
    // Without a health bar the hit has still used up the obstacle's tag and knocked it away.
    if (!health) return;
    health->SetFillAmount(health->fillAmount() - vehicle_Damage);  // the bar keeps 0..1
    const float f = health->fillAmount();
    // The level is read back after clamping. From kRepairHealth up to, but not including,
    // kWarningHealth the bar warns; below kRepairHealth the truck breaks down; at kWarningHealth
    // or above nothing more happens.
    if (f >= GameController::kRepairHealth && f < GameController::kWarningHealth) {
        health->colour = Color::Red();
        if (TweenAnimation* warning = gc->gp_RepairAnimation.Get()) warning->Play();
    } else if (f < GameController::kRepairHealth) {
        gc->Show_FR_PopUp(false);
        // The popup opens even when this object has no PlayerVehicle to stop.
        if (PlayerVehicle* truck = gameObject().GetComponent<PlayerVehicle>()) {
            truck->StopEngine();
            truck->SetBodyDrag(500.0f);
        }
    }
}

}  // namespace hw
