#pragma once
// The play screen's fuel gauge: the fill of an image follows the player's tank (0 to 100), and
// a warning shows while the tank runs low. Reads the vehicle every frame; it writes the image
// only when the level changed.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class Image;

class FuelGauge final : public Behaviour {
public:
    Ref<Image> gauge;             // fill = tank level / 100
    Ref<GameObject> lowWarning;   // shown below lowLevel
    float lowLevel = 15;          // tank units

    void OnFrame() override;

    static void Describe(TypeBuilder<FuelGauge>& t);
};

}  // namespace hw
