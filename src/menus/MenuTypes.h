#pragma once
namespace hw {
// Registers the menu behaviours (splash, loader, menu screens, garage, shop, settings, sharing)
// with the type registry.
void RegisterMenuTypes();
}  // namespace hw
