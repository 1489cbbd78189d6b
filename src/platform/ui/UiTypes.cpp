/*
 * Pairs each interface component class with the name string it goes by in the type registry; the
 * strings are written out by hand, so renaming a class leaves its registered name alone, while
 * editing a string changes it.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GameObjectControl.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiNavigation.h"

namespace hw {

void RegisterUiTypes() {
    RegisterType<Canvas>("Canvas");
    RegisterType<UiLayout>("UiLayout");
    RegisterType<Text>("Text");
    RegisterType<Image>("Image");
    RegisterType<Button>("Button");
    RegisterType<Slider>("Slider");
    RegisterType<GameObjectControl>("GameObjectControl");
    RegisterType<UiNavHint>("UiNavHint");
}

}  // namespace hw
