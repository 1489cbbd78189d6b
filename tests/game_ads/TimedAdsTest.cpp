// Timed in-game ads (real-time counter, countdown overlay, completion ad) and the watch-video
// button with its rewarded routing.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsRig.h"
#include "ads/InGameAdController.h"
#include "ads/WatchVideo.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/services/JavaBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hw::adstest {
namespace {

// One timed-ad controller with its overlay and label, and a timeline of what it did.
struct TimedAds {
    // The fields are filled in before the component's first frame. The overlay starts inactive,
    // matching overlayUp = false, so Watch reports later changes and not the initial state.
    TimedAds(AdsRig& rig, int totalPlayTime, const std::string& name = "TimedAds") : rig(rig) {
        GameObject& root = rig.world->CreateObject(name);
        GameObject& overlay = rig.world->CreateObject(name + "Overlay");
        overlay.SetParent(&root);
        overlay.SetActive(false);
        GameObject& label = rig.world->CreateObject(name + "Label");
        label.SetParent(&overlay);
        text = label.AddComponent<Text>();
        timed = root.AddComponent<InGameAdController>();
        timed->_adLoading = &overlay;
        timed->_adLoadingText = text;
        timed->_totalPlayTime = totalPlayTime;
    }
    // What changed this frame, with the time since `start`.
    void Watch(double start) {
        // Compares this frame with the remembered state of the last one, so a change is recorded
        // once. The overlay is checked before its text and the text before the ad, which fixes the
        // order of events that share a time, such as the two at 60 s.
        const double t = rig.Now() - start;
        const bool up = timed->_adLoading->activeSelf();
        if (up != overlayUp) events.push_back({t, up ? "overlay shown" : "overlay hidden"});
        overlayUp = up;
        if (up && text->text != lastText) events.push_back({t, text->text});
        // Forgetting the text while the overlay is down lets the same first label be recorded
        // again at the next showing, as the expected "03" at both 60 and 127 s needs.
        lastText = up ? text->text : "";
        // Looks at the first network alone, so an ad presented by the second one would leave no
        // "ad shown" event.
        const bool presenting = rig.ads->first().IsPresenting();
        if (presenting && !wasPresenting) events.push_back({t, "ad shown"});
        wasPresenting = presenting;
    }
    struct Event {
        double at;
        std::string what;
        // Times are compared exactly, with no tolerance. This holds because the expected values,
        // such as 63.5, are whole multiples of the 1/16 s frame.
        friend bool operator==(const Event&, const Event&) = default;
    };
    AdsRig& rig;
    Text* text = nullptr;
    InGameAdController* timed = nullptr;
    std::vector<Event> events;
    bool overlayUp = false, wasPresenting = false;
    std::string lastText;
};

// Found through the event's own namespace, so a failed comparison prints a readable timeline
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const TimedAds::Event& e) { return os << e.at << " s: " << e.what; }

// A ready ad controller with a first-network interstitial loaded for the completion ad.
AdsController& ControllerWithInterstitial(AdsRig& rig) {
    AdsController& c = rig.ReadyController();
    // With nothing loaded yet, this call requests the interstitial instead of showing it. The 0.5
    // s that follow outlast the rig's 0.25 s load delay, so the ad is waiting when a timed ad asks
    // for it.
    c.ShowInterstitial();
    rig.Run(0.5);
    return c;
}

// Steps `seconds` with `each` called after every frame; returns the time the run started.
template <class F>
double RunWatching(AdsRig& rig, double seconds, F each) {
    // This frame comes before `start` is taken and is not passed to `each`, so time 0 is the
    // moment the new components begin to count.
    rig.Frame();  // the timed ads start here
    const double start = rig.Now();
    // The small margin keeps rounding from adding a frame: 1.5 s gives exactly 24 frames. The last
    // callback therefore sees a time equal to `seconds`, which tests that sample at their final
    // second rely on.
    while (rig.Now() - start < seconds - 1e-9) {
        rig.Frame();
        // Called after the step, so a speed or flag that the callback sets is first seen by the
        // game one frame later, 0.0625 s on.
        each(start);
    }
    return start;
}

TEST(InGameAds, SixtyCountedSecondsThenOverlayRequestFourSecondsLaterHiddenThreeAfterThatThenAgain) {
    AdsRig rig;
    ControllerWithInterstitial(rig);
    TimedAds ads(rig, 60);
    // The overlay's 7 s are not counted: the first cycle ends at 67, and 60 more seconds give 127.
    // Stopping at 127.5 leaves out the second countdown's next label, so the list ends with "03".
    RunWatching(rig, 127.5, [&](double start) { ads.Watch(start); });
    const std::vector<TimedAds::Event> expected = {
        {60, "overlay shown"},  {60, "advertisement.......03"}, {61, "advertisement.......02"},
        {62, "advertisement.......01"}, {63.5, "Show advertisement."}, {64, "ad shown"},
        {67, "overlay hidden"}, {127, "overlay shown"}, {127, "advertisement.......03"},
    };
    EXPECT_EQ(ads.events, expected);
    EXPECT_TRUE(Log::Contains("False"));
}

// The player's truck, floating (no ground, no gravity) at the speed it is given.
struct FloatingTruck {
    explicit FloatingTruck(AdsRig& rig) {
        GameObject& o = rig.world->CreateObject("Truck");
        o.tag = "Player";
        body = o.AddComponent<Rigidbody>();
        // Nothing is created under the truck, so gravity would make it fall and gain a speed the
        // test did not give it.
        body->SetUseGravity(false);
        o.AddComponent<BoxCollider>();
        vehicle = o.AddComponent<PlayerVehicle>();
    }
    // Converts km/h to metres per second along z: 20 km/h becomes about 5.56. The whole velocity
    // is replaced, so Roll(0) stops the truck at once. The tests call it after each watched frame
    // to hold the speed.
    void Roll(float kmh) { body->SetVelocity({0, 0, kmh / 3.6f}); }
    Rigidbody* body = nullptr;
    PlayerVehicle* vehicle = nullptr;
};

TEST(InGameAds, ACountReachedWhileTheTruckRollsWaitsUntilItStandsAndTheRequestWaitsAgain) {
    AdsRig rig;
    ControllerWithInterstitial(rig);
    TimedAds ads(rig, 10);
    FloatingTruck truck(rig);
    // Rolling at 20 km/h to 14 s; standing; rolling off again from 16 s (mid-countdown) to 20 s.
    RunWatching(rig, 26, [&](double start) {
        const double t = rig.Now() - start;
        // The count is full at 10 s but the truck stops at 14, so the overlay comes then. The ad
        // would follow four seconds later, at 18, but the truck is rolling again and holds it back
        // until 20. The new speed takes effect a frame late, hence the 0.1 s tolerance below.
        truck.Roll((t < 14 || (t >= 16 && t < 20)) ? 20.0f : 0.0f);
        ads.Watch(start);
    });
    // Six is the overlay, three countdown labels, "Show advertisement." and the ad itself. It is
    // an assertion because events[0] is indexed next.
    ASSERT_GE(ads.events.size(), 6u) << ::testing::PrintToString(ads.events);
    EXPECT_EQ(ads.events[0].what, "overlay shown");
    EXPECT_NEAR(ads.events[0].at, 14.0, 0.1) << "not at 10 s, under a moving truck";
    const auto shown = std::find_if(ads.events.begin(), ads.events.end(), [](const auto& e) { return e.what == "ad shown"; });
    ASSERT_NE(shown, ads.events.end());
    EXPECT_NEAR(shown->at, 20.0, 0.1) << "the truck drove off during the countdown: the ad waits for it to stand";
    EXPECT_FALSE(Log::Contains("dropped"));
}

TEST(InGameAds, ATruckThatNeverStandsHasItsAdDroppedAfterTheLongestWaitAndTheCountStartsAgain) {
    AdsRig rig;
    ControllerWithInterstitial(rig);
    TimedAds ads(rig, 10);
    FloatingTruck truck(rig);
    int counterAt45 = -1;
    RunWatching(rig, 45.5, [&](double start) {
        truck.Roll(35);
        // The count is full at 10 s and the ad is then held back. A counter of 4 or 5 at 45 s
        // means that counting began again at about 40 s, so the wait lasted about 30 s.
        if (rig.Now() - start == 45) counterAt45 = ads.timed->_adsCounter;
        ads.Watch(start);
    });
    EXPECT_TRUE(ads.events.empty()) << ::testing::PrintToString(ads.events);
    EXPECT_TRUE(Log::Contains("InGameAdController: the truck kept moving; this ad is dropped"));
    EXPECT_TRUE(InGameAdController::_adsCounterflag) << "counting again after " << InGameAdController::kMaxWaitSeconds << " s";
    EXPECT_GE(counterAt45, 4);
    EXPECT_LE(counterAt45, 5);
}

// The threshold is compared after a second has been counted, so 0 cannot fire at once and behaves
// like 1.
TEST(InGameAds, AThresholdOf0Or1FiresAfterTheFirstCountedSecond) {
    for (int threshold : {0, 1}) {
        SCOPED_TRACE(threshold);
        AdsRig rig;
        ControllerWithInterstitial(rig);
        TimedAds ads(rig, threshold);
        RunWatching(rig, 1.5, [&](double start) { ads.Watch(start); });
        ASSERT_FALSE(ads.events.empty());
        EXPECT_EQ(ads.events[0], (TimedAds::Event{1, "overlay shown"}));
        // The run stops at 1.5 s with the overlay still up. During that time the shared flag is
        // down and the count is already back at 0.
        EXPECT_FALSE(InGameAdController::_adsCounterflag);
        EXPECT_EQ(ads.timed->_adsCounter, 0);
    }
}

TEST(InGameAds, CountsRealSecondsWhateverTheTimeScale) {
    AdsRig rig;
    ControllerWithInterstitial(rig);
    TimedAds ads(rig, 5);
    // Set after the interstitial has loaded, so a stopped game clock affects just the timed ad.
    // The overlay still comes at 5 s and goes 7 real seconds later, at 12.
    Time::SetTimeScale(0);
    RunWatching(rig, 12, [&](double start) { ads.Watch(start); });
    ASSERT_GE(ads.events.size(), 2u);
    EXPECT_EQ(ads.events[0], (TimedAds::Event{5, "overlay shown"}));
    EXPECT_EQ(ads.events.back(), (TimedAds::Event{12, "overlay hidden"}));
}

// Pause (or a task) holds the flag down; the count drops to 0 within a second and starts again
// from 0 when the flag comes back.
TEST(InGameAds, APauseResetsTheCountAndResumingCountsAFullThresholdAgain) {
    AdsRig rig;
    ControllerWithInterstitial(rig);
    TimedAds ads(rig, 60);
    int counterAt31 = -1, counterAt40 = -1;
    RunWatching(rig, 101, [&](double start) {
        const double t = rig.Now() - start;
        if (t == 30.5) InGameAdController::_adsCounterflag = false;  // paused
        if (t == 31) counterAt31 = ads.timed->_adsCounter;
        if (t == 40) counterAt40 = ads.timed->_adsCounter;
        // Counting falls on whole seconds, so changing the flag at a half second avoids a tie with
        // a tick. After resuming at 40.5, second 41 counts as 1 and second 100 as 60, which is
        // when the overlay appears.
        if (t == 40.5) InGameAdController::_adsCounterflag = true;  // resumed
        ads.Watch(start);
    });
    EXPECT_EQ(counterAt31, 0);
    EXPECT_EQ(counterAt40, 0);
    ASSERT_FALSE(ads.events.empty());
    EXPECT_EQ(ads.events[0], (TimedAds::Event{100, "overlay shown"}));
}

TEST(InGameAds, ATaskStartedDuringTheAdIsOverruledByTheAdsEndAndAFlagLeftDownHoldsANewCounter) {
    AdsRig rig;
    ControllerWithInterstitial(rig);
    TimedAds ads(rig, 5);
    bool flagAtEnd = false;
    RunWatching(rig, 12, [&](double start) {
        const double t = rig.Now() - start;
        // The overlay has been up since 5 s, so the flag is already down and this write leaves no
        // trace. The ad's end at 12 s raises the flag regardless of who lowered it.
        if (t == 6.5) InGameAdController::_adsCounterflag = false;  // the player starts a task
        ads.Watch(start);
        if (t == 12) flagAtEnd = InGameAdController::_adsCounterflag;
    });
    EXPECT_EQ(ads.events.back(), (TimedAds::Event{12, "overlay hidden"}));
    EXPECT_TRUE(flagAtEnd);

    // The flag is not reset with a scene: left down, it holds a new counter at 0.
    InGameAdController::_adsCounterflag = false;
    // Removes the first controller so that it cannot change the shared flag during the second
    // half. `ads` must not be watched after this, since its pointers lead to destroyed objects.
    rig.world->Destroy(ads.timed->gameObject());
    TimedAds next(rig, 2, "NextScene");
    RunWatching(rig, 10, [&](double start) { next.Watch(start); });
    EXPECT_TRUE(next.events.empty());
    EXPECT_EQ(next.timed->_adsCounter, 0);
}

TEST(InGameAds, TwoControllersCountSeparatelyAgainstTheOneSharedFlag) {
    AdsRig rig;
    ControllerWithInterstitial(rig);
    TimedAds slow(rig, 10, "Slow");
    TimedAds quick(rig, 3, "Quick");
    int slowAt2 = -1, quickAt2 = -1, slowAt4 = -1;
    RunWatching(rig, 24, [&](double start) {
        const double t = rig.Now() - start;
        slow.Watch(start);
        quick.Watch(start);
        if (t == 2) slowAt2 = slow.timed->_adsCounter, quickAt2 = quick.timed->_adsCounter;
        if (t == 4) slowAt4 = slow.timed->_adsCounter;
    });
    EXPECT_EQ(slowAt2, 2);
    EXPECT_EQ(quickAt2, 2);
    EXPECT_EQ(slowAt4, 0) << "the quick one's ad cleared the shared flag";
    const auto shownAt = [](const TimedAds& ads) {
        std::vector<double> at;
        for (const auto& e : ads.events)
            if (e.what == "overlay shown") at.push_back(e.at);
        return at;
    };
    // Quick fires at 3, its overlay ends at 10, and three more seconds give 13, then likewise 23.
    // Slow loses its count each time the flag drops, so it gets no further than about 3 of its 10
    // seconds.
    EXPECT_EQ(shownAt(quick), (std::vector<double>{3, 13, 23}));
    EXPECT_TRUE(shownAt(slow).empty()) << "the slow one never reaches its threshold";
}

TEST(InGameAds, TheOverlayRunsItsCourseWhenTheCompletionAdShowsNothingOrThrows) {
    struct Row {
        const char* name;
        bool suppressed;
        bool apiReadFails;
    };
    for (Row row : {Row{"suppressed", true, false}, Row{"throws", false, true}}) {
        SCOPED_TRACE(row.name);
        RigOptions o;
        o.device.apiReadFails = row.apiReadFails;
        AdsRig rig(o);
        // TestIds makes start-up skip the API-level read, so the "throws" row still gets a started
        // controller. The failure then surfaces when the completion ad is requested.
        rig.ReadyController({}, [](AdsController& a) { a.TestIds = true; });  // first network: nothing loaded
        if (row.suppressed) rig.Suppress(1);
        TimedAds ads(rig, 2);
        RunWatching(rig, 9.5, [&](double start) { ads.Watch(start); });
        ASSERT_FALSE(ads.events.empty());
        EXPECT_EQ(ads.events.front(), (TimedAds::Event{2, "overlay shown"}));
        // Counted second 2 plus the usual 7 s of overlay gives 9, the same course as when an ad is
        // shown. The flag must also come back up, or no further ad would be counted.
        EXPECT_EQ(ads.events.back(), (TimedAds::Event{9, "overlay hidden"}));
        EXPECT_FALSE(rig.ads->second().IsPresenting());
        EXPECT_TRUE(InGameAdController::_adsCounterflag);
        EXPECT_EQ(Log::Contains("InGameAdController: the completion ad failed"), row.apiReadFails);
        EXPECT_EQ(JavaClass::OpenHandles(), 0);
    }
}

// ---- the watch-video button

enum class Path { First, Second, None };

TEST(WatchVideo, OffersTheFirstNetworkWhenLoadedElseTheSecondElseNothing) {
    struct Row {
        bool firstLoaded;
        bool secondLoaded;
        Path expected;
    };
    for (Row row : {Row{true, true, Path::First}, Row{true, false, Path::First}, Row{false, true, Path::Second},
                    Row{false, false, Path::None}}) {
        SCOPED_TRACE("first " + std::to_string(row.firstLoaded) + ", second " + std::to_string(row.secondLoaded));
        AdsRig rig;
        AdsController& c = rig.ReadyController();
        if (row.firstLoaded) {
            c.ShowRewaredVideo();
            rig.Run(0.5);
        }
        // ReadyController has already loaded the second network's rewarded placement, so the
        // unloaded case is made by lowering the flag that the controller keeps for it.
        if (!row.secondLoaded) c.CorvoRewardedHandler = false;
        // The payouts held before the click are kept, to prove that the click replaces the field
        // of the network it uses and leaves the other one alone.
        const auto firstPayout = c.OnUserEarnedRewardEvent;
        const auto secondPayout = c.rewardFunction;

        GameObject& object = rig.world->CreateObject("WatchVideoButton");
        Button* button = object.AddComponent<Button>();
        WatchVideo* watch = object.AddComponent<WatchVideo>();
        int paid = 0;
        watch->RewadFunction->AddListener([&] { ++paid; });
        rig.Frame();  // the button is wired before its first frame
        button->onClick.Invoke();

        EXPECT_EQ(rig.ads->first().IsPresenting(), row.expected == Path::First);
        EXPECT_EQ(rig.ads->second().IsPresenting(), row.expected == Path::Second);
        EXPECT_EQ(c.OnUserEarnedRewardEvent, row.expected == Path::First ? watch->RewadFunction : firstPayout);
        EXPECT_EQ(c.rewardFunction, row.expected == Path::Second ? watch->RewadFunction : secondPayout);
        rig.Run(1.0);
        EXPECT_EQ(paid, row.expected == Path::None ? 0 : 1);
        if (row.expected == Path::Second) {
            EXPECT_TRUE(c.CorvoRewardedHandler) << "the next rewarded placement was asked for right after the show";
            // The button's payout stays in the field for later videos of callers that do not replace it.
            c.ShowRewardedAd();
            rig.Run(1.0);
            EXPECT_EQ(paid, 2);
        }
    }
}

TEST(WatchVideo, UsesTheButtonItIsGivenAndAClickWithNoVideoSaysNothing) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    // The first network was not asked for a rewarded video, so lowering this flag leaves neither
    // network with one to offer.
    c.CorvoRewardedHandler = false;
    GameObject& panel = rig.world->CreateObject("Panel");
    Button* own = panel.AddComponent<Button>();
    GameObject& other = rig.world->CreateObject("OtherButton");
    Button* given = other.AddComponent<Button>();
    WatchVideo* watch = panel.AddComponent<WatchVideo>();
    // Assigned before the first frame, when the click listener is attached. The panel has a button
    // of its own, which must then stay without listeners.
    watch->WatchVideoButton = given;
    rig.Frame();
    EXPECT_EQ(given->onClick.ListenerCount(), 1u);
    EXPECT_EQ(own->onClick.ListenerCount(), 0u);
    // Drops the start-up lines, so the empty log below speaks for the click alone.
    Log::Clear();
    given->onClick.Invoke();
    rig.Run(0.5);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_NE(c.rewardFunction, watch->RewadFunction);
}

}  // namespace
}  // namespace hw::adstest
