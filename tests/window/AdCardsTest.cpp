// The window's ad cards: a press that comes before the player can have seen a card (it was aimed
// at the game) is never taken by the card; once the card has stood a moment, it takes presses.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/AdCards.h"

namespace hw {
namespace {

constexpr Vec2 kScreen{1280, 720};

struct CardRig {
    AdCards cards;
    std::vector<UiCommand> out;
    int clicks = 0;
    std::optional<AdOutcome> outcome;
    void Present() {
        AdPresentation ad;
        ad.countdownSeconds = 5;
        ad.clicked = [this] { ++clicks; };
        cards.Present(ad, [this](AdOutcome o) { outcome = o; });
    }
    void Draw(double seconds) {
        out.clear();
        cards.Draw(static_cast<float>(seconds), kScreen, nullptr, out);
    }
    Vec2 Centre(AdCards::Control c) { return *cards.ControlCentre(c); }
};

TEST(AdCards, APressBeforeTheCardHasStoodAMomentGoesToTheGameNotTheAd) {
    CardRig rig;
    rig.Present();
    // The press arrives with the frame that first draws the card, then just before the moment
    // is up: neither is the card's, whether on the ad itself or on its close button.
    EXPECT_FALSE(rig.cards.PointerDown({640, 360})) << "not yet drawn";
    rig.Draw(1.0 / 60);
    EXPECT_FALSE(rig.cards.PointerDown(rig.Centre(AdCards::Control::Body)));
    rig.Draw(AdCards::kFreshSeconds - 0.05);
    EXPECT_FALSE(rig.cards.Settled());
    EXPECT_FALSE(rig.cards.PointerDown(rig.Centre(AdCards::Control::Close)));
    EXPECT_EQ(rig.clicks, 0) << "no ad click the player never meant";
    EXPECT_FALSE(rig.outcome) << "and no close either";
    EXPECT_TRUE(rig.cards.Showing());
    // Once it has stood, the card takes every press (the game below sees none).
    rig.Draw(0.1);
    EXPECT_TRUE(rig.cards.Settled());
    EXPECT_TRUE(rig.cards.PointerDown({5, 5})) << "a press beside the card is still the card's";
    EXPECT_TRUE(rig.cards.PointerDown(rig.Centre(AdCards::Control::Body)));
    EXPECT_EQ(rig.clicks, 1);
    EXPECT_TRUE(rig.cards.PointerDown(rig.Centre(AdCards::Control::Close)));
    ASSERT_TRUE(rig.outcome);
    EXPECT_EQ(*rig.outcome, AdOutcome::ClosedEarly);
}

TEST(AdCards, ACardThatComesUpAfterAnotherIsFreshAgain) {
    CardRig rig;
    rig.Present();
    rig.Draw(0);
    rig.Draw(1.0);
    ASSERT_TRUE(rig.cards.Settled());
    rig.Present();  // the next ad, in front
    EXPECT_FALSE(rig.cards.PointerDown(rig.Centre(AdCards::Control::Close)));
    rig.Draw(0);
    rig.Draw(AdCards::kFreshSeconds);
    EXPECT_TRUE(rig.cards.PointerDown(rig.Centre(AdCards::Control::Close)));
    EXPECT_TRUE(rig.cards.Showing()) << "the first card is still up behind it";
}

}  // namespace
}  // namespace hw
