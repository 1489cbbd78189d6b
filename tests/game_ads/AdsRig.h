#pragma once
// A running game for the ad tests: a real preferences store and analytics log in a temporary
// folder, desktop services with a device profile and a forced reachability, a World stepped with
// a manual clock, and the two local ad networks on a manual ad clock that moves with the frames.
// The test's thread is the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsController.h"
#include "platform/ads/AdPlatform.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"

namespace hw {

// Tests look inside the controller: its private state and its private requests.
struct AdsControllerProbe {
    static bool& Ready(AdsController& c) { return c.isAdmobInitialized; }
    static bool& Included(AdsController& c) { return c.DeviceInculdeExculde_Flag; }
    static const std::string& Model(const AdsController& c) { return c.DeviceModel; }
    static std::shared_ptr<BannerView>& Banner(AdsController& c) { return c.bannerView; }
    static std::shared_ptr<BannerView>& NativeBanner(AdsController& c) { return c.NativebannerView; }
    static std::shared_ptr<InterstitialAd>& Interstitial(AdsController& c) { return c.interstitial; }
    static std::shared_ptr<RewardedAd>& Rewarded(AdsController& c) { return c.rewardedAd; }
    static void RequestBanner(AdsController& c) { c.RequestBanner(); }
    static void RequestBannerNative(AdsController& c) { c.RequestBannerNative(); }
    static void RequestInterstitial(AdsController& c) { c.RequestInterstitial(); }
    static void RequestRewardBasedVideo(AdsController& c) { c.RequestRewardBasedVideo(); }

    struct Ids {
        std::string banner = "unit/banner";
        std::string native = "unit/rectangle";
        std::string interstitial = "unit/interstitial";
        std::string rewarded = "unit/rewarded";
        std::string corvo = "7001";
        std::string corvoInterstitial = "corvo_interstitial";
        std::string corvoRewarded = "corvo_rewarded";
        bool testMode = true;
        friend bool operator==(const Ids&, const Ids&) = default;
    };
    static void SetIds(AdsController& c, const Ids& ids) {
        c.BannerID = ids.banner;
        c.BannerNativeID = ids.native;
        c.InterstitialID = ids.interstitial;
        c.RewardedVideoID = ids.rewarded;
        c.CorvoID = ids.corvo;
        c.CorvoInterSialID = ids.corvoInterstitial;
        c.CorvoRewardedID = ids.corvoRewarded;
        c._testMode = ids.testMode;
    }
    static Ids GetIds(const AdsController& c) {
        return {c.BannerID, c.BannerNativeID, c.InterstitialID, c.RewardedVideoID,
                c.CorvoID, c.CorvoInterSialID, c.CorvoRewardedID, c._testMode};
    }
};

namespace adstest {

using Probe = AdsControllerProbe;

inline constexpr double kDt = 1.0 / 16.0;  // exact in binary, so frame times add up exactly

// A viewer the test answers by hand, to look at the game while a full-screen ad is up.
class HeldViewer final : public AdViewer {
public:
    void Present(const AdPresentation& ad, std::function<void(AdOutcome)> done) override {
        held.push_back({ad, std::move(done)});
    }
    // Answers the oldest presentation not answered yet; false when there is none.
    bool Answer(AdOutcome outcome) {
        for (Held& h : held) {
            if (!h.done) continue;
            auto done = std::move(h.done);
            h.done = nullptr;
            done(outcome);
            return true;
        }
        return false;
    }
    struct Held {
        AdPresentation ad;
        std::function<void(AdOutcome)> done;
    };
    std::vector<Held> held;
};

struct RigOptions {
    DeviceInfo device{"HW Test Phone", 4096, 30, false};
    int reachability = Reachability::kLocalArea;
    AdProfiles profiles = QuickProfiles();
    AdViewer* viewer = nullptr;  // null: a policy viewer
    ViewerPolicy policy = ViewerPolicy::Complete;

    // Reports a few frames after their call: init 0.125 s, loads 0.25 s.
    static AdProfiles QuickProfiles() {
        AdProfiles p;
        for (AdNetworkProfile* n : {&p.first, &p.second}) {
            n->initDelaySeconds = 0.125;
            n->loadDelaySeconds = 0.25;
        }
        return p;
    }
};

class AdsRig {
public:
    explicit AdsRig(RigOptions options = {});
    ~AdsRig();
    AdsRig(const AdsRig&) = delete;
    AdsRig& operator=(const AdsRig&) = delete;

    // A controller built in code: object "AdsController" with an active "LoadingScreen" child,
    // the given ids, and `configure` run before its first frame. Not started yet.
    AdsController& MakeController(const Probe::Ids& ids = {}, const std::function<void(AdsController&)>& configure = {});
    // The same, started and given time for both networks to come up and load their placements.
    AdsController& ReadyController(const Probe::Ids& ids = {}, const std::function<void(AdsController&)>& configure = {});

    void Frame();
    void Run(double seconds);
    double Now() const;  // real seconds since the rig started

    void SetOnline(int state) { services->reachability.Force(state); }
    void Suppress(int value) { store->SetInt("isAdsPlay", value); }
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }

    std::filesystem::path dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Services> services;
    std::unique_ptr<World> world;
    std::unique_ptr<AdPlatform> ads;
    const std::thread::id mainThread = std::this_thread::get_id();
};

// Log lines in order, since the last Log::Clear().
std::vector<std::string> LogLines();
// True when `lines` holds `a` immediately followed by `b`.
bool Adjacent(const std::vector<std::string>& lines, const std::string& a, const std::string& b);

}  // namespace adstest
}  // namespace hw
