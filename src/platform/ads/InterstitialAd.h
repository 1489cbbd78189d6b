#pragma once
// A first-network interstitial: FirstAdNetwork::CreateInterstitial, subscribe, Load, and once
// CanShow(), Show(). See FullScreenAd for the events and their order.
#include "platform/ads/FullScreenAd.h"

namespace hw {

class InterstitialAd final : public FullScreenAd {
public:
    // Use FirstAdNetwork::CreateInterstitial.
    InterstitialAd(std::weak_ptr<detail::FirstCore> core, std::string unit)
        : FullScreenAd(std::move(core), std::move(unit), AdFormat::Interstitial) {}

    void Show() { StartShow(nullptr); }
};

}  // namespace hw
