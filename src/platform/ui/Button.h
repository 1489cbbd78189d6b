#pragma once
// Button: fires onClick when a pointer goes down and comes up on it while it is interactable.
//
// The button takes the pointer over its whole rect, and a click on any element under it (its
// label, its icon) that no nearer button or slider takes goes to it. Its look is its target
// image drawn with the button's state: normal, hovered, pressed or disabled (not interactable).
#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace hw {

template <class T>
class TypeBuilder;
class Image;

class Button final : public Behaviour {
public:
    SceneEvent onClick;
    bool interactable = true;
    Ref<Image> targetImage;  // unset: the Image on the button's own object, if any

    void SetInteractable(bool value) { interactable = value; }
    // Held down by some pointer that is still over it.
    bool pressed() const;
    // The image drawn with the button's state, or null.
    Image* TargetImage() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Button>& t);
};

}  // namespace hw
