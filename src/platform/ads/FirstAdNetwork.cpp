/*
 * Forms the public face of the first network, passing its work to one shared core. Ad objects are
 * created with a reference to that core, and banners are also listed there weakly so that the
 * front end can ask for their states. The create-and-load calls subscribe to a new ad's events and
 * turn them into a single callback. Shutting down stops the core but does not release it.
 */
#include "platform/ads/FirstAdNetwork.h"

#include <algorithm>

#include "platform/ads/FirstCore.h"

namespace hw {

FirstAdNetwork::FirstAdNetwork(AdNetworkSetup setup) : core_(std::make_shared<detail::FirstCore>(std::move(setup))) {}

FirstAdNetwork::~FirstAdNetwork() { Shutdown(); }

void FirstAdNetwork::Initialize(std::function<void()> onReady) {
    if (core_->Stopped()) return;
    // Held weakly, so a waiting ready report does not prolong the core's life; if the core is
    // gone, onReady is not called.
    std::weak_ptr<detail::FirstCore> weak = core_;
    core_->Deliver(core_->supply.Profile().initDelaySeconds, [weak, onReady = std::move(onReady)] {
        const auto core = weak.lock();
        if (!core) return;
        // Set before onReady runs, so a handler that starts loading straight away already finds
        // the network initialized.
        core->initialized = true;
        if (onReady) onReady();
    });
}

bool FirstAdNetwork::IsInitialized() const { return core_->initialized; }

std::shared_ptr<BannerView> FirstAdNetwork::CreateBanner(std::string unit, BannerSize size, BannerAnchor anchor) {
    auto banner = std::make_shared<BannerView>(core_, std::move(unit), size, anchor);
    auto& list = core_->banners;
    // Each creation prunes banners that were destroyed or released, which keeps the list from
    // growing without end. remove_if preserves the order of the rest, and Banners() depends on
    // that for creation order.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::weak_ptr<BannerView>& b) {
                                  const auto live = b.lock();
                                  return !live || live->IsDestroyed();
                              }),
               list.end());
    list.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> FirstAdNetwork::CreateInterstitial(std::string unit) {
    return std::make_shared<InterstitialAd>(core_, std::move(unit));
}

std::shared_ptr<RewardedAd> FirstAdNetwork::CreateRewarded(std::string unit) {
    return std::make_shared<RewardedAd>(core_, std::move(unit));
}

namespace {
// The ad is captured weakly: its own handlers must not keep it alive.
template <class Ad>
void LoadAndAnswer(const std::shared_ptr<Ad>& ad, const AdRequest& request,
                   std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> done) {
    // Both handlers need the same callback, so they share one copy instead of each holding its
    // own.
    auto shared = std::make_shared<decltype(done)>(std::move(done));
    std::weak_ptr<Ad> weak = ad;
    ad->Loaded.Subscribe([weak, shared] {
        if (auto live = weak.lock(); live && *shared) (*shared)(live, std::nullopt);
    });
    ad->LoadFailed.Subscribe([shared](const AdError& error) {
        if (*shared) (*shared)(nullptr, error);
    });
    // Loading comes last, so both handlers are in place before an outcome can be reported.
    ad->Load(request);
}
}  // namespace

void FirstAdNetwork::LoadInterstitial(std::string unit, const AdRequest& request,
                                      std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> done) {
    LoadAndAnswer(CreateInterstitial(std::move(unit)), request, std::move(done));
}

void FirstAdNetwork::LoadRewarded(std::string unit, const AdRequest& request,
                                  std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> done) {
    LoadAndAnswer(CreateRewarded(std::move(unit)), request, std::move(done));
}

std::vector<BannerState> FirstAdNetwork::Banners() const {
    std::vector<BannerState> states;
    for (const auto& weak : core_->banners) {
        // The lock keeps the banner alive while its state is copied; the caller receives snapshots
        // that later changes do not touch.
        const auto banner = weak.lock();
        if (banner && !banner->IsDestroyed()) states.push_back(banner->State());
    }
    return states;
}

bool FirstAdNetwork::IsPresenting() const { return core_->presenting; }

std::size_t FirstAdNetwork::PendingReports() const { return core_->PendingReports(); }

// The destructor calls this again after an explicit shutdown, so Stop has to accept a second call.
// core_ stays set, which lets IsShutDown and the other queries work afterwards.
void FirstAdNetwork::Shutdown() { core_->Stop(); }

bool FirstAdNetwork::IsShutDown() const { return core_->Stopped(); }

}  // namespace hw
