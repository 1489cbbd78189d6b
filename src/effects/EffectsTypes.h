#pragma once
namespace hw {
// Registers the presentation effects and the scene utility behaviours with the type registry.
void RegisterEffectsTypes();
}  // namespace hw
