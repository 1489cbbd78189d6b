#pragma once
// Canvas: the root of an interface layer. Its object covers the whole screen; the elements under
// it are laid out in canvas units and drawn in hierarchy order (later siblings on top).
//
// Canvases draw in ascending `sortOrder`; equal orders go in hierarchy order. A canvas under
// another active canvas is only a container of the outer one. A disabled canvas, or one whose
// object is inactive, is neither drawn nor hit.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hw {

template <class T>
class TypeBuilder;

class Canvas final : public Behaviour {
public:
    // Scale with the screen: the reference resolution fits the screen in width (match 0), in
    // height (match 1) or between (log-interpolated). Otherwise one canvas unit is
    // `scaleFactor` pixels.
    bool scaleWithScreen = true;
    Vec2 referenceResolution{1280.0f, 720.0f};
    float match = 1.0f;
    float scaleFactor = 1.0f;
    int sortOrder = 0;

    // Pixels per canvas unit on a screen of `screen` pixels; never zero or negative.
    float PixelScale(Vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Canvas>& t);
};

}  // namespace hw
