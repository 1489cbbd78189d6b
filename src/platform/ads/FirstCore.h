#pragma once
// Internal: the first network's state shared with its ad objects (see NetworkCore).
#include <memory>
#include <vector>

#include "platform/ads/NetworkCore.h"

namespace hw {

class BannerView;

namespace detail {

class FirstCore final : public NetworkCore {
public:
    explicit FirstCore(AdNetworkSetup setup) : NetworkCore(std::move(setup), AdNetworkId::First) {}

    AdValue PaidValue(AdFormat format) const {
        const AdNetworkProfile& p = supply.Profile();
        const std::int64_t micros = format == AdFormat::Banner         ? p.paidMicros.banner
                                    : format == AdFormat::Interstitial ? p.paidMicros.interstitial
                                                                       : p.paidMicros.rewarded;
        return AdValue{micros, p.paidCurrency};
    }

    bool initialized = false;
    bool presenting = false;  // one full-screen ad of this network at a time
    std::vector<std::weak_ptr<BannerView>> banners;  // creation order
};

}  // namespace detail
}  // namespace hw
