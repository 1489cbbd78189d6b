#pragma once
namespace hw {
// Registers the ad behaviours and the excluded-device asset with the type registry, and the
// handle "@AdsController" that scene bindings use to reach the controller (found or created).
void RegisterAdsTypes();
}  // namespace hw
