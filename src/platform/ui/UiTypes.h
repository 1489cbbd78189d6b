#pragma once
// Registers the interface components with the type registry, for scene files and bindings:
// Canvas, UiLayout, Text, Image, Button, Slider, GameObjectControl, UiNavHint. Safe to call more than once.
namespace hw {
void RegisterUiTypes();
}
