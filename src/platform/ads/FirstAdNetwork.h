#pragma once
// FirstAdNetwork: a local ad network of our own with banners, interstitials and rewarded ads
// addressed by ad unit id. Nothing leaves the machine; a profile decides fill, delays, failures
// and payouts, the inventory what is shown, the reachability function whether it is online.
//
// Threads. Every call is made on the main thread and returns at once. Every report (Initialize's
// ready, the ad objects' events, a rewarded ad's reward) is produced by the network's one worker
// thread when it is due and posted to the MainThreadQueue given at construction; it runs when
// the frame drains that queue. So handlers only ever run on the main thread, never inside a call
// to the network, and may call the network freely. The reachability function and the viewer
// are called on the main thread only.
//
// Order of a full-screen show: Opened → Paid → (viewer answers) → reward (rewarded ads watched
// to the end) → Closed; each step is a separate report, at least one drain apart.
//
// Lifetime. Shutdown (or destruction) joins the worker; reports not run yet are dropped, also
// those already posted to the queue. Ad objects outliving the network do nothing. The queue,
// clock, viewer and record given in the setup must outlive the network.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdError.h"
#include "platform/ads/AdNetworkSetup.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

namespace hw {

namespace detail {
class FirstCore;
}

class FirstAdNetwork {
public:
    // Throws std::invalid_argument when the queue or the viewer is missing, AdProfileError when
    // the profile is not valid.
    explicit FirstAdNetwork(AdNetworkSetup setup);
    ~FirstAdNetwork();
    FirstAdNetwork(const FirstAdNetwork&) = delete;
    FirstAdNetwork& operator=(const FirstAdNetwork&) = delete;

    // `onReady` runs on the main thread after the profile's init delay; from then on
    // IsInitialized() is true and loads can fill. Loads before that fail (NotInitialized).
    // Calling again reports ready again.
    void Initialize(std::function<void()> onReady);
    bool IsInitialized() const;

    // New objects, hidden / not loaded. The caller owns them; subscribe, then Load.
    std::shared_ptr<BannerView> CreateBanner(std::string unit, BannerSize size, BannerAnchor anchor);
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unit);
    std::shared_ptr<RewardedAd> CreateRewarded(std::string unit);

    // Create-and-load in one call: `done` gets the loaded ad, or nullptr and the error.
    void LoadInterstitial(std::string unit, const AdRequest& request,
                          std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> done);
    void LoadRewarded(std::string unit, const AdRequest& request,
                      std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> done);

    // Every banner not destroyed, in creation order: what the front end draws (visible ones at
    // PlaceBanner(anchor, size, screen)).
    std::vector<BannerState> Banners() const;
    // True while one of this network's full-screen ads is on screen.
    bool IsPresenting() const;
    // Reports scheduled on the worker and not handed to the main thread yet.
    std::size_t PendingReports() const;

    void Shutdown();
    bool IsShutDown() const;

private:
    std::shared_ptr<detail::FirstCore> core_;
};

}  // namespace hw
