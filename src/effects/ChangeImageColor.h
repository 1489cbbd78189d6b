#pragma once
// Sweeps a colour back and forth along a gradient: one full cycle (0 to 1 and back) every
// 2 / speed seconds of game time. It tints the material of a mesh renderer (the scene's, or the
// one on its own object); an object with no renderer but an interface image or text has that
// tinted instead, so a warning icon on the play screen can pulse the same way.
#include <string>

#include "effects/ColorGradient.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class MeshRenderer;
class UiGraphic;

class ChangeImageColor final : public Behaviour {
public:
    // The material's colour property. Our materials have one colour, called "_Color" (an empty
    // name means the same); any other name tints nothing and is logged once at start.
    std::string _shaderColorName;
    Ref<MeshRenderer> _materialAnimate;
    ColorGradient ColorTransition;
    float speed = 1;

    // Position 0..1 on the gradient at game time `time`: rises linearly to 1, falls back to 0.
    static float PingPong(double time, float speed);

    void OnStart() override;
    void OnLateFrame() override;

    static void Describe(TypeBuilder<ChangeImageColor>& t);

private:
    Ref<UiGraphic> graphic_;  // the interface element tinted when there is no renderer
    bool nameKnown_ = true;
};

}  // namespace hw
