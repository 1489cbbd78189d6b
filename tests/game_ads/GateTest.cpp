// The gate in front of every ad operation: ready, not suppressed, included, online, tested left
// to right. Each operation is tried against all sixteen combinations of the four conditions,
// on a controller whose ads are really loaded by the local networks.
#include <gtest/gtest.h>

#include "AdsRig.h"

namespace hw::adstest {
namespace {

// One bit per condition, so a number from 0 to 15 names one combination: 5 is ready and included,
// but suppressed and offline.
enum Gate : unsigned { kReady = 1, kNotSuppressed = 2, kIncluded = 4, kOnline = 8 };

// The call and its check are kept apart so the effect can be looked for before the call as well as
// after it.
struct Attempt {
    std::function<void()> act;
    std::function<bool()> hadEffect;
};

struct GateCase {
    const char* op;
    unsigned gates;  // the conditions the operation needs
    // Brings the ads the operation acts on into place, with every condition met.
    std::function<Attempt(AdsRig&, AdsController&)> prepare;
};

// A banner that was never requested counts as not visible, so the check also works on an empty
// field.
bool Visible(const std::shared_ptr<BannerView>& b) { return b && b->IsVisible(); }

// A function-local static is built on first use, so the list is there whenever the suite asks for
// its size, its names or an entry.
const std::vector<GateCase>& Cases() {
    static const std::vector<GateCase> cases = {
        {"RequestBanner", kReady | kIncluded | kOnline,
         [](AdsRig&, AdsController& c) {
             // Nothing is prepared: the field starts out empty, and a request that passes the gate
             // fills it within the call, with no frame needed.
             return Attempt{[&c] { Probe::RequestBanner(c); }, [&c] { return Probe::Banner(c) != nullptr; }};
         }},
        {"RequestBannerNative", kReady | kIncluded | kOnline,
         [](AdsRig&, AdsController& c) {
             return Attempt{[&c] { Probe::RequestBannerNative(c); }, [&c] { return Probe::NativeBanner(c) != nullptr; }};
         }},
        {"RequestInterstitial", kReady | kIncluded | kOnline,
         [](AdsRig&, AdsController& c) {
             return Attempt{[&c] { Probe::RequestInterstitial(c); }, [&c] { return Probe::Interstitial(c) != nullptr; }};
         }},
        {"RequestRewardBasedVideo", kReady | kIncluded | kOnline,
         [](AdsRig&, AdsController& c) {
             return Attempt{[&c] { Probe::RequestRewardBasedVideo(c); }, [&c] { return Probe::Rewarded(c) != nullptr; }};
         }},
        {"ShowBanner", kReady | kNotSuppressed | kIncluded | kOnline,
         [](AdsRig& r, AdsController& c) {
             c.ShowBanner();
             r.Run(0.5);
             // Hidden again, or the banner would already be visible before the call under test.
             c.HideBanner();
             EXPECT_FALSE(Visible(Probe::Banner(c)));
             return Attempt{[&c] { c.ShowBanner(); }, [&c] { return Visible(Probe::Banner(c)); }};
         }},
        {"HideBanner", kReady | kNotSuppressed | kIncluded | kOnline,
         [](AdsRig& r, AdsController& c) {
             c.ShowBanner();
             r.Run(0.5);
             EXPECT_TRUE(Visible(Probe::Banner(c)));
             return Attempt{[&c] { c.HideBanner(); }, [&c] { return !Visible(Probe::Banner(c)); }};
         }},
        {"DestroyBanner", kReady | kNotSuppressed | kIncluded | kOnline,
         [](AdsRig& r, AdsController& c) {
             c.ShowBanner();
             r.Run(0.5);
             auto banner = Probe::Banner(c);
             // Holds the banner itself, because the controller's field need not point to it after
             // the destroy.
             return Attempt{[&c] { c.DestroyBanner(); }, [banner] { return banner->IsDestroyed(); }};
         }},
        {"ShowBannerNative", kReady | kNotSuppressed | kIncluded | kOnline,
         [](AdsRig& r, AdsController& c) {
             c.ShowBannerNative();
             r.Run(0.5);
             c.HideBannerNative();
             EXPECT_FALSE(Visible(Probe::NativeBanner(c)));
             return Attempt{[&c] { c.ShowBannerNative(); }, [&c] { return Visible(Probe::NativeBanner(c)); }};
         }},
        {"HideBannerNative", kReady | kNotSuppressed | kIncluded,
         [](AdsRig& r, AdsController& c) {
             c.ShowBannerNative();
             r.Run(0.5);
             EXPECT_TRUE(Visible(Probe::NativeBanner(c)));
             // Watches the rectangle only. Hiding it needs no connection, so this entry leaves out
             // the online bit that HideBanner has.
             return Attempt{[&c] { c.HideBannerNative(); }, [&c] { return !Visible(Probe::NativeBanner(c)); }};
         }},
        {"ShowInterstitial", kReady | kNotSuppressed | kIncluded | kOnline,
         [](AdsRig& r, AdsController& c) {
             c.ShowInterstitial();
             r.Run(0.5);
             return Attempt{[&c] { c.ShowInterstitial(); }, [&r] { return r.ads->first().IsPresenting(); }};
         }},
        {"ShowRewaredVideo", kReady | kIncluded | kOnline,
         [](AdsRig& r, AdsController& c) {
             c.ShowRewaredVideo();
             r.Run(0.5);
             // The ad is already loaded, so a call that passes presents at once. Suppression is
             // not among its gates, unlike ShowInterstitial's.
             return Attempt{[&c] { c.ShowRewaredVideo(); }, [&r] { return r.ads->first().IsPresenting(); }};
         }},
        {"IsRewaredVideo", kReady | kOnline,
         [](AdsRig& r, AdsController& c) {
             c.ShowRewaredVideo();
             r.Run(0.5);
             // Shared by both lambdas, which outlive this function. It starts false, so only a
             // true reply counts as an effect.
             auto answer = std::make_shared<bool>(false);
             return Attempt{[&c, answer] { *answer = c.IsRewaredVideo(); }, [answer] { return *answer; }};
         }},
        {"ChangeBannerPosition", 0,
         [](AdsRig& r, AdsController& c) {
             c.ShowBanner();
             r.Run(0.5);
             // This entry has no gates, so the expected result is true in all sixteen
             // combinations.
             return Attempt{[&c] { c.ChangeBannerPosition(BannerAnchor::BottomLeft); },
                            [&c] { return Probe::Banner(c)->State().anchor == BannerAnchor::BottomLeft; }};
         }},
        {"CompleteAds", kReady | kNotSuppressed | kIncluded | kOnline,
         [](AdsRig& r, AdsController& c) {
             c.ShowInterstitial();
             r.Run(0.5);
             return Attempt{[&c] { c.CompleteAds(); }, [&r] { return r.ads->first().IsPresenting(); }};
         }},
        {"CorvoAds", kNotSuppressed | kIncluded | kOnline,
         [](AdsRig& r, AdsController& c) {
             // Nothing is loaded here: the second network's interstitial must already have come up
             // during ReadyController. The ready flag is not needed for it.
             EXPECT_TRUE(c.CorvoIntersialHandler);
             return Attempt{[&c] { c.CorvoAds(); }, [&r] { return r.ads->second().IsPresenting(); }};
         }},
        {"LevelPauseCompletePanel", kOnline,
         [](AdsRig&, AdsController& c) {
             // The rig creates this object active, so the check before the call also shows that
             // the controller has switched it off by then.
             return Attempt{[&c] { c.LevelPauseCompletePanel(); }, [&c] { return c._LoadingScreen->activeSelf(); }};
         }},
    };
    return cases;
}

// The parameter is an index into Cases().
class GateMatrix : public ::testing::TestWithParam<std::size_t> {};

TEST_P(GateMatrix, OperationActsExactlyWhenItsConditionsHold) {
    const GateCase& g = Cases()[GetParam()];
    for (unsigned met = 0; met < 16; ++met) {
        SCOPED_TRACE(std::string(g.op) + " with ready=" + std::to_string((met & kReady) != 0) +
                     " notSuppressed=" + std::to_string((met & kNotSuppressed) != 0) +
                     " included=" + std::to_string((met & kIncluded) != 0) + " online=" + std::to_string((met & kOnline) != 0));
        // A new rig for each combination keeps stored values, forced states and presented ads from
        // leaking into the next one.
        AdsRig rig;
        AdsController& c = rig.ReadyController();
        ASSERT_TRUE(Probe::Ready(c));
        Attempt attempt = g.prepare(rig, c);
        ASSERT_FALSE(attempt.hadEffect()) << "the operation's effect is already there before the call";

        // Conditions are taken away only after prepare, because loading the ads needs them.
        if (!(met & kReady)) Probe::Ready(c) = false;
        if (!(met & kNotSuppressed)) rig.Suppress(1);
        if (!(met & kIncluded)) Probe::Included(c) = false;
        if (!(met & kOnline)) rig.SetOnline(Reachability::kNotReachable);

        attempt.act();
        // ShowRewaredVideo needs 1 + 4 + 8 = 13, so met values 13 and 15 pass, while 12 fails
        // because ready is missing.
        const bool expected = (met & g.gates) == g.gates;
        // No frame runs between the call and this check, so the effect has to appear within the
        // call itself.
        EXPECT_EQ(attempt.hadEffect(), expected);
    }
}

// The operation's name becomes part of the test name, so each must be unique and use only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryOperation, GateMatrix, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Cases()[info.param].op; });

// The suppression read is fresh at each call and any non-zero value counts.
TEST(Suppression, AnyNonZeroStoredValueStopsInterstitialsAndZeroLetsThemThroughAgain) {
    struct Row {
        int stored;
        bool shown;
    };
    // The -1 row shows that the test is for non-zero, not for greater than zero.
    for (Row row : {Row{1, false}, Row{2, false}, Row{-1, false}, Row{0, true}}) {
        SCOPED_TRACE("isAdsPlay " + std::to_string(row.stored));
        AdsRig rig;
        AdsController& c = rig.ReadyController();
        c.ShowInterstitial();
        rig.Run(0.5);
        // Set only after the interstitial has loaded, so a show that does not happen is due to the
        // stored value and not to a missing ad.
        rig.Suppress(row.stored);
        c.ShowInterstitial();
        EXPECT_EQ(rig.ads->first().IsPresenting(), row.shown);
        c.ShowRewaredVideo();  // rewarded videos ignore suppression: this one is requested now
        EXPECT_NE(Probe::Rewarded(c), nullptr);
    }
}

}  // namespace
}  // namespace hw::adstest
