#pragma once
// The play screen's nitro gauge: the fill of an image follows the player's nitro charge (0 to 1),
// and a glow shows while the nitro boosts. Reads the vehicle every frame; it writes the image
// only when the charge changed.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class Image;

class NitroGauge final : public Behaviour {
public:
    Ref<Image> gauge;          // fill = the charge
    Ref<GameObject> boosting;  // shown while the nitro pushes

    void OnFrame() override;

    static void Describe(TypeBuilder<NitroGauge>& t);
};

}  // namespace hw
