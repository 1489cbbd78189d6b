// The second network ("Corvo Ads"): its reports with the time scale and the payout, the
// completion routing between the two networks, and the loading-overlay routine.
#include <gtest/gtest.h>

#include "AdsRig.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/JavaBridge.h"

namespace hw::adstest {
namespace {

TEST(SecondReports, TheGameStandsStillWhileAnAdPlaysAndOnlyACompletedRewardedPlacementPays) {
    struct Row {
        bool rewarded;
        AdOutcome outcome;
        const char* state;
        bool pays;
    };
    // Skipping and closing early are both reported as "Skipped", and a failed viewer as "Unknown".
    // The fifth row separates the two conditions for a payout: the ad is completed, but its
    // placement is not the rewarded one.
    const Row rows[] = {
        {true, AdOutcome::WatchedToEnd, "Completed", true},
        {true, AdOutcome::Skipped, "Skipped", false},
        {true, AdOutcome::ClosedEarly, "Skipped", false},
        {true, AdOutcome::Failed, "Unknown", false},
        {false, AdOutcome::WatchedToEnd, "Completed", false},
        {false, AdOutcome::Skipped, "Skipped", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rewarded ? "rewarded " : "interstitial ") + row.state);
        // The viewer is declared before the rig because the options carry a pointer to it; being
        // destroyed in reverse order, the rig goes first and the pointer stays valid.
        HeldViewer viewer;
        RigOptions o;
        o.viewer = &viewer;
        AdsRig rig(o);
        AdsController& c = rig.ReadyController();
        ASSERT_TRUE(c.CorvoRewardedHandler && c.CorvoIntersialHandler);
        int paid = 0;
        c.rewardFunction->AddListener([&] { ++paid; });
        // Start-up and loading have logged lines of their own. Clearing them lets the checks below
        // compare the whole log with an exact list.
        Log::Clear();
        if (row.rewarded)
            c.ShowRewardedAd();
        else
            c.ShowInerstitialAd();
        EXPECT_FALSE(row.rewarded ? c.CorvoRewardedHandler : c.CorvoIntersialHandler) << "cleared by the show request";
        EXPECT_EQ(Time::timeScale(), 1.0f) << "nothing changes before the network reports the start";
        // The viewer holds the ad open until Answer is called, so the quarter second covers the
        // start report and the time scale must still be 0 afterwards.
        rig.Run(0.25);
        ASSERT_EQ(viewer.held.size(), 1u);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(LogLines(), std::vector<std::string>{"OnCorvoAdsShowStart"});
        ASSERT_TRUE(viewer.Answer(row.outcome));
        rig.Run(0.25);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(paid, row.pays ? 1 : 0);
        // The payout line comes last, so a reward paid before the completion is logged would fail
        // the comparison.
        std::vector<std::string> expected = {"OnCorvoAdsShowStart", std::string("OnCorvoAdsShowComplete ") + row.state};
        if (row.pays) expected.push_back("rewared Player");
        std::vector<std::string> controllerLines;  // the network itself warns about a failed viewer
        for (const std::string& line : LogLines())
            if (!line.starts_with("second ad network:")) controllerLines.push_back(line);
        EXPECT_EQ(controllerLines, expected);
    }
}

TEST(SecondReports, AFailedShowLeavesTheTimeScaleAlone) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    c.ShowRewardedAd();  // uses the loaded placement up
    rig.Run(0.5);
    // A scale of 0.5 differs from both values the show reports set, 0 at the start and 1 at the
    // end, so a failure handler that touched the time scale either way would be noticed.
    Time::SetTimeScale(0.5f);
    Log::Clear();
    c.ShowRewardedAd();  // nothing loaded now
    rig.Run(0.25);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"OnCorvoAdsShowFailure"});
    EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST(SecondReports, InitializationAndLoadFailuresAreLoggedAndNothingRetries) {
    struct Row {
        const char* name;
        std::function<void(AdNetworkProfile&)> profile;
        std::string line;
        bool interstitial, rewarded;
    };
    // Each row changes the second network's profile before the rig is built from it. In the second
    // row the rewarded flag is still expected, since one placement's load failure must not hold
    // back the other.
    const std::vector<Row> rows = {
        {"init fails", [](AdNetworkProfile& p) { p.initFailure = AdFault{"", "Internal", "Service down."}; },
         "Corvo Ads Initialization Failed: Internal - Service down.", false, false},
        {"interstitial load fails",
         [](AdNetworkProfile& p) { p.loadFailures.push_back({"corvo_interstitial", "NoFill", "Nothing today."}); },
         "Error showing Ad Unit corvo_interstitial: NoFill - Nothing today.", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RigOptions o;
        row.profile(o.profiles.second);
        AdsRig rig(o);
        AdsController& c = rig.ReadyController();
        // ReadyController has already given the network time to answer; the extra five seconds
        // check that the flags stay as the failure left them.
        rig.Run(5.0);
        EXPECT_TRUE(Log::Contains(row.line));
        EXPECT_EQ(c.CorvoIntersialHandler, row.interstitial);
        EXPECT_EQ(c.CorvoRewardedHandler, row.rewarded);
    }
}

TEST(SecondReports, LoadsAreAskedRewardedFirstAndOnePlacementIdCanSetBothFlags) {
    {
        AdsRig rig;
        AdsController& c = rig.ReadyController();
        std::vector<std::string> loaded;
        for (const std::string& line : LogLines())
            if (line.starts_with("OnCorvoAdsAdLoaded ")) loaded.push_back(line);
        EXPECT_EQ(loaded, (std::vector<std::string>{"OnCorvoAdsAdLoaded corvo_rewarded", "OnCorvoAdsAdLoaded corvo_interstitial"}));
        EXPECT_TRUE(c.CorvoIntersialHandler && c.CorvoRewardedHandler);
    }
    {
        AdsRig rig;
        Probe::Ids ids;
        // With both ids equal, a single loaded id matches both placements. Handling that stopped
        // at the first match would leave one flag unset.
        ids.corvoInterstitial = "corvo_shared_reward";
        ids.corvoRewarded = "corvo_shared_reward";
        AdsController& c = rig.ReadyController(ids);
        EXPECT_TRUE(c.CorvoIntersialHandler);
        EXPECT_TRUE(c.CorvoRewardedHandler);
    }
}

// Requested means that nothing is on screen but the controller now holds a different first-network
// interstitial object than before the call.
enum class Shown { First, Second, Requested, Nothing };
const char* Name(Shown s) {
    switch (s) {
        case Shown::First: return "first network's interstitial";
        case Shown::Second: return "second network's interstitial";
        case Shown::Requested: return "a first-network request";
        case Shown::Nothing: return "nothing";
    }
    // Reached only for a value outside the enumerators; it also gives every path through the
    // function a return value.
    return "?";
}

TEST(CompleteAds, FirstNetworkFirstThenTheSecondOffApiLevel27ThenARequestForNextTime) {
    struct Row {
        bool firstLoaded;
        bool corvoLoaded;
        int apiLevel;
        bool ready;
        bool suppressed;
        Shown expected;
    };
    const Row rows[] = {
        {true, true, 30, true, false, Shown::First},
        {false, true, 30, true, false, Shown::Second},
        {false, true, 27, true, false, Shown::Requested},  // API level 27 never shows the second network
        {false, false, 30, true, false, Shown::Requested},
        {true, true, 27, true, false, Shown::First},
        {false, true, 30, false, false, Shown::Nothing},  // not ready: the second network is not tried
        {true, true, 30, true, true, Shown::Nothing},     // suppressed
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("first loaded ") + std::to_string(row.firstLoaded) + ", corvo loaded " +
                     std::to_string(row.corvoLoaded) + ", API " + std::to_string(row.apiLevel) + ", ready " +
                     std::to_string(row.ready) + ", suppressed " + std::to_string(row.suppressed) + ": expect " +
                     Name(row.expected));
        RigOptions o;
        // With 4096 MB the memory rule does not exclude the device, so the rows with API level 27
        // still get started networks and test just the routing.
        o.device = {"Big Phone", 4096, row.apiLevel, false};
        AdsRig rig(o);
        AdsController& c = rig.ReadyController();
        // The first call finds nothing loaded and makes a request, which completes within the half
        // second. Without the wait CompleteAds would find no loaded interstitial.
        if (row.firstLoaded) {
            c.ShowInterstitial();
            rig.Run(0.5);
        }
        // A ready controller has both second-network placements loaded, so the flags are forced
        // down here instead of arranging a failed load or start.
        if (!row.corvoLoaded) c.CorvoIntersialHandler = false;
        if (!row.ready) Probe::Ready(c) = false;
        if (row.suppressed) rig.Suppress(1);
        // This is read after the loading above, so that a difference later on can only come from
        // CompleteAds.
        auto before = Probe::Interstitial(c);

        c.CompleteAds();
        Shown got = Shown::Nothing;
        // What is on screen decides first. The changed object counts as a request only when
        // neither network is presenting.
        if (rig.ads->first().IsPresenting())
            got = Shown::First;
        else if (rig.ads->second().IsPresenting())
            got = Shown::Second;
        else if (Probe::Interstitial(c) != before)
            got = Shown::Requested;
        EXPECT_EQ(Name(got), Name(row.expected));
        if (got == Shown::Second) {
            // The flag drops with the show and comes back when the follow-up load is reported,
            // which needs frames to run.
            EXPECT_FALSE(c.CorvoIntersialHandler);
            rig.Run(1.0);
            EXPECT_TRUE(c.CorvoIntersialHandler) << "the next second-network interstitial was asked for at once";
        }
        if (row.suppressed) {  // rewarded videos are still offered
            c.ShowRewaredVideo();
            // A non-null object shows that the rewarded request was made although interstitials
            // are suppressed.
            EXPECT_NE(Probe::Rewarded(c), nullptr);
        }
    }
}

TEST(CompleteAds, ReadsTheApiLevelAfreshAndLetsItsErrorPassToTheCaller) {
    RigOptions o;
    o.device = {"Big Phone", 4096, 30, true};  // every read fails
    AdsRig rig(o);
    // Test identifiers make start-up skip the API-level read. Otherwise the failing read would end
    // start-up early and no second-network interstitial would be loaded for the checks below.
    AdsController& c = rig.ReadyController({}, [](AdsController& a) { a.TestIds = true; });
    ASSERT_TRUE(c.CorvoIntersialHandler);
    EXPECT_THROW(c.CompleteAds(), JavaException);
    EXPECT_THROW(c.CorvoAds(), JavaException);
    EXPECT_EQ(JavaClass::OpenHandles(), 0);
    EXPECT_TRUE(c.CorvoIntersialHandler) << "nothing was shown";

    // The same device is read afresh on every call: once the read works, the ad is shown.
    rig.services->device.apiReadFails = false;
    // The flag is still set because the failed calls threw before showing anything, so this call
    // can show the ad without a new load.
    c.CorvoAds();
    EXPECT_TRUE(rig.ads->second().IsPresenting());
}

TEST(CorvoAds, ShowsTheSecondNetworksInterstitialExceptOnApiLevel27) {
    // The neighbours 26 and 28 show that the rule is an exact match with 27 and not a limit in
    // either direction.
    for (int level : {26, 27, 28}) {
        SCOPED_TRACE("API " + std::to_string(level));
        RigOptions o;
        o.device = {"Big Phone", 4096, level, false};
        AdsRig rig(o);
        AdsController& c = rig.ReadyController();
        Probe::Ready(c) = false;  // CorvoAds does not need the first network
        c.CorvoAds();
        EXPECT_EQ(rig.ads->second().IsPresenting(), level != 27);
        // A shown ad uses the flag up, while at level 27 nothing is shown and the loaded placement
        // stays available.
        EXPECT_EQ(c.CorvoIntersialHandler, level == 27);
    }
}

// The overlay routine waits in scaled game time: 0.25 s before the completion ad, 1.25 s after.
TEST(LevelPauseCompletePanel, CoversTheCompletionAdWithTheOverlayInGameTime) {
    struct Row {
        float timeScale;
        double overlaySeconds;  // real seconds the overlay stays up
    };
    // At scale 0.5 the first 0.25 game seconds take 0.25 / 0.5 = 0.5 real seconds. The scale is
    // then set to 1, so the remaining 1.25 take 1.25 real seconds, 1.75 in all. At scale 1 the sum
    // is 0.25 + 1.25 = 1.5.
    for (Row row : {Row{1.0f, 1.5}, Row{0.5f, 0.5 + 1.25}}) {
        SCOPED_TRACE("time scale " + std::to_string(row.timeScale));
        AdsRig rig;
        AdsController& c = rig.ReadyController();
        // With no ad playing, no show report sets the time scale to 0, which would lengthen the
        // measured times.
        Probe::Ready(c) = false;  // the completion ad's gate fails: the overlay still runs its course
        Time::SetTimeScale(row.timeScale);
        const double start = rig.Now();
        c.LevelPauseCompletePanel();
        EXPECT_TRUE(c._LoadingScreen->activeSelf());
        double hiddenAt = -1, scaleOneAt = -1;
        // The five-second limit keeps the loop finite if the overlay is never hidden; hiddenAt
        // then stays -1 and the check below fails.
        while (rig.Now() - start < 5 && hiddenAt < 0) {
            rig.Frame();
            if (scaleOneAt < 0 && Time::timeScale() == 1.0f) scaleOneAt = rig.Now() - start;
            if (!c._LoadingScreen->activeSelf()) hiddenAt = rig.Now() - start;
        }
        EXPECT_DOUBLE_EQ(hiddenAt, row.overlaySeconds);
        // At scale 1 the first frame already reads 1, hence one frame step. Otherwise the scale
        // changes when the first wait ends, at 0.5 real seconds for scale 0.5.
        EXPECT_DOUBLE_EQ(scaleOneAt, row.timeScale == 1.0f ? kDt : 0.25 / row.timeScale);
    }
}

TEST(LevelPauseCompletePanel, DoesNothingOfflineAndStandsStillAtTimeScale0) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    // The overlay is put down explicitly, so that finding it up later can only be the work of the
    // panel call.
    c._LoadingScreen->SetActive(false);
    rig.SetOnline(Reachability::kNotReachable);
    c.LevelPauseCompletePanel();
    EXPECT_FALSE(c._LoadingScreen->activeSelf());

    rig.SetOnline(Reachability::kCarrier);
    // The routine's waits count scaled time, which does not advance at scale 0. Five real seconds
    // therefore do not end even the first wait of 0.25.
    Time::SetTimeScale(0);
    c.LevelPauseCompletePanel();
    rig.Run(5.0);
    EXPECT_TRUE(c._LoadingScreen->activeSelf());
}

TEST(LevelPauseCompletePanel, ACompletionAdThatThrowsDoesNotLeaveTheOverlayUp) {
    RigOptions o;
    o.device = {"Big Phone", 4096, 30, true};
    AdsRig rig(o);
    // With test identifiers start-up gets past the failing API read, so the exception arises only
    // when the completion ad is tried.
    AdsController& c = rig.ReadyController({}, [](AdsController& a) { a.TestIds = true; });
    Time::SetTimeScale(0.5f);
    c.LevelPauseCompletePanel();
    // Half a real second at scale 0.5 is the 0.25 game seconds before the ad. The exception is
    // logged there, the scale still goes to 1, and the second wait then takes 1.25 real seconds.
    rig.Run(0.5);
    EXPECT_TRUE(Log::Contains("AdsController: the completion ad failed: java.lang.RuntimeException"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(c._LoadingScreen->activeSelf());
    rig.Run(1.25);
    EXPECT_FALSE(c._LoadingScreen->activeSelf());
}

}  // namespace
}  // namespace hw::adstest
