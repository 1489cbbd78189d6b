// The controller's start-up: the device decision, test identifiers, the failed API-level read,
// the seeding of "isAdsPlay", starting the networks, and reports reaching the main thread.
#include <gtest/gtest.h>

#include <optional>

#include "AdsRig.h"
#include "platform/core/Log.h"
#include "platform/services/JavaBridge.h"

namespace hw::adstest {
namespace {

std::shared_ptr<const AndroidDeviceList> List(std::vector<std::string> models) {
    auto list = std::make_shared<AndroidDeviceList>();
    list->ExculdedDevicesList = std::move(models);
    return list;
}

struct DeviceRow {
    int apiLevel;
    int memoryMB;
    const char* model;
    bool withList;  // the asset lists "Go Phone 1" and "Slim 5"
    bool included;
};

TEST(DeviceDecision, OnlyApiLevel27WithAListedModelOrUnder600MBIsKeptFreeOfAds) {
    const DeviceRow rows[] = {
        {27, 599, "Other Phone", false, false},  // memory rule alone
        {27, 600, "Other Phone", false, true},
        {27, 599, "Other Phone", true, false},   // not listed: the memory rule still applies
        {27, 4096, "Go Phone 1", true, false},   // listed: excluded whatever the memory
        {27, 4096, "Slim 5", true, false},
        {27, 4096, "go phone 1", true, true},    // letter case differs: no match
        {27, 4096, "Go Phone 1 ", true, true},   // so does a trailing space
        {28, 512, "Go Phone 1", true, true},
        {26, 512, "Go Phone 1", true, true},
        {34, 100, "Other Phone", false, true},
    };
    for (const DeviceRow& row : rows) {
        SCOPED_TRACE(std::string(row.model) + " on API " + std::to_string(row.apiLevel) + " with " +
                     std::to_string(row.memoryMB) + " MB" + (row.withList ? ", list" : ""));
        RigOptions o;
        o.device = {row.model, row.memoryMB, row.apiLevel, false};
        AdsRig rig(o);
        AdsController& c = rig.ReadyController({}, [&](AdsController& a) {
            if (row.withList) a.ExculdedDevicesScriptable = List({"Go Phone 1", "Slim 5"});
        });
        EXPECT_EQ(c._API_Level, std::to_string(row.apiLevel));
        EXPECT_EQ(Probe::Model(c), row.model);
        EXPECT_EQ(Probe::Included(c), row.included);
        // Only an included device starts the networks.
        EXPECT_EQ(rig.ads->second().IsInitialized(), row.included);
        EXPECT_EQ(Probe::Ready(c), row.included);
        EXPECT_EQ(JavaClass::OpenHandles(), 0);
    }
}

TEST(StartUp, TestIdsSkipTheApiReadIncludeTheDeviceAndKeepThePlacementIds) {
    RigOptions o;
    o.device = {"Go Phone 1", 512, 27, true};  // would be excluded, and the read would throw
    AdsRig rig(o);
    Probe::Ids stored;
    stored.testMode = false;
    AdsController& c = rig.ReadyController(stored, [](AdsController& a) {
        a.TestIds = true;
        a.ExculdedDevicesScriptable = List({"Go Phone 1"});
    });
    EXPECT_EQ(c._API_Level, "");
    EXPECT_TRUE(Probe::Included(c));
    Probe::Ids expected = stored;
    expected.banner = "ca-app-pub-3940256099942544/6300978111";
    expected.native = "ca-app-pub-3940256099942544/6300978111";
    expected.interstitial = "ca-app-pub-3940256099942544/1033173712";
    expected.rewarded = "ca-app-pub-3940256099942544/5224354917";
    expected.corvo = "1234567";
    EXPECT_EQ(Probe::GetIds(c), expected);
    // The second network was started with the stored test-mode switch and loaded both placements.
    EXPECT_TRUE(rig.ads->second().IsInitialized());
    EXPECT_FALSE(rig.ads->second().IsTestMode());
    EXPECT_TRUE(c.CorvoIntersialHandler);
    EXPECT_TRUE(c.CorvoRewardedHandler);
    EXPECT_EQ(JavaClass::OpenHandles(), 0);
}

TEST(StartUp, AFailedApiReadEndsStartUpAtItsFirstStepAndReleasesTheClassHandle) {
    RigOptions o;
    o.device = {"Other Phone", 512, 27, true};
    AdsRig rig(o);
    AdsController& c = rig.MakeController();
    rig.Run(1.0);
    EXPECT_TRUE(Log::Contains("SDK_INT")) << "the error reaches the log through the engine";
    EXPECT_EQ(JavaClass::OpenHandles(), 0);
    EXPECT_EQ(c._API_Level, "");
    EXPECT_TRUE(Probe::Included(c));
    EXPECT_TRUE(c._LoadingScreen->activeSelf()) << "the overlay is not hidden";
    EXPECT_FALSE(rig.ads->second().IsInitialized());
    EXPECT_FALSE(rig.store->HasKey("isAdsPlay"));
    EXPECT_FALSE(Probe::Ready(c));
}

TEST(StartUp, HidesTheOverlayAndSeedsIsAdsPlayOnlyWhenAbsent) {
    const std::optional<int> stored[] = {std::nullopt, 0, 1, 2};
    for (const std::optional<int>& before : stored) {
        SCOPED_TRACE(before ? "stored " + std::to_string(*before) : std::string("absent"));
        AdsRig rig;
        if (before) rig.store->SetInt("isAdsPlay", *before);
        AdsController& c = rig.MakeController();
        EXPECT_TRUE(c._LoadingScreen->activeSelf());
        rig.Frame();
        EXPECT_FALSE(c._LoadingScreen->activeSelf());
        ASSERT_TRUE(rig.store->HasKey("isAdsPlay"));
        EXPECT_EQ(rig.store->GetInt("isAdsPlay", -7), before.value_or(0));
    }
}

TEST(StartUp, TheNetworksStartOnlyForAnIncludedDeviceThatIsOnlineAtStartUp) {
    struct Row {
        bool included;
        int reachability;
        bool started;
    };
    const Row rows[] = {
        {true, Reachability::kLocalArea, true},
        {true, Reachability::kCarrier, true},
        {true, Reachability::kNotReachable, false},
        {false, Reachability::kLocalArea, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("included " + std::to_string(row.included) + ", reachability " + std::to_string(row.reachability));
        RigOptions o;
        o.reachability = row.reachability;
        if (!row.included) o.device = {"Other Phone", 512, 27, false};
        AdsRig rig(o);
        AdsController& c = rig.MakeController();
        rig.Frame();
        rig.SetOnline(Reachability::kLocalArea);  // coming online later starts nothing
        rig.Run(1.0);
        EXPECT_EQ(rig.ads->second().IsInitialized(), row.started);
        EXPECT_EQ(Log::Contains("Corvo Ads initialization complete."), row.started);
        EXPECT_EQ(Probe::Ready(c), row.started);
    }
}

// Reports are produced on the networks' worker and handed over: they run only when a frame
// drains the main-thread queue, and on this (the main) thread.
TEST(Threads, NetworkReportsAreHandledOnTheMainThreadWhenTheFrameDrainsThem) {
    AdsRig rig;
    AdsController& c = rig.MakeController();
    std::vector<std::thread::id> heard;
    c.OnAdLoadedEvent->AddListener([&] { heard.push_back(std::this_thread::get_id()); });
    rig.Frame();  // start-up asks both networks to start
    EXPECT_FALSE(Probe::Ready(c));

    rig.ads->AdvanceClock(1.0);  // the ready reports are due and handed over, not yet handled
    EXPECT_FALSE(Probe::Ready(c));
    EXPECT_FALSE(Log::Contains("Corvo Ads initialization complete."));
    rig.world->Step();
    EXPECT_TRUE(Probe::Ready(c));
    EXPECT_TRUE(Log::Contains("Corvo Ads initialization complete."));

    c.ShowInterstitial();  // requests
    c.ShowRewaredVideo();  // requests
    rig.ads->AdvanceClock(1.0);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(Log::Contains("OnCorvoAdsAdLoaded"));
    rig.world->Step();
    ASSERT_EQ(heard.size(), 2u);
    for (std::thread::id id : heard) EXPECT_EQ(id, rig.mainThread);
    EXPECT_TRUE(Log::Contains("OnCorvoAdsAdLoaded corvo_rewarded"));
    EXPECT_TRUE(c.CorvoRewardedHandler);
}

}  // namespace
}  // namespace hw::adstest
