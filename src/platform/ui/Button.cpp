#include "platform/ui/Button.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace hw {

bool Button::pressed() const {
    const UiSystem* ui = world().ServiceIfAny<UiSystem>();
    return ui && ui->IsPressed(*this);
}

Image* Button::TargetImage() const {
    if (Image* image = targetImage.Get()) return image;
    return gameObject().GetComponent<Image>();
}

void Button::OnEnable() { world().Service<UiSystem>().AddButton(*this); }
void Button::OnDisable() {
    // Also runs while the world shuts down: no need to create the service just to leave it.
    if (UiSystem* ui = world().ServiceIfAny<UiSystem>()) ui->RemoveButton(*this);
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick);
    t.Field("interactable", &Button::interactable);
    t.Field("targetImage", &Button::targetImage);
    t.Method("SetInteractable", &Button::SetInteractable);
}

}  // namespace hw
