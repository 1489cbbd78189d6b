/*
 * Checks the helpers for banner placement, anchor numbers and format words, with no network, clock
 * or queue involved. Placement is compared with literal rectangles on a 1280 by 720 screen. The
 * number and word conversions are tested by round trip, plus a few inputs that must be refused.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdTypes.h"

namespace hw {
namespace {

struct PlaceCase {
    BannerAnchor anchor;
    BannerSize size;
    BannerRect expected;
};

TEST(AdTypes, BannersSitFlushWithTheEdgeOfTheirAnchor) {
    // Rectangles are x, y, width, height, with y growing downwards: Bottom gives x = (1280 - 320)
    // / 2 = 480 and y = 720 - 50 = 670.
    const PlaceCase cases[] = {
        {BannerAnchor::Top, BannerSize::Standard, {480, 0, 320, 50}},
        {BannerAnchor::Bottom, BannerSize::Standard, {480, 670, 320, 50}},
        {BannerAnchor::TopLeft, BannerSize::Standard, {0, 0, 320, 50}},
        {BannerAnchor::TopRight, BannerSize::Standard, {960, 0, 320, 50}},
        {BannerAnchor::BottomLeft, BannerSize::MediumRectangle, {0, 470, 300, 250}},
        {BannerAnchor::BottomRight, BannerSize::MediumRectangle, {980, 470, 300, 250}},
        {BannerAnchor::Center, BannerSize::MediumRectangle, {490, 235, 300, 250}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(BannerAnchorName(c.anchor));
        const BannerRect r = PlaceBanner(c.anchor, c.size, 1280, 720);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST(AdTypes, ABannerWiderThanTheScreenIsCentred) {
    const BannerRect r = PlaceBanner(BannerAnchor::TopRight, BannerSize::Standard, 300, 720);
    // (300 - 320) / 2 = -10: the overhang is split between both sides, although the anchor is a
    // right-hand one.
    EXPECT_FLOAT_EQ(r.x, -10.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
}

TEST(AdTypes, AnchorNumbersOutsideZeroToSixAreRefused) {
    for (int v = 0; v <= 6; ++v) EXPECT_EQ(static_cast<int>(*BannerAnchorFromInt(v)), v);
    EXPECT_FALSE(BannerAnchorFromInt(-1));
    EXPECT_FALSE(BannerAnchorFromInt(7));
}

TEST(AdTypes, PlayScriptFormatWordsRoundTrip) {
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        EXPECT_EQ(ParseAdFormat(AdFormatName(f)), f);
    }
    EXPECT_FALSE(ParseAdFormat("Rewarded"));  // words are lower case, as scripts write them
    EXPECT_FALSE(ParseAdFormat("video"));
}

}  // namespace
}  // namespace hw
