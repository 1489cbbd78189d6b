#pragma once
// A first-network rewarded ad: like an interstitial, and when the player watches it to the end
// `onEarned` receives the profile's reward (amount and type) on the main thread, just before
// Closed. Skipped, closed early or failed: nothing is paid.
#include "platform/ads/FullScreenAd.h"

namespace hw {

class RewardedAd final : public FullScreenAd {
public:
    // Use FirstAdNetwork::CreateRewarded.
    RewardedAd(std::weak_ptr<detail::FirstCore> core, std::string unit)
        : FullScreenAd(std::move(core), std::move(unit), AdFormat::Rewarded) {}

    void Show(std::function<void(const AdReward&)> onEarned) { StartShow(std::move(onEarned)); }
};

}  // namespace hw
