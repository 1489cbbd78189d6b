#pragma once
namespace hw {
// Registers the play-scene behaviours (controller, spawner, stations, floating text, contacts)
// with the type registry.
void RegisterGameplayTypes();
}  // namespace hw
