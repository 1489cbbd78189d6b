#pragma once
// What the play screen's pieces ask of the scene, in one place: whether a task is on offer, and
// every component of a kind in the world.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace hw::hud {

// A task's start volume is on offer while its object is active and its trigger armed (the
// tasks switch the trigger off while their completion sequence runs).
inline bool OnOffer(const Behaviour* task) {
    if (!task || !task->gameObject().activeInHierarchy()) return false;
    const Collider* volume = task->gameObject().GetComponent<Collider>();
    return !volume || volume->enabled();
}

// Every T under the world's roots, active or not, into `out` (cleared first).
template <class T>
void FindAll(const World& world, std::vector<Ref<T>>& out) {
    out.clear();
    for (GameObject* root : world.Roots())
        for (T* t : root->GetComponentsInChildren<T>(true)) out.emplace_back(t);
}

}  // namespace hw::hud
