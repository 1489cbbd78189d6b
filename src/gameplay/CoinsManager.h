#pragma once
// A coin (an object tagged "Coins" with a trigger collider): pays its value when the truck
// drives through it. The coin's own collect animation takes it out of reach; until it has, a
// second pass pays again.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class CoinsManager final : public Behaviour {
public:
    std::int32_t _coinsValue = 0;

    // The collect animation, the coin sound, the balance, a floating text and the counter.
    void TriggerAction();

    static void Describe(TypeBuilder<CoinsManager>& t);
};

}  // namespace hw
