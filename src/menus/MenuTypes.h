#pragma once
namespace hw {
// Registers the menu behaviours (splash, loader, menu screens) with the type registry.
void RegisterMenuTypes();
}  // namespace hw
