#pragma once
// Makes sure the ad controller exists: a scene that carries this behaviour finds or creates it
// as soon as the scene is built.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class InitializeAds final : public Behaviour {
public:
    void OnCreate() override;
    static void Describe(TypeBuilder<InitializeAds>&) {}
};

}  // namespace hw
