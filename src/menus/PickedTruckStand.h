#pragma once
// The main menu's turning stand: when the menu opens, the truck on it is the one picked last in
// the garage (the scene shows the first), so the hall and the garage agree.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PickedTruckStand final : public Behaviour {
public:
    // The models in the garage's order; exactly one is shown.
    std::vector<Ref<GameObject>> models;

    void OnStart() override;

    static void Describe(TypeBuilder<PickedTruckStand>& t);
};

}  // namespace hw
