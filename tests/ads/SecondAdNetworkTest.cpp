/*
 * Drives a simulated second ad network through start-up, loading, showing and shutdown, comparing
 * the text and order of its reports with exact strings. The rig supplies a hand-driven clock, a
 * main-thread queue, a reachability value and a viewer, so no test waits for real time. A request
 * becomes due when the clock has advanced by the profile's delay; its report then sits in the
 * queue until that is drained, and ends as one line in a recorder's list. A placement has to be
 * loaded after a successful start before it can be shown, and a show uses it up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/AdNetworkRig.h"

namespace hw {
namespace {

using testing::AdRig;
using testing::HeldViewer;

// Hears every report of the second network, as the game's ad controller does.
class Recorder final : public SecondAdInitListener, public SecondAdLoadListener, public SecondAdShowListener {
public:
    // The rig is held by reference, so it has to outlive the recorder. A network is passed where
    // the test cares about its flag during OnInitialized; the load and show tests leave it null.
    Recorder(const AdRig& rig, const SecondAdNetwork* network = nullptr) : rig_(rig), network_(network) {}

    // The flag is read from inside the callback: a network that reported first and set its flag
    // afterwards would be written down as "initialized (flag not set)" and fail the comparison. A
    // null network gives that suffix too.
    void OnInitialized() override {
        Note(std::string("initialized") + (network_ && network_->IsInitialized() ? "" : " (flag not set)"));
    }
    void OnInitializeFailed(SecondInitError kind, const std::string& message) override {
        Note(std::string("init failed ") + ToString(kind) + " - " + message);
    }
    void OnLoaded(const std::string& placement) override { Note("loaded " + placement); }
    // An empty placement leaves a bare space before the colon, as in "load failed :
    // InvalidPlacement - ...", and the load table expects just that.
    void OnLoadFailed(const std::string& placement, SecondLoadError kind, const std::string& message) override {
        Note("load failed " + placement + ": " + ToString(kind) + " - " + message);
    }
    void OnShowFailed(const std::string& placement, SecondShowError kind, const std::string& message) override {
        Note("show failed " + placement + ": " + ToString(kind) + " - " + message);
    }
    void OnShowStarted(const std::string& placement) override { Note("start " + placement); }
    void OnShowClicked(const std::string& placement) override { Note("click " + placement); }
    void OnShowCompleted(const std::string& placement, SecondShowCompletion state) override {
        Note("complete " + placement + " " + ToString(state));
    }

    std::vector<std::string> events;
    // Sticky: one report off the main thread turns it false for good. It starts true, so it proves
    // something only together with a check that events were heard.
    bool onMain = true;

private:
    // All the callbacks end here, so the thread check covers each kind of report and the list
    // keeps the order in which they arrived.
    void Note(std::string e) {
        onMain = onMain && rig_.OnMainThread();
        events.push_back(std::move(e));
    }
    const AdRig& rig_;
    const SecondAdNetwork* network_;
};

// Both delays are exact binary fractions. Two steps of 0.125 add up to precisely 0.25, so a test
// can stop right on the due time without a rounding error leaving it just short.
AdNetworkProfile QuickProfile() {
    AdNetworkProfile p;
    p.initDelaySeconds = 0.25;
    p.loadDelaySeconds = 0.5;
    return p;
}

// Ten seconds is far past the 0.25 s delay, and the null listener keeps the start-up report out of
// the recorders. A failed ASSERT leaves this helper but not the test that called it, so later
// failures there may only be a consequence.
void Start(AdRig& rig, SecondAdNetwork& network, bool testMode = true) {
    network.Initialize("1234", testMode, nullptr);
    rig.Step(10);
    ASSERT_TRUE(network.IsInitialized());
}

TEST(SecondAdNetwork, InitializeCompletesOnTheMainThreadAfterItsDelay) {
    AdRig rig;
    SecondAdNetwork network(rig.Setup(QuickProfile()));
    Recorder heard(rig, &network);
    EXPECT_FALSE(network.IsInitialized());
    network.Initialize("1234", true, &heard);
    rig.Step(0.125);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_FALSE(network.IsInitialized());
    // This brings the total to 0.25 s, the full delay. Advancing the clock alone, where Step would
    // also drain the queue, separates the handing over of the report from its delivery.
    rig.clock.Advance(0.125);
    EXPECT_TRUE(heard.events.empty());  // handed over, not drained yet
    rig.queue.Drain();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"initialized"}));  // flag already set inside
    EXPECT_TRUE(heard.onMain);
    EXPECT_TRUE(network.IsTestMode());
    rig.Settle();
    EXPECT_EQ(heard.events.size(), 1u);  // exactly one report
}

// One failing start: what is passed in, the conditions around it, and the whole text the recorder
// must end up with.
struct InitCase {
    const char* name;
    const char* gameId;
    // In these rows 0 makes the start fail as Offline, while 2 lets it go on to the other causes.
    int reachability;
    // No value means no injected failure. A fault whose kind is empty is reported as Internal,
    // with its own message kept.
    std::optional<AdFault> fault;
    const char* expected;
};

TEST(SecondAdNetwork, InitializeFailures) {
    const InitCase cases[] = {
        {"empty game id", "", 2, std::nullopt, "init failed InvalidGameId - The game id is empty."},
        {"offline", "1234", 0, std::nullopt, "init failed Offline - Network error: the device is not connected to the internet."},
        {"injected", "1234", 2, AdFault{"", "Internal", "start-up refused"}, "init failed Internal - start-up refused"},
        {"injected without kind", "1234", 2, AdFault{"", "", "no reason"}, "init failed Internal - no reason"},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdRig rig;
        AdNetworkProfile profile = QuickProfile();
        profile.initFailure = c.fault;
        SecondAdNetwork network(rig.Setup(profile));
        Recorder heard(rig, &network);
        rig.reachability = c.reachability;
        network.Initialize(c.gameId, false, &heard);
        rig.Step(0.25);
        rig.Settle();
        // Comparing the whole list, not just its last entry, also catches a second report that
        // arrives while the rig settles.
        EXPECT_EQ(heard.events, (std::vector<std::string>{c.expected}));
        EXPECT_FALSE(network.IsInitialized());

        // The cause gone, a new start succeeds: an injected failure is used once.
        rig.reachability = 2;
        network.Initialize("1234", false, &heard);
        rig.Step(0.25);
        // The recorder still holds the failure from the first attempt, hence back() and not a
        // comparison of the whole list.
        EXPECT_EQ(heard.events.back(), "initialized");
        EXPECT_TRUE(network.IsInitialized());
    }
}

// One load: the state of the network, what stands in its way, and the single report it must give.
struct LoadCase {
    const char* name;
    bool initialize;
    // The rows keep to the two ends: 1.0 loads and 0.0 gives NoFill.
    double fillRate;
    int reachability;
    // Each fault names a placement, a kind and a message. An empty placement matches whichever one
    // is loaded, as "dry spell" does for "video"; a fault for "rewardedVideo" leaves "video"
    // alone.
    std::vector<AdFault> faults;
    const char* placement;
    const char* expected;
};

TEST(SecondAdNetwork, LoadOutcomes) {
    const LoadCase cases[] = {
        {"loads", true, 1.0, 2, {}, "video", "loaded video"},
        {"not initialized", false, 1.0, 2, {}, "video", "load failed video: NotInitialized - The network has not been initialized."},
        {"empty placement", true, 1.0, 2, {}, "", "load failed : InvalidPlacement - The placement id is empty."},
        {"fill rate 0", true, 0.0, 2, {}, "video", "load failed video: NoFill - No fill: no ad is available for placement 'video' right now."},
        {"offline", true, 1.0, 0, {}, "video", "load failed video: Offline - Network error: the device is not connected to the internet."},
        {"injected", true, 1.0, 2, {{"video", "Internal", "cache full"}}, "video", "load failed video: Internal - cache full"},
        {"injected with a kind", true, 1.0, 2, {{"", "NoFill", "dry spell"}}, "video", "load failed video: NoFill - dry spell"},
        {"injected for another placement", true, 1.0, 2, {{"rewardedVideo", "", "x"}}, "video", "loaded video"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdRig rig;
        AdNetworkProfile profile = QuickProfile();
        profile.fillRate = c.fillRate;
        profile.loadFailures = c.faults;
        SecondAdNetwork network(rig.Setup(profile));
        if (c.initialize) Start(rig, network);
        // Set after Start on purpose: a start without a connection fails by itself, and the
        // offline row would then never get as far as testing the load.
        rig.reachability = c.reachability;
        Recorder heard(rig);
        network.Load(c.placement, &heard);
        rig.Step(0.5);
        rig.Settle();
        EXPECT_EQ(heard.events, (std::vector<std::string>{c.expected}));
        // rfind with position 0 is a prefix test. "loaded video" passes it, while "load failed
        // video: ..." differs at the fifth character, so IsLoaded must be true for the successful
        // rows and false for the rest.
        EXPECT_EQ(network.IsLoaded(c.placement), std::string(c.expected).rfind("loaded", 0) == 0);
        EXPECT_TRUE(heard.onMain);
    }
}

// One show from start to end. The outcome is what the viewer answers; expected lists the reports
// of the show alone, without the load before it.
struct ShowCase {
    const char* name;
    const char* placement;
    AdOutcome outcome;
    // When set, the viewer's click callback is called twice, and both clicks must be reported.
    bool click;
    std::vector<std::string> expected;
};

// The four viewer outcomes become three completion states: WatchedToEnd gives Completed, Skipped
// and ClosedEarly both give Skipped, and Failed gives Unknown. Even the failed one counts as
// started and completed, not as a failed show.
TEST(SecondAdNetwork, ShowReportsStartClicksAndTheCompletionState) {
    const ShowCase cases[] = {
        {"watched", "video", AdOutcome::WatchedToEnd, false, {"start video", "complete video Completed"}},
        {"skipped", "rewardedVideo", AdOutcome::Skipped, false, {"start rewardedVideo", "complete rewardedVideo Skipped"}},
        {"closed early", "video", AdOutcome::ClosedEarly, false, {"start video", "complete video Skipped"}},
        {"viewer failed", "video", AdOutcome::Failed, false, {"start video", "complete video Unknown"}},
        {"clicked", "rewardedVideo", AdOutcome::WatchedToEnd, true,
         {"start rewardedVideo", "click rewardedVideo", "click rewardedVideo", "complete rewardedVideo Completed"}},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdRig rig;
        // Keeps the presentation open until Answer is called, which leaves time to inspect the ad
        // and click on it in between.
        HeldViewer viewer;
        SecondAdNetwork network(rig.Setup(QuickProfile(), &viewer));
        Start(rig, network);
        Recorder heard(rig);
        network.Load(c.placement, &heard);
        rig.Step(0.5);
        // Drops the "loaded" report so that the list can be compared with the show's reports
        // alone.
        heard.events.clear();

        // Nothing is drained before the next two checks, so the loaded and presenting states must
        // already change inside Show.
        network.Show(c.placement, &heard);
        EXPECT_FALSE(network.IsLoaded(c.placement));  // used up by the request
        EXPECT_TRUE(network.IsPresenting());
        rig.Settle();
        ASSERT_EQ(viewer.held.size(), 1u);
        // The reference is used again after Answer, so the viewer has to keep the held entry in
        // place once it is answered.
        const AdPresentation& shown = viewer.held[0].ad;
        EXPECT_EQ(shown.network, AdNetworkId::Second);
        EXPECT_EQ(shown.unit, c.placement);
        EXPECT_TRUE(shown.skippable);
        EXPECT_TRUE(shown.testAd);
        EXPECT_FALSE(shown.reward);  // the game pays, not the network
        // The profile lists no rewarded placements, so the format follows from the name:
        // "rewardedVideo" is shown as Rewarded and "video" as Interstitial.
        const bool rewarded = std::string(c.placement) == "rewardedVideo";
        EXPECT_EQ(shown.format, rewarded ? AdFormat::Rewarded : AdFormat::Interstitial);
        EXPECT_EQ(rig.record.Count(shown.format, AdNetworkId::Second), 1u);
        if (c.click) {
            shown.clicked();
            shown.clicked();
        }
        viewer.Answer(c.outcome);
        shown.clicked();  // after the end: not reported
        rig.Settle();
        EXPECT_EQ(heard.events, c.expected);
        EXPECT_FALSE(network.IsPresenting());
        EXPECT_TRUE(heard.onMain);
    }
}

TEST(SecondAdNetwork, SkipWithThePolicyViewer) {
    AdRig rig;
    // Here the rig's own viewer answers by policy, with no held ad to release, so one Settle
    // carries the show from start to completion.
    rig.viewer.SetPolicy(ViewerPolicy::Skip);
    SecondAdNetwork network(rig.Setup(QuickProfile()));
    Start(rig, network);
    Recorder heard(rig);
    network.Load("rewardedVideo", &heard);
    rig.Step(0.5);
    network.Show("rewardedVideo", &heard);
    rig.Settle();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded rewardedVideo", "start rewardedVideo",
                                                      "complete rewardedVideo Skipped"}));
}

// One recorder hears the whole sequence, so the order of the calls is part of what is tested. Each
// refusal depends on the state left by the calls before it.
TEST(SecondAdNetwork, ShowFailures) {
    AdRig rig;
    HeldViewer viewer;
    AdNetworkProfile profile = QuickProfile();
    profile.showFailures = {{"faulty", "Internal", "renderer lost"}};
    SecondAdNetwork network(rig.Setup(profile, &viewer));
    Recorder heard(rig);
    network.Show("video", &heard);  // before Initialize
    Start(rig, network);
    network.Show("video", &heard);  // never loaded
    network.Load("video", &heard);
    network.Load("faulty", &heard);
    rig.Step(0.5);
    network.Show("video", &heard);
    network.Show("faulty", &heard);  // the first is on screen
    rig.Settle();
    viewer.Answer(AdOutcome::WatchedToEnd);
    rig.Settle();
    // "faulty" was not loaded again after the AlreadyShowing refusal, yet the injected fault is
    // expected here and not NotLoaded: being turned away while another ad is on screen does not
    // use a placement up.
    network.Show("faulty", &heard);
    rig.Settle();
    EXPECT_EQ(heard.events, (std::vector<std::string>{
                                "show failed video: NotInitialized - The network has not been initialized.",
                                "show failed video: NotLoaded - Placement 'video' is not loaded.",
                                "loaded video",
                                "loaded faulty",
                                "start video",
                                "show failed faulty: AlreadyShowing - Another ad of this network is on screen.",
                                "complete video Completed",
                                "show failed faulty: Internal - renderer lost",
                            }));
    EXPECT_FALSE(network.IsLoaded("faulty"));  // a failed show still used the placement up
    // The one held ad is "video"; none of the refused shows got as far as the viewer.
    EXPECT_EQ(viewer.held.size(), 1u);
}

TEST(SecondAdNetwork, ADestroyedListenerHearsNothingAndANullOneStillLoads) {
    AdRig rig;
    SecondAdNetwork network(rig.Setup(QuickProfile()));
    Start(rig, network);
    auto gone = std::make_unique<Recorder>(rig);
    network.Load("video", gone.get());
    network.Load("rewardedVideo", nullptr);
    // The recorder goes while its load is still pending. A report sent to it now would write into
    // freed memory, so the load has to finish without it; IsLoaded is asked because nobody is left
    // to record the result.
    gone.reset();
    rig.Step(0.5);
    EXPECT_TRUE(network.IsLoaded("video"));
    EXPECT_TRUE(network.IsLoaded("rewardedVideo"));
}

TEST(SecondAdNetwork, RewardedPlacementsByListOrByName) {
    AdRig rig;
    {
        // Without a list the name decides, whatever its letter case: "Level_REWARD" counts and
        // "video" does not. The inner scope ends this network before the rig is set up again.
        SecondAdNetwork byName(rig.Setup());
        EXPECT_TRUE(byName.IsRewardedPlacement("rewardedVideo"));
        EXPECT_TRUE(byName.IsRewardedPlacement("Level_REWARD"));
        EXPECT_FALSE(byName.IsRewardedPlacement("video"));
    }
    AdNetworkProfile listed;
    // A list replaces the rule by name and does not add to it, so "rewardedVideo" stops being
    // rewarded once "bonus" is listed.
    listed.rewardedPlacements = {"bonus"};
    SecondAdNetwork byList(rig.Setup(listed));
    EXPECT_TRUE(byList.IsRewardedPlacement("bonus"));
    EXPECT_FALSE(byList.IsRewardedPlacement("rewardedVideo"));
}

TEST(SecondAdNetwork, ShutdownWithWorkOnItsWayJoinsAndDropsIt) {
    AdRig rig;
    HeldViewer viewer;
    // Declared outside the inner scope so that it outlives the network: silence at the end then
    // means that the network dropped its reports, not that the listener was gone.
    Recorder heard(rig);
    {
        SecondAdNetwork network(rig.Setup(QuickProfile(), &viewer));
        Start(rig, network);
        network.Load("video", &heard);
        rig.Step(0.5);
        network.Show("video", &heard);
        rig.Settle();
        heard.events.clear();
        for (int i = 0; i < 50; ++i) network.Load("p" + std::to_string(i), &heard);
        rig.clock.Advance(0.5);  // handed over, waiting in the queue
        network.Load("late", &heard);  // still on the worker
        // The network now ends with work at three stages: an ad open in the viewer, 50 load
        // reports in the queue, and "late", whose delay has not passed. Only the last is still
        // counted as pending.
        EXPECT_EQ(network.PendingReports(), 1u);
    }
    rig.queue.Drain();
    // Answering after the network is gone runs the callbacks it left with the viewer; they must do
    // nothing.
    viewer.Answer(AdOutcome::WatchedToEnd);
    rig.Settle();
    EXPECT_TRUE(heard.events.empty());
}

}  // namespace
}  // namespace hw
