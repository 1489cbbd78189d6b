// The first network's four formats: requests, shows, the handlers' log lines and shared events.
#include <gtest/gtest.h>

#include "AdsRig.h"
#include "platform/core/Log.h"

namespace hw::adstest {
namespace {

TEST(Interstitial, FirstCallRequestsALaterCallShowsAndTheCloseRequestsTheNextBeforeListenersHear) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    c.ShowInterstitial();
    // Nothing was loaded yet, so the first call can only send a request.
    EXPECT_FALSE(rig.ads->first().IsPresenting());
    // This reference keeps the old ad readable after the controller's field has moved on to the
    // next one.
    auto first = Probe::Interstitial(c);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Unit(), "unit/interstitial");
    // Half a second is 8 frames, twice the rig's 0.25 s load delay, so the load has reported by
    // the end.
    rig.Run(0.5);
    EXPECT_TRUE(first->CanShow());

    std::vector<std::string> seenAtClose;
    c.OnAdClosedEvent->AddListener([&] {
        auto now = Probe::Interstitial(c);
        // A different object shows that the field was replaced, and the Loading phase shows that
        // the new request was already out when the listener ran.
        seenAtClose.push_back(now != first && now->GetPhase() == FullScreenAd::Phase::Loading ? "next requested" : "not yet");
    });
    Log::Clear();
    c.ShowInterstitial();
    EXPECT_TRUE(rig.ads->first().IsPresenting());
    rig.Run(0.25);
    EXPECT_EQ(seenAtClose, std::vector<std::string>{"next requested"});
    EXPECT_EQ(first->GetPhase(), FullScreenAd::Phase::Destroyed) << "a new request destroys the old interstitial";
    const auto lines = LogLines();
    const std::vector<std::string> expected = {
        "Interstitial ad opening.",
        "Interstitial ad received a paid event. (currency: USD, value: 9000",
        "Interstitial ad closed.",
    };
    EXPECT_EQ(lines, expected);
    // Two interstitials have been requested by now but the count is 1, so a request alone does not
    // add to it.
    EXPECT_EQ(rig.ads->record().Count(AdFormat::Interstitial, AdNetworkId::First), 1u);
}

TEST(Interstitial, AFailedLoadWritesItsFailureLineThenTheFailedToShowLine) {
    RigOptions o;
    // One load of this unit uses up the entry, which lets the second request at the end of the
    // test fill.
    o.profiles.first.loadFailures.push_back({"unit/interstitial", "", "Nothing to serve here."});
    AdsRig rig(o);
    AdsController& c = rig.ReadyController();
    int failures = 0;
    c.OnAdFailedToLoadEvent->AddListener([&] { ++failures; });
    Log::Clear();
    c.ShowInterstitial();
    rig.Run(0.5);
    const std::vector<std::string> expected = {"Interstitial ad failed to load with error: Nothing to serve here.",
                                               "Interstitial ad failed to show."};
    EXPECT_EQ(LogLines(), expected);
    // Both log lines come from one failed load, and the shared event fires once for it.
    EXPECT_EQ(failures, 1);
    // The failed ad reports not loaded, so the next call asks again (and this time it fills).
    c.ShowInterstitial();
    rig.Run(0.5);
    EXPECT_TRUE(Probe::Interstitial(c)->CanShow());
}

TEST(Rewarded, ANewRequestLetsTheOldAdGoWithoutDestroyingIt) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    c.ShowRewaredVideo();
    rig.Run(0.5);
    auto old = Probe::Rewarded(c);
    ASSERT_TRUE(old->CanShow());
    // Calls the private request directly, because ShowRewaredVideo would show the loaded ad
    // instead of asking for another.
    Probe::RequestRewardBasedVideo(c);
    EXPECT_NE(Probe::Rewarded(c), old);
    // Still Ready, where an interstitial replaced in the same way would be Destroyed.
    EXPECT_EQ(old->GetPhase(), FullScreenAd::Phase::Ready);
    EXPECT_EQ(old->Loaded.HandlerCount(), 1u) << "the old object keeps its subscriptions";
}

TEST(Rewarded, WatchedToTheEndLogsTheRewardPaysTheEventAndRequestsTheNextBeforeTheClose) {
    struct Row {
        double amount;
        const char* text;
    };
    // The rows pin how the amount is written: 10.0 loses its decimal part, and 0.1 shows no binary
    // rounding digits.
    for (Row row : {Row{10.0, "10"}, Row{2.5, "2.5"}, Row{0.1, "0.1"}}) {
        SCOPED_TRACE(row.text);
        RigOptions o;
        o.profiles.first.rewardAmount = row.amount;
        // The amount enters through the network profile at construction, so each row needs a rig
        // of its own.
        AdsRig rig(o);
        AdsController& c = rig.ReadyController();
        c.ShowRewaredVideo();
        rig.Run(0.5);
        // Checks that the ad is ready, as the next call would otherwise request one instead of
        // showing it and no reward could follow.
        ASSERT_TRUE(c.IsRewaredVideo());
        int paid = 0;
        c.OnUserEarnedRewardEvent->AddListener([&] { ++paid; });
        Log::Clear();
        c.ShowRewaredVideo();
        // Long enough for the video and for the 0.25 s load of the ad after it. Nothing else here
        // asks for that ad, so the last expected line proves that the controller requested it by
        // itself.
        rig.Run(0.5);
        EXPECT_EQ(paid, 1);
        const std::vector<std::string> expected = {
            "Reward ad opening.",
            "Rewarded ad received a paid event. (currency: USD, value: 24000",
            std::string("User earned Reward ad reward: ") + row.text,
            "Reward ad closed.",
            "Reward ad loaded.",
        };
        EXPECT_EQ(LogLines(), expected);
    }
}

TEST(Rewarded, ClosedEarlyPaysNothingAndAFailedShowIsLoggedWithItsReport) {
    RigOptions o;
    // The policy holds for the whole test, so no video here is watched to its end.
    o.policy = ViewerPolicy::Close;
    o.profiles.first.showFailures.push_back({"unit/rewarded", "", "Broken player."});
    AdsRig rig(o);
    AdsController& c = rig.ReadyController();
    int paid = 0, showFailures = 0;
    c.OnUserEarnedRewardEvent->AddListener([&] { ++paid; });
    c.OnAdFailedToShowEvent->AddListener([&] { ++showFailures; });
    // The four calls alternate between asking and showing: request, failed show, request, then a
    // show that is closed early.
    c.ShowRewaredVideo();
    rig.Run(0.5);
    c.ShowRewaredVideo();  // uses up the injected show failure
    rig.Run(0.5);
    EXPECT_TRUE(Log::Contains("Reward ad failed to show with error: Broken player."));
    EXPECT_EQ(showFailures, 1);
    c.ShowRewaredVideo();  // the failed ad is done: this asks for a new one
    rig.Run(0.5);
    c.ShowRewaredVideo();  // closed early by the viewer
    rig.Run(0.5);
    EXPECT_TRUE(Log::Contains("Reward ad closed."));
    // Zero covers both ways of missing the reward, the show that failed and the video closed
    // early.
    EXPECT_EQ(paid, 0);
}

// A payout bound to one video pays for that video only, however many videos follow.
TEST(Rewarded, APayoutBoundToOneVideoPaysOnceAndNeverForLaterVideos) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    int fieldPaid = 0, refills = 0;
    c.OnUserEarnedRewardEvent->AddListener([&] { ++fieldPaid; });
    c.ShowRewaredVideo();
    rig.Run(0.5);
    // The call before this one loaded the ad, so this one shows it and the payout has a video to
    // belong to.
    c.ShowRewaredVideoPayingOnce([&] { ++refills; });
    rig.Run(0.5);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(fieldPaid, 0) << "the bound payout stands in for the shared event";
    // Each pass finds an ad ready, because the controller asks for the next one around each video
    // and the 0.5 s run covers its load. Three passes are therefore three paid videos.
    for (int i = 0; i < 3; ++i) {  // later videos, started without a payout of their own
        c.ShowRewaredVideo();
        rig.Run(0.5);
    }
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(fieldPaid, 3);

    // Not watched to the end: nothing now, and nothing carried over to the next video.
    rig.ads->policyViewer()->SetPolicy(ViewerPolicy::Close);
    c.ShowRewaredVideoPayingOnce([&] { ++refills; });
    rig.Run(0.5);
    rig.ads->policyViewer()->SetPolicy(ViewerPolicy::Complete);
    // This single call must show a video, not just request one, for the count to go from 3 to 4.
    // So the video closed early was also followed by a new request.
    c.ShowRewaredVideo();
    rig.Run(0.5);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(fieldPaid, 4);

    // Nothing loaded: the call requests and the payout is dropped.
    Probe::Rewarded(c).reset();
    c.ShowRewaredVideoPayingOnce([&] { ++refills; });
    rig.Run(0.5);
    // Shows the ad that the previous call requested. If the payout had been kept for it, refills
    // would become 2.
    c.ShowRewaredVideo();
    rig.Run(0.5);
    EXPECT_EQ(refills, 1);
}

TEST(Banners, RequestsPlaceBannersAtTheirFieldsAndTheMoveIsNotRemembered) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    c.ChangeBannerPosition(BannerAnchor::TopLeft);  // no banner yet: nothing happens
    c.ShowBanner();
    rig.Run(0.5);
    ASSERT_EQ(rig.ads->first().Banners().size(), 1u);
    // This is a copy, so it does not follow later moves; the checks after each move read Banners()
    // again.
    BannerState banner = rig.ads->first().Banners()[0];
    // Neither the rig nor this test sets a position, so TopRight is the controller's own default.
    EXPECT_EQ(banner.anchor, BannerAnchor::TopRight);
    EXPECT_EQ(banner.size, BannerSize::Standard);
    EXPECT_TRUE(banner.visible);
    c.ChangeBannerPosition(2);  // as the menu's binding passes it
    EXPECT_EQ(rig.ads->first().Banners()[0].anchor, BannerAnchor::TopLeft);
    c.ChangeBannerPosition(9);  // no such position: ignored with a warning
    EXPECT_EQ(rig.ads->first().Banners()[0].anchor, BannerAnchor::TopLeft);

    // ShowBanner would only show the banner that already exists, so the request is made directly.
    Probe::RequestBanner(c);  // a new banner goes to _BannerPostions again, the old one is destroyed
    rig.Run(0.5);
    // One entry and not two: the replaced banner has left the network's list.
    ASSERT_EQ(rig.ads->first().Banners().size(), 1u);
    EXPECT_EQ(rig.ads->first().Banners()[0].anchor, BannerAnchor::TopRight);

    c.ShowBannerNative();  // requests the rectangle and hides the standard banner in the same call
    EXPECT_FALSE(Probe::Banner(c)->IsVisible());
    rig.Run(0.5);
    EXPECT_TRUE(Probe::NativeBanner(c)->IsVisible());
    EXPECT_EQ(Probe::NativeBanner(c)->State().anchor, BannerAnchor::TopLeft);
    EXPECT_EQ(Probe::NativeBanner(c)->State().size, BannerSize::MediumRectangle);
}

TEST(Banners, HideBannerNativeOfflineHidesTheRectangleButCannotShowTheBannerAgain) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    c.ShowBanner();
    rig.Run(0.5);
    c.ShowBannerNative();
    rig.Run(0.5);
    ASSERT_TRUE(Probe::NativeBanner(c)->IsVisible());
    ASSERT_FALSE(Probe::Banner(c)->IsVisible());
    rig.SetOnline(Reachability::kNotReachable);
    // Hiding the rectangle works without a connection, but bringing the standard banner back needs
    // one, so offline both end up hidden.
    c.HideBannerNative();
    EXPECT_FALSE(Probe::NativeBanner(c)->IsVisible());
    EXPECT_FALSE(Probe::Banner(c)->IsVisible());
    rig.SetOnline(Reachability::kLocalArea);
    // The rectangle is already hidden, yet the call still does its second half and brings the
    // standard banner back now that the connection is there.
    c.HideBannerNative();
    EXPECT_TRUE(Probe::Banner(c)->IsVisible());
}

TEST(Banners, SuppressedHidesDoNothingAndADestroyedBannerIsRequestedAfresh) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    c.ShowBanner();
    rig.Run(0.5);
    rig.Suppress(1);
    c.HideBanner();
    c.HideBannerNative();
    EXPECT_TRUE(Probe::Banner(c)->IsVisible());
    rig.Suppress(0);
    // Taken before the destroy, so the old object can be checked whatever the controller does with
    // its field.
    auto old = Probe::Banner(c);
    c.DestroyBanner();
    EXPECT_TRUE(old->IsDestroyed());
    EXPECT_TRUE(rig.ads->first().Banners().empty());
    // With the old banner gone this call has to request, so the entry found after the run is a new
    // banner that shows itself once loaded.
    c.ShowBanner();
    rig.Run(0.5);
    ASSERT_EQ(rig.ads->first().Banners().size(), 1u);
    EXPECT_TRUE(rig.ads->first().Banners()[0].visible);
}

TEST(Banners, EachFormatLogsItsOwnLinesAndTheRectanglePaysUnderTheBannerLabel) {
    RigOptions o;
    o.profiles.first.loadFailures.push_back({"unit/rectangle", "", "No rectangle."});
    AdsRig rig(o);
    AdsController& c = rig.ReadyController();
    int loaded = 0, failed = 0, opened = 0, closed = 0;
    c.OnAdLoadedEvent->AddListener([&] { ++loaded; });
    c.OnAdFailedToLoadEvent->AddListener([&] { ++failed; });
    c.OnAdOpeningEvent->AddListener([&] { ++opened; });
    c.OnAdClosedEvent->AddListener([&] { ++closed; });
    Log::Clear();
    c.ShowBanner();
    rig.Run(0.5);
    // The click produces the opening and closing reports, which is where the single opened and
    // closed counts come from.
    Probe::Banner(c)->Click();
    rig.Run(0.25);
    c.ShowBannerNative();  // fails: injected
    rig.Run(0.5);
    c.ShowBannerNative();  // the failed rectangle is only asked to show: no new request
    rig.Run(0.5);
    // The whole log is compared, so a retry by the second ShowBannerNative would show up as extra
    // lines after these five.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Banner ad loaded.",
                              "Banner ad received a paid event. (currency: USD, value: 1500",
                              "Banner ad opening.",
                              "Banner ad closed.",
                              "Nativebanner ad failed to load with error: No rectangle.",
                          }));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);

    // Gets past the failed rectangle that ShowBannerNative keeps trying to show. The injected
    // failure is spent, so this one loads.
    Probe::RequestBannerNative(c);
    rig.Run(0.5);
    Probe::NativeBanner(c)->Click();
    rig.Run(0.25);
    // The log still holds the standard banner's identical paid line from earlier. Requiring the
    // rectangle's loaded line right before it ties this payment to the rectangle.
    EXPECT_TRUE(Adjacent(LogLines(), "Nativebanner ad loaded.", "Banner ad received a paid event. (currency: USD, value: 1500"));
    EXPECT_TRUE(Adjacent(LogLines(), "Nativebanner ad opening.", "Nativebanner ad closed."));
}

// Handlers invoke whatever event object the field holds when the report comes.
TEST(SharedEvents, AReplacedEventIsTheOneInvokedAndReplacingItWhileItFiresIsSafe) {
    AdsRig rig;
    AdsController& c = rig.ReadyController();
    auto mine = std::make_shared<SceneEvent>();
    int mineHeard = 0, oldHeard = 0;
    c.OnAdLoadedEvent->AddListener([&] { ++oldHeard; });
    mine->AddListener([&] {
        ++mineHeard;
        c.OnAdLoadedEvent = std::make_shared<SceneEvent>();  // drops the last owner of `mine` but one
    });
    // The first listener stays behind on the replaced event object, so oldHeard must remain 0.
    c.OnAdLoadedEvent = mine;
    // Gives up the test's own reference, so whoever invokes the event must hold one for the length
    // of the call, or the listener's swap would free it while it runs.
    mine.reset();
    // An interstitial serves as well as a banner here, since its load raises the same shared
    // event.
    c.ShowInterstitial();
    rig.Run(0.5);
    EXPECT_EQ(mineHeard, 1);
    EXPECT_EQ(oldHeard, 0);
}

}  // namespace
}  // namespace hw::adstest
