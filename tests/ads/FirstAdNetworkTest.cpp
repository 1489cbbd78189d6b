/*
 * Drives one ad network through whole ad lives: start-up, load, show, viewer answer, close and
 * shutdown. All but the real-clock test use a rig whose clock is moved by hand, so a report waits
 * first for its simulated delay and then for a drain of the main-thread queue. Ad objects announce
 * what happened through events, which a Trace collects as text in arrival order; comparing whole
 * lists catches missing, repeated and misordered reports alike. The network must be initialized
 * before an ad can load, and a viewer that holds its answers lets a test look at the state while
 * an ad is on screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/AdNetworkRig.h"

namespace hw {
namespace {

using testing::AdRig;
using testing::HeldViewer;

// What an ad object reported, in order, and whether every report ran on the main thread.
struct Trace {
    explicit Trace(const AdRig& r) : rig(r) {}
    void Note(std::string event) {
        // Once false this stays false, so a single report on a wrong thread still shows at the end
        // of a test.
        onMain = onMain && rig.OnMainThread();
        events.push_back(std::move(event));
    }
    // The trace refers to the rig, and the handlers made by Watch refer to the trace. The rig must
    // therefore outlive the trace, and the trace must live as long as the watched ad can still
    // raise events.
    const AdRig& rig;
    std::vector<std::string> events;
    bool onMain = true;
};

// The amount is printed in micros as it stands: "paid 9000 USD" means 9000 micros, not 9000
// dollars.
std::string PaidText(const AdValue& v) { return "paid " + std::to_string(v.valueMicros) + " " + v.currencyCode; }

void Watch(BannerView& ad, Trace& t) {
    ad.Loaded.Subscribe([&t] { t.Note("loaded"); });
    ad.LoadFailed.Subscribe([&t](const AdError& e) { t.Note("load failed: " + e.message); });
    ad.Opened.Subscribe([&t] { t.Note("opened"); });
    ad.Closed.Subscribe([&t] { t.Note("closed"); });
    ad.Paid.Subscribe([&t](const AdValue& v) { t.Note(PaidText(v)); });
}

// Serves interstitial and rewarded ads through their common base. A reward is not among these
// events: it comes through the callback given to Show, so a test that wants it in the trace has to
// note it there.
void Watch(FullScreenAd& ad, Trace& t) {
    ad.Loaded.Subscribe([&t] { t.Note("loaded"); });
    ad.LoadFailed.Subscribe([&t](const AdError& e) { t.Note("load failed: " + e.message); });
    ad.Opened.Subscribe([&t] { t.Note("opened"); });
    ad.Closed.Subscribe([&t] { t.Note("closed"); });
    // The code's name is part of the text, as in "show failed NotReady: The ad is not loaded.", so
    // a changed code fails a test even when the message stays the same.
    ad.ShowFailed.Subscribe([&t](const AdError& e) { t.Note(std::string("show failed ") + AdErrorCodeName(e.code) + ": " + e.message); });
    ad.Paid.Subscribe([&t](const AdValue& v) { t.Note(PaidText(v)); });
}

// The two delays differ so that a test can tell start-up from loading. The other fields keep their
// defaults, and the payments and rewards expected below rest on those, such as 9000 for an
// interstitial; changing a default means changing these texts.
AdNetworkProfile QuickProfile() {
    AdNetworkProfile p;
    p.initDelaySeconds = 0.2;
    p.loadDelaySeconds = 0.5;
    return p;
}

// A started network: Initialize has reported ready.
void Start(AdRig& rig, FirstAdNetwork& network) {
    network.Initialize(nullptr);
    // Ten seconds is far beyond the start-up delays used here. The ASSERT below leaves only this
    // helper when it fails, so the calling test still goes on.
    rig.Step(10);
    ASSERT_TRUE(network.IsInitialized());
}

TEST(FirstAdNetwork, InitializeReportsReadyOnTheMainThreadAfterItsDelay) {
    AdRig rig;
    FirstAdNetwork network(rig.Setup(QuickProfile()));
    bool ready = false, onMain = false;
    network.Initialize([&] {
        ready = true;
        // The state is read inside the callback because a caller may start loading right there:
        // the network must already count as initialized when it reports ready.
        onMain = rig.OnMainThread() && network.IsInitialized();
    });
    rig.Step(0.1);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(network.IsInitialized());
    rig.Step(0.1);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(onMain);
}

TEST(FirstAdNetwork, LoadedArrivesAfterTheLoadDelayAndOnlyWhenTheMainThreadDrains) {
    AdRig rig;
    FirstAdNetwork network(rig.Setup(QuickProfile()));
    Start(rig, network);
    auto ad = network.CreateInterstitial("inter-1");
    std::thread::id ranOn;
    ad->Loaded.Subscribe([&] { ranOn = std::this_thread::get_id(); });
    ad->Load(AdRequest{});
    EXPECT_EQ(ad->GetPhase(), FullScreenAd::Phase::Loading);

    // 0.4 is short of the 0.5 second load delay. The advance after it reaches 0.6 without
    // draining, which separates the worker's hand-over from the report itself: the ad must not
    // become showable until the drain.
    rig.Step(0.4);
    EXPECT_FALSE(ad->CanShow());
    EXPECT_EQ(ranOn, std::thread::id{});

    rig.clock.Advance(0.2);
    EXPECT_FALSE(rig.queue.Empty());  // handed over by the worker...
    EXPECT_EQ(ranOn, std::thread::id{});  // ...but not run until the main thread drains
    EXPECT_FALSE(ad->CanShow());
    rig.queue.Drain();
    EXPECT_EQ(ranOn, rig.mainThread);
    EXPECT_TRUE(ad->CanShow());
    ASSERT_TRUE(ad->Creative());
    EXPECT_NE(AdInventory().Find(ad->Creative()->id), nullptr);
}

TEST(FirstAdNetwork, ReportsReachTheMainThreadWithARealClockToo) {
    MainThreadQueue queue;
    PolicyAdViewer viewer(queue);
    // Built by hand, without the rig's manual clock. The setup holds plain pointers to the queue
    // and the viewer, so both are declared before the network and are destroyed after it.
    AdNetworkSetup setup;
    setup.mainThread = &queue;
    setup.viewer = &viewer;
    setup.profile.initDelaySeconds = 0.01;
    setup.profile.loadDelaySeconds = 0.02;
    FirstAdNetwork network(std::move(setup));
    const auto main = std::this_thread::get_id();
    bool loaded = false, onMain = false;
    auto ad = network.CreateRewarded("rewarded-1");
    ad->Loaded.Subscribe([&] {
        loaded = true;
        onMain = std::this_thread::get_id() == main;
    });
    // The ready callback is the earliest point at which a load can succeed; one made before it
    // would be answered with NotInitialized.
    network.Initialize([&] { ad->Load(AdRequest{}); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);  // hang guard only
    while (!loaded && std::chrono::steady_clock::now() < giveUp) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(onMain);
}

struct LoadCase {
    const char* name;
    double fillRate;
    // 0 is offline, 1 is carrier data and 2 also counts as connected; an unknown number such as 7
    // is treated as offline.
    int reachability;
    bool initialize;
    const char* unit;
    std::vector<AdFault> faults;
    std::optional<AdErrorCode> error;  // nullopt: loads
    // Compared as a prefix of the reported message, so a case may give just the start of it.
    const char* message;
    // 0 marks a request that is refused up front and does not wait for the 0.5 second load delay.
    double reportAfter;  // seconds from the load to its report
};

TEST(FirstAdNetwork, LoadOutcomes) {
    const LoadCase cases[] = {
        {"filled", 1.0, 2, true, "inter-1", {}, std::nullopt, "", 0.5},
        {"filled over carrier data", 1.0, 1, true, "inter-1", {}, std::nullopt, "", 0.5},
        {"fill rate 0", 0.0, 2, true, "inter-1", {}, AdErrorCode::NoFill, "No fill: no ad is available", 0.5},
        {"offline", 1.0, 0, true, "inter-1", {}, AdErrorCode::Network, "Network error: the device is not connected", 0.5},
        {"unknown reachability counts as offline", 1.0, 7, true, "inter-1", {}, AdErrorCode::Network, "Network error", 0.5},
        {"injected failure", 1.0, 2, true, "inter-1", {{"inter-1", "", "server on fire"}}, AdErrorCode::Internal, "server on fire", 0.5},
        {"injected failure for another unit", 1.0, 2, true, "inter-1", {{"other", "", "x"}}, std::nullopt, "", 0.5},
        {"not initialized", 1.0, 2, false, "inter-1", {}, AdErrorCode::NotInitialized, "The ad network has not been initialized.", 0.0},
        {"empty unit", 1.0, 2, true, "", {}, AdErrorCode::InvalidRequest, "The ad unit id is empty.", 0.0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdRig rig;
        AdNetworkProfile profile = QuickProfile();
        profile.fillRate = c.fillRate;
        profile.loadFailures = c.faults;
        FirstAdNetwork network(rig.Setup(profile));
        if (c.initialize) Start(rig, network);
        // Set after start-up, so a case changes only what the load sees.
        rig.reachability = c.reachability;

        auto ad = network.CreateInterstitial(c.unit);
        Trace trace(rig);
        Watch(*ad, trace);
        ad->Load(AdRequest{});
        if (c.reportAfter > 0) {
            // For a 0.5 second load this stops at 0.45, where nothing may have arrived; the step
            // after it reaches 0.55. For a refused request that second step is 0 long and merely
            // lets the report through.
            rig.Step(c.reportAfter * 0.9);
            EXPECT_TRUE(trace.events.empty());
        }
        rig.Step(c.reportAfter * 0.2);
        ASSERT_EQ(trace.events.size(), 1u);
        if (c.error) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            EXPECT_EQ(trace.events[0].rfind(std::string("load failed: ") + c.message, 0), 0u) << trace.events[0];
            EXPECT_FALSE(ad->CanShow());
        } else {
            EXPECT_EQ(trace.events[0], "loaded");
            EXPECT_TRUE(ad->CanShow());
        }
        EXPECT_TRUE(trace.onMain);
    }
}

TEST(FirstAdNetwork, AnInjectedLoadFailureIsUsedOnce) {
    AdRig rig;
    AdNetworkProfile profile = QuickProfile();
    // The empty unit matches whichever ad loads first. That load uses the entry up, so the second
    // one, for the same unit, is filled as usual.
    profile.loadFailures = {{"", "", "first one fails"}};
    FirstAdNetwork network(rig.Setup(profile));
    Start(rig, network);
    std::vector<std::string> results;
    for (int i = 0; i < 2; ++i) {
        network.LoadInterstitial("inter-1", AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            // The error is read only when the ad is null, so a failed load must bring an error
            // with it.
            results.push_back(ad ? "loaded" : error->message);
        });
        rig.Step(0.5);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"first one fails", "loaded"}));
}

TEST(FirstAdNetwork, InterstitialShowsOnceWithOpenedPaidAndClosedAfterTheViewerIsDone) {
    AdRig rig;
    HeldViewer viewer;
    FirstAdNetwork network(rig.Setup(QuickProfile(), &viewer));
    Start(rig, network);
    auto ad = network.CreateInterstitial("inter-1");
    Trace trace(rig);
    Watch(*ad, trace);
    ad->Load(AdRequest{});
    rig.Step(0.5);
    ad->Show();
    // Both states change inside Show, before any drain: the ad is used up and the network is busy
    // at once, while the opened and paid reports still wait for the queue.
    EXPECT_TRUE(network.IsPresenting());
    EXPECT_FALSE(ad->CanShow());
    rig.Settle();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded", "opened", "paid 9000 USD"}));
    ASSERT_EQ(viewer.held.size(), 1u);
    const AdPresentation& shown = viewer.held[0].ad;
    EXPECT_EQ(shown.format, AdFormat::Interstitial);
    EXPECT_EQ(shown.network, AdNetworkId::First);
    EXPECT_EQ(shown.unit, "inter-1");
    EXPECT_EQ(shown.creative.id, ad->Creative()->id);
    EXPECT_FALSE(shown.skippable);
    EXPECT_DOUBLE_EQ(shown.countdownSeconds, AdNetworkProfile{}.interstitialSeconds);
    EXPECT_FALSE(shown.reward);
    EXPECT_EQ(rig.record.Count(AdFormat::Interstitial, AdNetworkId::First), 1u);

    viewer.Answer(AdOutcome::ClosedEarly);
    EXPECT_EQ(trace.events.size(), 3u);  // not inside the viewer's answer
    rig.Settle();
    EXPECT_EQ(trace.events.back(), "closed");
    EXPECT_FALSE(network.IsPresenting());

    // An ad is good for one showing. The refusal comes as an event like any other report, and the
    // viewer's count staying at 1 shows that it was not asked again.
    ad->Show();
    rig.Settle();
    EXPECT_EQ(trace.events.back(), "show failed NotReady: This ad has already been shown.");
    EXPECT_EQ(viewer.held.size(), 1u);
    EXPECT_TRUE(trace.onMain);
}

struct RewardCase {
    AdOutcome outcome;
    std::vector<std::string> after;  // events after opened and paid
};

TEST(FirstAdNetwork, RewardedPaysOnlyWhenWatchedToTheEnd) {
    // The reward comes before closed, so a handler that resumes the game on closed already has it.
    // When the viewer fails, the show-failed report takes the place of closed, and a caller
    // waiting for closed alone would wait for good.
    const RewardCase cases[] = {
        {AdOutcome::WatchedToEnd, {"reward 10 coins", "closed"}},
        {AdOutcome::Skipped, {"closed"}},
        {AdOutcome::ClosedEarly, {"closed"}},
        {AdOutcome::Failed, {"show failed ViewerFailed: The ad could not be presented."}},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(AdOutcomeName(c.outcome));
        AdRig rig;
        HeldViewer viewer;
        FirstAdNetwork network(rig.Setup(QuickProfile(), &viewer));
        Start(rig, network);
        auto ad = network.CreateRewarded("rewarded-1");
        Trace trace(rig);
        Watch(*ad, trace);
        ad->Load(AdRequest{});
        rig.Step(0.5);
        // The amount is cut to a whole number for the text, since std::to_string of a double would
        // give "10.000000".
        ad->Show([&](const AdReward& r) { trace.Note("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type); });
        rig.Settle();
        ASSERT_EQ(viewer.held.size(), 1u);
        EXPECT_EQ(viewer.held[0].ad.format, AdFormat::Rewarded);
        ASSERT_TRUE(viewer.held[0].ad.reward);
        EXPECT_DOUBLE_EQ(viewer.held[0].ad.reward->amount, 10.0);
        EXPECT_DOUBLE_EQ(viewer.held[0].ad.countdownSeconds, AdNetworkProfile{}.rewardedSeconds);
        viewer.Answer(c.outcome);
        rig.Settle();
        // These three are the same in all four cases, even when the viewer fails: the payment
        // follows from the ad being put up, not from how the showing ends.
        std::vector<std::string> expected = {"loaded", "opened", "paid 24000 USD"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(trace.events, expected);
        EXPECT_FALSE(network.IsPresenting());
        EXPECT_TRUE(trace.onMain);
    }
}

TEST(FirstAdNetwork, RewardedWithThePolicyViewerPaysTheProfilesReward) {
    AdRig rig;
    AdNetworkProfile profile = QuickProfile();
    profile.rewardAmount = 2.5;
    profile.rewardCurrency = "refills";
    FirstAdNetwork network(rig.Setup(profile));
    Start(rig, network);
    std::optional<AdReward> paid;
    network.LoadRewarded("rewarded-1", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
        ASSERT_TRUE(ad);
        // Showing straight from the load callback is allowed. The test keeps no pointer to the ad
        // once this callback returns, so the reward must arrive even for an ad that nobody here
        // holds.
        ad->Show([&](const AdReward& r) { paid = r; });
    });
    // This step delivers the load and with it the call to Show. The viewer's answer and the reward
    // follow from that call, which is why the rig has to settle afterwards.
    rig.Step(0.5);
    rig.Settle();
    ASSERT_TRUE(paid);
    EXPECT_DOUBLE_EQ(paid->amount, 2.5);
    EXPECT_EQ(paid->type, "refills");
    EXPECT_EQ(rig.record.Count(AdFormat::Rewarded), 1u);
}

TEST(FirstAdNetwork, ShowFailuresNeverReachTheViewer) {
    AdRig rig;
    HeldViewer viewer;
    AdNetworkProfile profile = QuickProfile();
    // The fault is bound to inter-2 and waits for a show that gets far enough to use it. The first
    // try is refused earlier, because another ad is on screen, and leaves the fault in place for
    // the second.
    profile.showFailures = {{"inter-2", "", "video decoder missing"}};
    FirstAdNetwork network(rig.Setup(profile, &viewer));
    Start(rig, network);
    auto early = network.CreateInterstitial("inter-1");
    auto first = network.CreateInterstitial("inter-1");
    auto faulty = network.CreateInterstitial("inter-2");
    Trace earlyTrace(rig), firstTrace(rig), faultyTrace(rig);
    Watch(*early, earlyTrace);
    Watch(*first, firstTrace);
    Watch(*faulty, faultyTrace);
    early->Show();  // not loaded yet
    first->Load(AdRequest{});
    faulty->Load(AdRequest{});
    rig.Step(0.5);
    first->Show();
    faulty->Show();  // another of this network's ads is on screen
    rig.Settle();
    EXPECT_EQ(earlyTrace.events, (std::vector<std::string>{"show failed NotReady: The ad is not loaded."}));
    EXPECT_EQ(faultyTrace.events.back(), "show failed AnotherAdShowing: Another full-screen ad of this network is on screen.");
    EXPECT_TRUE(faulty->CanShow());  // still ready for later

    viewer.Answer(AdOutcome::WatchedToEnd);
    rig.Settle();
    faulty->Show();
    rig.Settle();
    EXPECT_EQ(faultyTrace.events.back(), "show failed Internal: video decoder missing");
    EXPECT_FALSE(faulty->CanShow());
    EXPECT_EQ(viewer.held.size(), 1u);
    // Of the four calls to Show, only the one on first reached the viewer or was recorded as
    // shown.
    EXPECT_EQ(rig.record.Count(AdFormat::Interstitial), 1u);
}

TEST(FirstAdNetwork, AFullScreenAdLoadsOnce) {
    AdRig rig;
    FirstAdNetwork network(rig.Setup(QuickProfile()));
    Start(rig, network);
    auto ad = network.CreateInterstitial("inter-1");
    Trace trace(rig);
    Watch(*ad, trace);
    ad->Load(AdRequest{});
    rig.Step(0.5);
    // The second load is refused through the load-failed event but does not spoil the first: the
    // ad stays ready. A handler that treats load-failed as "no ad" would therefore be wrong in
    // this case.
    ad->Load(AdRequest{});
    rig.Settle();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded", "load failed: This ad has already been loaded; create a new one to load again."}));
    EXPECT_TRUE(ad->CanShow());
}

TEST(FirstAdNetwork, AnAdLetGoWhileLoadingStillReportsButADestroyedOneDoesNot) {
    AdRig rig;
    FirstAdNetwork network(rig.Setup(QuickProfile()));
    Start(rig, network);
    std::vector<std::string> events;
    {
        // The block drops the test's only pointer while the load is under way, as a caller does
        // when it replaces an ad. The report must still come.
        auto replaced = network.CreateRewarded("rewarded-1");
        replaced->Loaded.Subscribe([&] { events.push_back("replaced loaded"); });
        replaced->Load(AdRequest{});
    }
    auto destroyed = network.CreateInterstitial("inter-1");
    std::weak_ptr<InterstitialAd> watch = destroyed;
    destroyed->Loaded.Subscribe([&] { events.push_back("destroyed loaded"); });
    destroyed->Load(AdRequest{});
    // Unlike letting go of the pointer, Destroy removes the handlers at once, so the report
    // already on its way finds nobody to call.
    destroyed->Destroy();
    EXPECT_EQ(destroyed->Loaded.HandlerCount(), 0u);
    destroyed.reset();
    EXPECT_FALSE(watch.expired());  // the network holds it until its report is through
    rig.Step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"replaced loaded"}));
    EXPECT_TRUE(watch.expired());
}

TEST(FirstAdNetwork, BannerStartsHiddenDisplaysItselfOnceLoadedAndKeepsItsState) {
    AdRig rig;
    FirstAdNetwork network(rig.Setup(QuickProfile()));
    Start(rig, network);
    auto banner = network.CreateBanner("banner-1", BannerSize::Standard, BannerAnchor::TopRight);
    Trace trace(rig);
    Watch(*banner, trace);
    ASSERT_EQ(network.Banners().size(), 1u);
    // A banner is listed from its creation on, but stays off screen until its creative has
    // arrived.
    EXPECT_FALSE(network.Banners()[0].visible);
    banner->Load(AdRequest{});
    rig.Step(0.5);
    rig.Settle();
    BannerState state = network.Banners().at(0);
    EXPECT_TRUE(state.loaded);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.anchor, BannerAnchor::TopRight);
    EXPECT_EQ(state.size, BannerSize::Standard);
    ASSERT_TRUE(state.creative);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded", "paid 1500 USD"}));
    EXPECT_EQ(rig.record.Count(AdFormat::Banner), 1u);

    // Hiding keeps the creative, so the Show below brings the banner back without a new load. The
    // anchor is changed while it is off screen and must hold when it returns.
    banner->Hide();
    EXPECT_FALSE(network.Banners()[0].visible);
    EXPECT_TRUE(network.Banners()[0].loaded);
    banner->SetAnchor(BannerAnchor::TopLeft);
    banner->Show();
    rig.Settle();
    EXPECT_TRUE(network.Banners()[0].visible);
    EXPECT_EQ(network.Banners()[0].anchor, BannerAnchor::TopLeft);
    EXPECT_EQ(rig.record.Count(AdFormat::Banner), 2u);  // on screen twice
    EXPECT_EQ(trace.events.size(), 2u);                 // paid once per creative

    // For a banner, opened and closed come from a click; going on screen raises neither, unlike
    // with a full-screen ad.
    banner->Click();
    rig.Settle();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded", "paid 1500 USD", "opened", "closed"}));

    banner->Destroy();
    EXPECT_TRUE(network.Banners().empty());
    EXPECT_TRUE(trace.onMain);
}

TEST(FirstAdNetwork, ABannerHiddenBeforeItLoadsOrWhoseLoadFailedStaysOffScreen) {
    AdRig rig;
    AdNetworkProfile profile = QuickProfile();
    profile.loadFailures = {{"banner-bad", "", "no banners today"}};
    FirstAdNetwork network(rig.Setup(profile));
    Start(rig, network);
    auto hidden = network.CreateBanner("banner-1", BannerSize::Standard, BannerAnchor::Top);
    auto failed = network.CreateBanner("banner-bad", BannerSize::MediumRectangle, BannerAnchor::Center);
    Trace failedTrace(rig);
    Watch(*failed, failedTrace);
    hidden->Load(AdRequest{});
    // Hide comes while the load is still under way and wins over the display that a finished load
    // would otherwise bring.
    hidden->Hide();
    failed->Load(AdRequest{});
    rig.Step(0.5);
    // Without a creative there is nothing to put up. Show then changes nothing and raises no
    // event, so the trace keeps its single entry.
    failed->Show();
    rig.Settle();
    const auto states = network.Banners();
    ASSERT_EQ(states.size(), 2u);
    // The list is in creation order: index 0 is the hidden banner and index 1 the failed one.
    EXPECT_TRUE(states[0].loaded);
    EXPECT_FALSE(states[0].visible);
    EXPECT_FALSE(states[1].loaded);
    EXPECT_FALSE(states[1].visible);
    EXPECT_EQ(failedTrace.events, (std::vector<std::string>{"load failed: no banners today"}));
    EXPECT_EQ(rig.record.Count(AdFormat::Banner), 0u);
}

TEST(FirstAdNetwork, SameSeedSameAnswers) {
    // Each run gets a rig and a network of its own, so nothing but the seed differs between runs.
    const auto run = [](std::uint64_t seed) {
        AdRig rig;
        AdNetworkProfile profile = QuickProfile();
        profile.fillRate = 0.5;
        profile.seed = seed;
        FirstAdNetwork network(rig.Setup(profile));
        Start(rig, network);
        std::vector<std::string> answers;
        // All 40 loads are requested at once and fall due together, so equal lists also need the
        // answers to arrive in a repeatable order. The single step below delivers them before the
        // answers are returned.
        for (int i = 0; i < 40; ++i) {
            network.LoadInterstitial("inter-1", AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
                answers.push_back(ad ? ad->Creative()->id : "none");
            });
        }
        rig.Step(0.5);
        return answers;
    };
    const auto a = run(7);
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(run(7), a);
    EXPECT_NE(run(8), a);
    // At a fill rate of 0.5 both results must turn up among the 40 answers. With the seed fixed at
    // 7 this is settled rather than left to luck, but a change in how random numbers are drawn
    // could upset it.
    EXPECT_NE(std::count(a.begin(), a.end(), "none"), 0);
    EXPECT_NE(std::count(a.begin(), a.end(), "none"), 40);
}

TEST(FirstAdNetwork, ShutdownWithWorkOnItsWayDropsItCleanly) {
    AdRig rig;
    HeldViewer viewer;
    int reports = 0;
    // Declared outside the network's block, like the viewer and the counter, so that they are
    // still there after the network is destroyed.
    std::shared_ptr<InterstitialAd> showing;
    {
        FirstAdNetwork network(rig.Setup(QuickProfile(), &viewer));
        Start(rig, network);
        showing = network.CreateInterstitial("inter-1");
        showing->Closed.Subscribe([&] { ++reports; });
        showing->Load(AdRequest{});
        rig.Step(0.5);
        showing->Show();
        rig.Settle();
        ASSERT_EQ(viewer.held.size(), 1u);
        for (int i = 0; i < 50; ++i) {
            auto banner = network.CreateBanner("banner-1", BannerSize::Standard, BannerAnchor::Top);
            banner->Loaded.Subscribe([&] { ++reports; });
            banner->Load(AdRequest{});
        }
        rig.clock.Advance(0.5);  // the banners' reports now wait in the queue
        EXPECT_FALSE(rig.queue.Empty());
        // Requested after the advance, so it is not yet due and stays with the worker while the
        // banners' reports sit in the queue. The shutdown thus meets pending work in both places.
        auto late = network.CreateRewarded("rewarded-1");
        late->Loaded.Subscribe([&] { ++reports; });
        late->Load(AdRequest{});
        EXPECT_GT(network.PendingReports(), 0u);  // the rewarded one is still on the worker
    }  // joins the worker
    // The queue outlives the network, so what was left in it runs now and must do nothing for a
    // network that no longer exists.
    rig.queue.Drain();
    viewer.Answer(AdOutcome::WatchedToEnd);  // the viewer finishes after the network is gone
    rig.Settle();
    // None of the 52 handlers may have run: one for closed, fifty for the banners and one for the
    // rewarded ad.
    EXPECT_EQ(reports, 0);
    showing->Show();  // an ad outliving its network does nothing
    rig.Settle();
}

}  // namespace
}  // namespace hw
