#pragma once
// The one ad controller of the game, in front of the two ad networks (the second is "Corvo Ads"
// in the log). It is found or created on first use of Instance(), survives every scene load,
// decides once at start-up whether this device may show ads, and puts its gate in front of every
// ad operation:
//   ready          the first network has reported ready (isAdmobInitialized)
//   not suppressed the stored "isAdsPlay" is 0, read afresh at each call
//   included       the device decision taken at start-up
//   online         CheckInternet() at the moment of the call
// tested left to right, stopping at the first that fails; the operation then has no effect.
//
// Every network report is handled on the main thread: the networks hand their reports to the
// World's main-thread queue, which the frame drains. Errors raised inside an operation (the
// API-level read, a network call) pass to the caller unchanged.
//
// The networks come from AdPlatform::Current(); without a platform no network call is made.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/AndroidDeviceList.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerAnchorCodec.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/ads/SecondAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "state/SceneHandles.h"

namespace hw {

struct AdFormatLines;  // what an ad of one format writes for its events (AdsController.cpp)

class FirstAdNetwork;

class AdsController final : public Behaviour,
                            public SecondAdInitListener,
                            public SecondAdLoadListener,
                            public SecondAdShowListener {
private:
    // The live controller; read through Instance(). Stored in the scene-wide handle table.
    static inline Ref<AdsController>& _instance = SceneHandles::adsController;

public:
    // Payout of a second-network rewarded ad watched to its end. Callers may replace the event.
    std::shared_ptr<SceneEvent> rewardFunction = std::make_shared<SceneEvent>();
    bool TestIds = false;  // start-up swaps in the test identifiers

private:
    std::string BannerID;
    std::string BannerNativeID;
    std::string InterstitialID;
    std::string RewardedVideoID;
    bool _testMode = true;  // handed to the second network's start
    std::string CorvoID;
    std::string CorvoInterSialID;
    std::string CorvoRewardedID;
    BannerAnchor _BannerPostions = BannerAnchor::TopRight;       // where new standard banners go
    BannerAnchor _NativeBannerPostions = BannerAnchor::TopLeft;  // where new medium rectangles go

public:
    // Full-screen loading overlay of the controller's resource; hidden at start-up.
    Ref<GameObject> _LoadingScreen;

private:
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<BannerView> NativebannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;

public:
    // Shared by all four first-network formats; a listener cannot tell which format raised them.
    // Each is invoked on whatever event object the field holds at that moment.
    std::shared_ptr<SceneEvent> OnAdLoadedEvent = std::make_shared<SceneEvent>();
    std::shared_ptr<SceneEvent> OnAdFailedToLoadEvent = std::make_shared<SceneEvent>();
    std::shared_ptr<SceneEvent> OnAdOpeningEvent = std::make_shared<SceneEvent>();
    std::shared_ptr<SceneEvent> OnAdFailedToShowEvent = std::make_shared<SceneEvent>();
    // Payout of a first-network rewarded ad; callers add listeners to it or replace it.
    std::shared_ptr<SceneEvent> OnUserEarnedRewardEvent = std::make_shared<SceneEvent>();
    std::shared_ptr<SceneEvent> OnAdClosedEvent = std::make_shared<SceneEvent>();
    bool CorvoIntersialHandler = false;  // the second network's interstitial is loaded, not shown since
    bool CorvoRewardedHandler = false;   // the same for its rewarded placement
    std::string _API_Level;              // decimal text, filled at start-up unless TestIds
    std::shared_ptr<const AndroidDeviceList> ExculdedDevicesScriptable;  // may be null

private:
    std::string DeviceModel;
    bool DeviceInculdeExculde_Flag = true;
    bool isAdmobInitialized = false;

public:
    // The live controller: the registered one, else an active one in the loaded scenes, else a
    // copy of the resource "AdsController" (a bare controller with defaults, logged as an error,
    // when the resource cannot be used). Null only when no World exists.
    static AdsController* Instance();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Does nothing: calling it through Instance() makes the controller exist.
    void Initialize() {}
    // Reachability 1 (carrier data) or 2 (local network), read afresh at each call.
    bool CheckInternet() const;

    // ---- first network: banners, interstitials, rewarded videos
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();  // also forgets the banner, so a later ShowBanner requests a new one
    void ChangeBannerPosition(BannerAnchor adPosition);
    void ChangeBannerPosition(int adPosition);  // scene controls; outside 0..6 is logged and ignored
    void ShowBannerNative();
    void HideBannerNative();
    void ShowInterstitial();
    void ShowRewaredVideo();
    bool IsRewaredVideo();
    // ShowRewaredVideo whose payout is bound to the one video it shows: `payout` runs once if
    // that video is watched to its end (instead of the event OnUserEarnedRewardEvent holds), and
    // is dropped when nothing is shown or the video is not watched to the end. For offers that
    // must pay exactly once per watched video.
    void ShowRewaredVideoPayingOnce(std::function<void()> payout);

    // ---- second network and completion routing
    void CorvoAds();
    void ShowInerstitialAd();
    void LoadInerstitialAd();
    void ShowRewardedAd();
    void LoadRewardedAd();
    void CompleteAds();
    void LevelPauseCompletePanel();

    static void Describe(TypeBuilder<AdsController>& t);

private:
    friend struct AdsControllerProbe;  // tests and benchmarks look inside

    bool CheckExculdeDeviceModel() const;
    static std::int32_t getSDKInt();
    void SetUpTestIDs();
    void StartFirstNetwork();

    void RequestBanner();
    void RequestBannerNative();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    AdRequest request() const { return AdRequest{}; }
    void ShowRewardedWith(std::function<void(const AdReward&)> onEarned);

    TimedRoutine SHowAds();

    // The first network's handlers of one ad (AdFormatLines in the .cpp); `requestNext` asks
    // for the next ad of the format once one is closed.
    template <class Ad>
    void SubscribeHandlers(Ad& ad, const AdFormatLines& lines, void (AdsController::*requestNext)() = nullptr);
    void RewardedUserEarnedReward(const AdReward& reward);

    // Second-network reports.
    void OnInitialized() override;
    void OnInitializeFailed(SecondInitError kind, const std::string& message) override;
    void OnLoaded(const std::string& placement) override;
    void OnLoadFailed(const std::string& placement, SecondLoadError kind, const std::string& message) override;
    void OnShowFailed(const std::string& placement, SecondShowError kind, const std::string& message) override;
    void OnShowStarted(const std::string& placement) override;
    void OnShowClicked(const std::string& placement) override;
    void OnShowCompleted(const std::string& placement, SecondShowCompletion state) override;
};

}  // namespace hw
