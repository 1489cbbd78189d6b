// The ad controller: which networks start, when ads are asked for and shown, and what the game
// hears of them.
//
// Sections: [lifecycle] [the device decision] [first network: requests] [first network:
// operations] [first network: handlers] [second network] [completion routing]
#include "ads/AdsController.h"

#include <charconv>
#include <exception>

#include "platform/ads/AdPlatform.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

// Runs the game's ads over two networks behind one controller that is kept across scene loads.
// OnStart decides whether the device gets ads and starts the networks; later requests and shows
// test that decision again, mostly along with the connection and the stored ad switch.
// First-network ads are made on demand: a show call that finds none ready requests one instead.
// SubscribeHandlers turns their callbacks into log lines and controller events, and chains the
// next request to a close. The second network reports to the controller itself.
// LevelPauseCompletePanel wraps CompleteAds, which chooses between the networks, in a timed
// overlay.
constexpr float kOverlayLeadSeconds = 0.25f;   // overlay up before the completion ad
constexpr float kOverlayTrailSeconds = 1.25f;  // and after it

// Looked up afresh on each use and null while there is no current AdPlatform, so callers test the
// result before using it.
FirstAdNetwork* FirstNetwork() {
    AdPlatform* p = AdPlatform::Current();
    return p ? &p->first() : nullptr;
}

SecondAdNetwork* SecondNetwork() {
    AdPlatform* p = AdPlatform::Current();
    return p ? &p->second() : nullptr;
}

// The field may be replaced by a listener while it fires: hold the event object until it is done.
void Fire(const std::shared_ptr<SceneEvent>& field) {
    if (std::shared_ptr<SceneEvent> event = field) event->Invoke();
}

// "{0} (currency: {1}, value: {2}" — the paid-event line has no closing parenthesis.
std::string PaidText(const char* label, const AdValue& value) {
    return std::string(label) + " (currency: " + value.currencyCode + ", value: " + std::to_string(value.valueMicros);
}

// Shortest decimal text that reads back as the same double: 10 gives "10", 2.5 gives "2.5".
std::string DecimalText(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 cannot overflow. to_chars
    // writes no terminator, hence the string is built from the two pointers.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// What a first-network ad of each format writes for its events (null: no such line).
struct AdFormatLines {
    const char* loaded;
    const char* loadFailed;
    bool loadFailedSaysWhy;      // the error's message follows the line
    const char* loadFailedAlso;  // a second line for a failed load
    const char* opening;
    const char* showFailed;      // the error's message follows; fires the failed-to-show event
    const char* closed;
    const char* paid;            // the paid-event line's label
};

namespace {

constexpr AdFormatLines kBannerLines{"Banner ad loaded.", "Banner ad failed to load with error: ", true, nullptr,
                                     "Banner ad opening.", nullptr, "Banner ad closed.",
                                     "Banner ad received a paid event."};
// The medium rectangle reports its paid events under the standard banner's label.
constexpr AdFormatLines kNativeBannerLines{"Nativebanner ad loaded.", "Nativebanner ad failed to load with error: ",
                                           true, nullptr, "Nativebanner ad opening.", nullptr,
                                           "Nativebanner ad closed.", "Banner ad received a paid event."};
// showFailed is null here, so a failed show is neither logged nor passed on for this format; the
// "failed to show" line belongs to a failed load.
constexpr AdFormatLines kInterstitialLines{"Interstitial ad loaded.", "Interstitial ad failed to load with error: ",
                                           true, "Interstitial ad failed to show.", "Interstitial ad opening.",
                                           nullptr, "Interstitial ad closed.",
                                           "Interstitial ad received a paid event."};
// The one table with a showFailed line, which makes rewarded ads the sole source of
// OnAdFailedToShowEvent in SubscribeHandlers. Its load failure leaves out the error's message.
constexpr AdFormatLines kRewardedLines{"Reward ad loaded.", "Reward ad failed to load.", false, nullptr,
                                       "Reward ad opening.", "Reward ad failed to show with error: ",
                                       "Reward ad closed.", "Rewarded ad received a paid event."};

// Despite the key's name, a nonzero value turns ads off; an absent key counts as 0 and leaves them
// on. It is read at each call, so a change takes effect with the next one.
bool AdsSuppressed() { return KeyValueStore::Current().GetInt(keys::isAdsPlay, 0) != 0; }

// Kept as text because _API_Level is a string and the two are compared directly.
constexpr const char* kApiLevelExcluded = "27";  // the only API level on which a device can be kept ad-free
constexpr int kMinMemoryMB = 600;      // below this, a device on that level is kept ad-free

}  // namespace

// The quoted names are what the type is looked up by, so they must stay as spelled even if a C++
// member is renamed. State that the controller works out itself is listed as ReadOnly.
void AdsController::Describe(TypeBuilder<AdsController>& t) {
    t.Field("TestIds", &AdsController::TestIds);
    t.Field("BannerID", &AdsController::BannerID);
    t.Field("BannerNativeID", &AdsController::BannerNativeID);
    t.Field("InterstitialID", &AdsController::InterstitialID);
    t.Field("RewardedVideoID", &AdsController::RewardedVideoID);
    t.Field("_testMode", &AdsController::_testMode);
    t.Field("CorvoID", &AdsController::CorvoID);
    t.Field("CorvoInterSialID", &AdsController::CorvoInterSialID);
    t.Field("CorvoRewardedID", &AdsController::CorvoRewardedID);
    t.Field("_BannerPostions", &AdsController::_BannerPostions);
    t.Field("_NativeBannerPostions", &AdsController::_NativeBannerPostions);
    t.Field("_LoadingScreen", &AdsController::_LoadingScreen);
    t.Field("ExculdedDevicesScriptable", &AdsController::ExculdedDevicesScriptable);
    t.ReadOnly("CorvoIntersialHandler", &AdsController::CorvoIntersialHandler);
    t.ReadOnly("CorvoRewardedHandler", &AdsController::CorvoRewardedHandler);
    t.ReadOnly("DeviceInculdeExculde_Flag", &AdsController::DeviceInculdeExculde_Flag);
    t.ReadOnly("isAdmobInitialized", &AdsController::isAdmobInitialized);

    t.Method("Initialize", &AdsController::Initialize);
    t.Method("ShowBanner", &AdsController::ShowBanner);
    t.Method("HideBanner", &AdsController::HideBanner);
    t.Method("DestroyBanner", &AdsController::DestroyBanner);
    // The explicit int picks the overload that takes a plain number and checks it; the
    // BannerAnchor overload is for C++ callers.
    t.Method<int>("ChangeBannerPosition", &AdsController::ChangeBannerPosition);
    t.Method("ShowBannerNative", &AdsController::ShowBannerNative);
    t.Method("HideBannerNative", &AdsController::HideBannerNative);
    t.Method("ShowInterstitial", &AdsController::ShowInterstitial);
    t.Method("ShowRewaredVideo", &AdsController::ShowRewaredVideo);
    t.Method("CorvoAds", &AdsController::CorvoAds);
    t.Method("ShowInerstitialAd", &AdsController::ShowInerstitialAd);
    t.Method("LoadInerstitialAd", &AdsController::LoadInerstitialAd);
    t.Method("ShowRewardedAd", &AdsController::ShowRewardedAd);
    t.Method("LoadRewardedAd", &AdsController::LoadRewardedAd);
    t.Method("CompleteAds", &AdsController::CompleteAds);
    t.Method("LevelPauseCompletePanel", &AdsController::LevelPauseCompletePanel);
}

// ---- lifecycle

namespace {
// A controller counts as live until its object's destroy has been asked for.
AdsController* LiveController(const Ref<AdsController>& handle) {
    AdsController* c = handle.Get();
    return c && !c->gameObject().IsDestroyed() ? c : nullptr;
}
}  // namespace

// Tries the registered controller, then one already in the world, then the "AdsController"
// resource, and at last builds a bare one. Callers get null when there is no current world.
AdsController* AdsController::Instance() {
    if (AdsController* live = LiveController(_instance)) return live;
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;

    _instance = world->FindObjectOfType<AdsController>();
    if (AdsController* found = LiveController(_instance)) return found;

    std::string error;
    // `error` collects the reason from whichever step fails, be it the load, a copy without a
    // controller or an exception, for the single log line further down.
    if (auto def = Resources::Load("AdsController", error)) {
        try {
            GameObject& copy = def->Instantiate(*world, {});
            // The copy's creation step has registered it already.
            if (AdsController* made = copy.GetComponentInChildren<AdsController>(true)) {
                _instance = made;
                return made;
            }
            error = "it carries no AdsController";
            world->Destroy(copy);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }

    Log::Error("AdsController: the resource \"AdsController\" cannot be used (" + error +
               "); a controller with default settings and an empty loading overlay stands in, so no ad unit ids are set");
    GameObject& root = world->CreateObject("AdsController");
    GameObject& overlay = world->CreateObject("LoadingScreen");
    overlay.SetParent(&root);
    overlay.SetActive(false);
    AdsController* bare = root.AddComponent<AdsController>();  // its creation step registers it
    bare->_LoadingScreen = &overlay;
    _instance = bare;
    return bare;
}

void AdsController::OnCreate() {
    // The first live controller wins. When a loaded scene brings its own copy, that newcomer
    // destroys its whole object and returns before it can register. A predecessor already marked
    // for destruction does not count, so a successor can take its place.
    if (AdsController* live = LiveController(_instance); live && live != this) {
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().KeepAcrossLoads(gameObject());
}

void AdsController::OnStart() {
    // With TestIds the device's API level is not read and _API_Level keeps the value it had.
    if (TestIds)
        SetUpTestIDs();
    else
        _API_Level = std::to_string(getSDKInt());
    DeviceModel = Services::Current().device.model;
    // Needs _API_Level and DeviceModel, so it follows both, and it comes before either network is
    // started because both starts depend on it. True means the device gets ads.
    DeviceInculdeExculde_Flag = !CheckExculdeDeviceModel();
    _LoadingScreen->SetActive(false);
    if (DeviceInculdeExculde_Flag && CheckInternet()) {
        // An already initialized network is left alone. Passing `this` makes the controller the
        // listener, and its OnInitialized then asks for the first two ads.
        if (SecondAdNetwork* second = SecondNetwork(); second && !second->IsInitialized())
            second->Initialize(CorvoID, _testMode, this);
    }
    SeedAdsPlayIfAbsent(KeyValueStore::Current());
    // Cleared before the start, not after it: a network that reports ready straight away would
    // otherwise have its answer wiped.
    isAdmobInitialized = false;
    StartFirstNetwork();
}

// The first network is started under the same conditions as the second: an included device
// that is online at start-up. The flag turns true on the main thread once it reports ready.
void AdsController::StartFirstNetwork() {
    FirstAdNetwork* first = FirstNetwork();
    if (!first || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    // Captures a Ref, not `this`, because the report may arrive after the controller is gone; Get
    // then gives null and nothing is written.
    first->Initialize([self = Ref<AdsController>(this)] {
        if (AdsController* c = self.Get()) c->isAdmobInitialized = true;
    });
}

// Banners stay on the network's screen list until destroyed; a controller that goes takes its
// ads with it.
void AdsController::OnDestroy() {
    if (bannerView) bannerView->Destroy();
    if (NativebannerView) NativebannerView->Destroy();
    if (interstitial) interstitial->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
}

// ---- the device decision

bool AdsController::CheckInternet() const {
    const int state = Services::Current().reachability.Current();
    // Any state other than these two counts as offline.
    return state == Reachability::kCarrier || state == Reachability::kLocalArea;
}

// True means the device is kept ad-free. Both ways require API level 27: a listed model, or under
// 600 MB of memory. At level 27, 599 MB is excluded and 600 MB is not, unless the model is listed;
// at level 28 even a listed model gets ads. With no list assigned, just the memory rule applies.
bool AdsController::CheckExculdeDeviceModel() const {
    if (ExculdedDevicesScriptable) {
        for (const std::string& model : ExculdedDevicesScriptable->ExculdedDevicesList)
            if (DeviceModel == model && _API_Level == kApiLevelExcluded) return true;
    }
    return _API_Level == kApiLevelExcluded && Services::Current().device.memoryMB < kMinMemoryMB;
}

// The class handle is disposed of on both paths, and a failure is passed on unchanged. OnStart,
// CompleteAds and CorvoAds can therefore throw from here.
std::int32_t AdsController::getSDKInt() {
    JavaClass version("android.os.Build$VERSION");
    try {
        const int level = version.GetStaticIntField("SDK_INT");
        version.Dispose();
        return level;
    } catch (...) {
        version.Dispose();
        throw;
    }
}

// Overwrites whatever ids the scene or resource had set. For the second network just CorvoID
// changes; its two placement ids stay as configured.
void AdsController::SetUpTestIDs() {
    BannerID = "ca-app-pub-3940256099942544/6300978111";
    BannerNativeID = "ca-app-pub-3940256099942544/6300978111";
    InterstitialID = "ca-app-pub-3940256099942544/1033173712";
    RewardedVideoID = "ca-app-pub-3940256099942544/5224354917";
    CorvoID = "1234567";
}

// ---- first network: requests

void AdsController::RequestBanner() {
    // Suppression is not tested here; ShowBanner does that before it calls. Until the first
    // network has reported ready, a request is dropped silently and not queued.
    if (!isAdmobInitialized || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    FirstAdNetwork* first = FirstNetwork();
    if (!first) return;
    if (bannerView) bannerView->Destroy();
    bannerView = first->CreateBanner(BannerID, BannerSize::Standard, _BannerPostions);
    // Subscribed before Load, so that a result delivered at once still finds its handlers.
    SubscribeHandlers(*bannerView, kBannerLines);
    bannerView->Load(request());
}

void AdsController::RequestBannerNative() {
    if (!isAdmobInitialized || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    FirstAdNetwork* first = FirstNetwork();
    if (!first) return;
    if (NativebannerView) NativebannerView->Destroy();
    // The medium rectangle has its own id and anchor and lives beside the standard banner, so
    // either can be replaced without touching the other.
    NativebannerView = first->CreateBanner(BannerNativeID, BannerSize::MediumRectangle, _NativeBannerPostions);
    SubscribeHandlers(*NativebannerView, kNativeBannerLines);
    NativebannerView->Load(request());
}

void AdsController::RequestInterstitial() {
    if (!isAdmobInitialized || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    FirstAdNetwork* first = FirstNetwork();
    if (!first) return;
    if (interstitial) interstitial->Destroy();
    interstitial = first->CreateInterstitial(InterstitialID);
    // Hands itself over as the follow-up, so closing an interstitial requests its successor. That
    // path does not look at suppression, but ShowInterstitial and CompleteAds still do before
    // showing anything.
    SubscribeHandlers(*interstitial, kInterstitialLines, &AdsController::RequestInterstitial);
    interstitial->Load(request());
}

// The previous rewarded ad is not destroyed, only let go: it keeps its subscriptions.
void AdsController::RequestRewardBasedVideo() {
    if (!isAdmobInitialized || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    FirstAdNetwork* first = FirstNetwork();
    if (!first) return;
    rewardedAd = first->CreateRewarded(RewardedVideoID);
    SubscribeHandlers(*rewardedAd, kRewardedLines, &AdsController::RequestRewardBasedVideo);
    rewardedAd->Load(request());
}

// ---- first network: operations

void AdsController::ShowBanner() {
    if (!isAdmobInitialized || AdsSuppressed() || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    if (bannerView)
        bannerView->Show();
    else
        RequestBanner();
}

void AdsController::HideBanner() {
    if (!isAdmobInitialized || AdsSuppressed() || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    if (bannerView) bannerView->Hide();
}

void AdsController::DestroyBanner() {
    if (!isAdmobInitialized || AdsSuppressed() || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    if (bannerView) {
        bannerView->Destroy();
        // Letting go of the view sends the next ShowBanner down the request branch; a merely
        // hidden banner is kept and shown again.
        bannerView.reset();
    }
}

void AdsController::ChangeBannerPosition(BannerAnchor adPosition) {
    // Moves just the banner that exists now. The position is not stored, so a banner requested
    // later starts at _BannerPostions again.
    if (bannerView) bannerView->SetAnchor(adPosition);
}

void AdsController::ChangeBannerPosition(int adPosition) {
    // Numbers come from outside C++ and may match no anchor; 7, for example, is logged and dropped
    // before it can reach the banner.
    const std::optional<BannerAnchor> anchor = BannerAnchorFromInt(adPosition);
    if (!anchor) {
        Log::Warning("AdsController.ChangeBannerPosition: " + std::to_string(adPosition) +
                     " is no banner position (0 to 6); the banner stays where it is");
        return;
    }
    ChangeBannerPosition(*anchor);
}

void AdsController::ShowBannerNative() {
    if (!isAdmobInitialized || AdsSuppressed() || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    if (NativebannerView)
        NativebannerView->Show();
    else
        RequestBannerNative();
    // The two banners take turns: showing the rectangle hides the standard banner, and
    // HideBannerNative brings it back.
    HideBanner();
}

void AdsController::HideBannerNative() {
    // Has no connection test, unlike HideBanner, so the rectangle can be taken down offline.
    // ShowBanner below still makes its own test.
    if (!isAdmobInitialized || AdsSuppressed() || !DeviceInculdeExculde_Flag) return;
    if (NativebannerView) NativebannerView->Hide();
    ShowBanner();
}

void AdsController::ShowInterstitial() {
    if (!isAdmobInitialized || AdsSuppressed() || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    // When nothing is ready this call shows nothing; it just starts a load that a later call can
    // use.
    if (interstitial && interstitial->CanShow())
        interstitial->Show();
    else
        RequestInterstitial();
}

void AdsController::ShowRewaredVideo() {
    // The reward goes out through OnUserEarnedRewardEvent, and is dropped if the controller no
    // longer exists when it is earned.
    ShowRewardedWith([self = Ref<AdsController>(this)](const AdReward& reward) {
        if (AdsController* c = self.Get()) c->RewardedUserEarnedReward(reward);
    });
}

void AdsController::ShowRewaredVideoPayingOnce(std::function<void()> payout) {
    // Pays through the given callback and does not fire OnUserEarnedRewardEvent, so listeners to
    // that event do not pay for the same video. It does not touch the controller, so the payout
    // still works if the controller has gone by then.
    ShowRewardedWith([payout = std::move(payout)](const AdReward& reward) {
        Log::Info("User earned Reward ad reward: " + DecimalText(reward.amount));
        if (payout) payout();
    });
}

// Suppression is not tested: rewarded videos stay on offer to a player who removed ads.
void AdsController::ShowRewardedWith(std::function<void(const AdReward&)> onEarned) {
    if (!isAdmobInitialized || !DeviceInculdeExculde_Flag || !CheckInternet() || !isAdmobInitialized) return;
    // The callback travels with the ad being shown. If none is ready it is discarded, and the
    // video requested here will not pay it later.
    if (rewardedAd && rewardedAd->CanShow())
        rewardedAd->Show(std::move(onEarned));
    else
        RequestRewardBasedVideo();
}

// A pure query, fit for deciding whether to offer a video: it starts no load, so a false answer
// needs a ShowRewaredVideo call or another request to change.
bool AdsController::IsRewaredVideo() {
    if (!isAdmobInitialized) return false;
    if (!CheckInternet()) return false;
    return rewardedAd && rewardedAd->CanShow();
}

// ---- first network: handlers

// Every event of an ad writes its format's line and fires the controller's event; a handler
// whose controller is gone does nothing (network objects may outlive it). A closed interstitial
// or rewarded ad asks for the next one before anyone hears of the close.
template <class Ad>
void AdsController::SubscribeHandlers(Ad& ad, const AdFormatLines& lines, void (AdsController::*requestNext)()) {
    const Ref<AdsController> self(this);
    // The handlers keep this pointer for as long as the ad lives, so `lines` must refer to one of
    // the static tables; a temporary would dangle.
    const AdFormatLines* f = &lines;
    ad.Loaded.Subscribe([self, f] {
        if (AdsController* c = self.Get()) {
            Log::Info(f->loaded);
            Fire(c->OnAdLoadedEvent);
        }
    });
    ad.LoadFailed.Subscribe([self, f](const AdError& error) {
        if (AdsController* c = self.Get()) {
            // A banner whose error says "No fill" logs "Banner ad failed to load with error: No
            // fill", while a rewarded ad logs its fixed line alone.
            Log::Info(f->loadFailedSaysWhy ? f->loadFailed + error.message : std::string(f->loadFailed));
            Fire(c->OnAdFailedToLoadEvent);
        }
    });
    ad.Opened.Subscribe([self, f] {
        if (AdsController* c = self.Get()) {
            Log::Info(f->opening);
            Fire(c->OnAdOpeningEvent);
        }
    });
    ad.Closed.Subscribe([self, f, requestNext] {
        if (AdsController* c = self.Get()) {
            // Once this request passes its tests, the controller's member already holds the new
            // ad, so a listener to the close event that looks there finds the successor, not the
            // ad that closed.
            if (requestNext) (c->*requestNext)();
            Log::Info(f->closed);
            Fire(c->OnAdClosedEvent);
        }
    });
    // Lets one template serve ad types that have no ShowFailed member; for them the block is not
    // compiled. The test inside then skips formats whose table has no line for it.
    if constexpr (requires { ad.ShowFailed; }) {
        if (f->showFailed)
            ad.ShowFailed.Subscribe([self, f](const AdError& error) {
                if (AdsController* c = self.Get()) {
                    Log::Info(f->showFailed + error.message);
                    Fire(c->OnAdFailedToShowEvent);
                }
            });
    }
    // The interstitial says a failed load twice: its failed-to-show line is subscribed there.
    if (f->loadFailedAlso)
        ad.LoadFailed.Subscribe([self, f](const AdError&) {
            // Logs and nothing more, so a failed load still fires OnAdFailedToLoadEvent once.
            if (self.Get()) Log::Info(f->loadFailedAlso);
        });
    ad.Paid.Subscribe([self, f](const AdValue& value) {
        if (self.Get()) Log::Info(PaidText(f->paid, value));
    });
}

void AdsController::RewardedUserEarnedReward(const AdReward& reward) {
    Log::Info("User earned Reward ad reward: " + DecimalText(reward.amount));
    Fire(OnUserEarnedRewardEvent);
}

// ---- second network

void AdsController::ShowInerstitialAd() {
    if (SecondAdNetwork* second = SecondNetwork()) second->Show(CorvoInterSialID, this);
    // The loaded ad is spent by showing it, so the flag drops until OnLoaded sets it again.
    // Callers load after showing; the other way round, an immediate load report would be erased
    // here.
    CorvoIntersialHandler = false;
}

void AdsController::LoadInerstitialAd() {
    if (SecondAdNetwork* second = SecondNetwork()) second->Load(CorvoInterSialID, this);
}

void AdsController::ShowRewardedAd() {
    if (SecondAdNetwork* second = SecondNetwork()) second->Show(CorvoRewardedID, this);
    // No reload follows here: the caller has to use LoadRewardedAd to have another video ready.
    CorvoRewardedHandler = false;
}

void AdsController::LoadRewardedAd() {
    if (SecondAdNetwork* second = SecondNetwork()) second->Load(CorvoRewardedID, this);
}

void AdsController::OnInitialized() {
    Log::Info("Corvo Ads initialization complete.");
    // The two ready flags do not change yet; OnLoaded raises each when its own placement arrives.
    LoadRewardedAd();
    LoadInerstitialAd();
}

void AdsController::OnInitializeFailed(SecondInitError kind, const std::string& message) {
    Log::Info(std::string("Corvo Ads Initialization Failed: ") + ToString(kind) + " - " + message);
}

void AdsController::OnLoaded(const std::string& placement) {
    Log::Info("OnCorvoAdsAdLoaded " + placement);
    // Matched against the configured ids, so a placement that is neither of them is logged and
    // changes nothing.
    if (placement == CorvoInterSialID) CorvoIntersialHandler = true;
    if (placement == CorvoRewardedID) CorvoRewardedHandler = true;
}

void AdsController::OnLoadFailed(const std::string& placement, SecondLoadError kind, const std::string& message) {
    // In spite of its wording, this line reports a failed load. There is no retry, and the ready
    // flag keeps its value.
    Log::Info("Error showing Ad Unit " + placement + ": " + ToString(kind) + " - " + message);
}

void AdsController::OnShowFailed(const std::string&, SecondShowError, const std::string&) {
    Log::Info("OnCorvoAdsShowFailure");
}

// The game stands still while the ad plays.
void AdsController::OnShowStarted(const std::string&) {
    Log::Info("OnCorvoAdsShowStart");
    Time::SetTimeScale(0);
}

void AdsController::OnShowClicked(const std::string&) { Log::Info("OnCorvoAdsShowClick"); }

void AdsController::OnShowCompleted(const std::string& placement, SecondShowCompletion state) {
    Log::Info(std::string("OnCorvoAdsShowComplete ") + ToString(state));
    // The reward needs both the rewarded placement and a full viewing; an interstitial, or a video
    // ended in another state, pays nothing.
    if (placement == CorvoRewardedID && state == SecondShowCompletion::Completed) {
        Log::Info("rewared Player");
        Fire(rewardFunction);
    }
    // Undoes the stop made in OnShowStarted, whatever the completion state. It runs after the
    // reward listeners, so a time scale set by one of them is overwritten with 1.
    Time::SetTimeScale(1);
}

// ---- completion routing

void AdsController::CompleteAds() {
    if (!isAdmobInitialized || AdsSuppressed() || !DeviceInculdeExculde_Flag || !CheckInternet()) return;
    // The first network has priority, and its interstitial requests a replacement itself when
    // closed.
    if (interstitial && interstitial->CanShow()) {
        interstitial->Show();
        return;
    }
    SecondAdNetwork* second = SecondNetwork();
    // Takes over when the first network has nothing ready, except on API level 27. The level is
    // asked for last, so the Java call is made just when all else holds, and it comes from the
    // device because _API_Level is not read with TestIds.
    if (second && second->IsInitialized() && CorvoIntersialHandler && std::to_string(getSDKInt()) != kApiLevelExcluded) {
        ShowInerstitialAd();
        LoadInerstitialAd();
        return;
    }
    // Reached when neither network can show: no ad appears this time, but one may be ready for the
    // next completion. While the second network keeps filling in, this request is not made.
    RequestInterstitial();
}

void AdsController::CorvoAds() {
    // The first network's ready flag is not required, because this route uses the second network
    // alone.
    if (AdsSuppressed() || !DeviceInculdeExculde_Flag || !CheckInternet() || !CorvoIntersialHandler) return;
    if (std::to_string(getSDKInt()) != kApiLevelExcluded) {
        ShowInerstitialAd();
        LoadInerstitialAd();
    }
}

void AdsController::LevelPauseCompletePanel() {
    // Just the connection is tested here, so a player with ads turned off still sees the overlay
    // for 0.25 + 1.25 = 1.5 game seconds, with no ad in between.
    if (CheckInternet()) StartRoutine(SHowAds());
}

TimedRoutine AdsController::SHowAds() {
    _LoadingScreen->SetActive(true);
    co_await WaitGameSeconds{kOverlayLeadSeconds};
    // A completion ad that throws must not leave the overlay up for good: the error is logged
    // and the overlay runs its course, as when the gate says no.
    try {
        CompleteAds();
    } catch (const std::exception& e) {
        Log::Error(std::string("AdsController: the completion ad failed: ") + e.what());
    } catch (...) {
        Log::Error("AdsController: the completion ad failed: unknown exception");
    }
    // The trailing wait is counted in game seconds, so time has to be running again for it to end
    // and the overlay to come down.
    Time::SetTimeScale(1);
    co_await WaitGameSeconds{kOverlayTrailSeconds};
    _LoadingScreen->SetActive(false);
}

}  // namespace hw
