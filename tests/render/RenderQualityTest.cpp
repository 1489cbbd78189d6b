// The graphics quality names, the software-renderer check and which quality wins.
#include <gtest/gtest.h>

#include "platform/render/RenderQuality.h"

namespace hw {
namespace {

// The renderer string is matched by what it contains, so the cases pair real software names with
// hardware ones that look similar.
TEST(RenderQuality, SoftwareRenderersAreKnownByName) {
    struct Case { const char* renderer; bool software; };
    // The Radeon name also contains "LLVM 15.0.6", so a match on LLVM alone would wrongly report
    // that card as software. An empty name counts as hardware.
    for (const Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                         Case{"Google SwiftShader", true}, Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
                         Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"", false}})
        EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

TEST(RenderQuality, StoredChoiceWinsOverTheMachinesDefault) {
    struct Case { std::optional<int> stored; bool software; RenderQuality expected; };
    // Stored 0, 1 and 2 mean Low, Medium and High. {2, true} gives High although the software
    // default is Low, so a valid choice is never lowered to suit the machine.
    const Case cases[] = {
        {std::nullopt, true, RenderQuality::Low}, {std::nullopt, false, RenderQuality::High},
        {2, true, RenderQuality::High}, {0, false, RenderQuality::Low}, {1, true, RenderQuality::Medium},
        {7, true, RenderQuality::Low}, {-1, false, RenderQuality::High},  // out of range: the default
    };
    // -99 is only printed for an empty choice; no case stores it, so a failure message stays
    // unambiguous.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseRenderQuality(c.stored, c.software), c.expected) << c.stored.value_or(-99) << " " << c.software;
}

TEST(RenderQuality, NamesRoundTripAndOthersAreRefused) {
    // A refused name yields an empty result, which equals no level, so this also catches a name
    // the parser does not know.
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
        EXPECT_EQ(ParseRenderQuality(RenderQualityName(q)), q);
    EXPECT_EQ(ParseRenderQuality("HIGH"), RenderQuality::High);
    // Tests that no level comes back at all, not that the parser falls back to Low.
    EXPECT_FALSE(ParseRenderQuality("ultra"));
    EXPECT_FALSE(ParseRenderQuality(""));
}

// Low is what a software renderer can afford: one sample, a small one-tap shadow map, coarse
// meshes sooner, no second mipmap fetch, no gravel texture over the ground; anisotropic
// filtering never on software.
TEST(RenderQuality, LevelsGetCheaperDownwards) {
    // High is taken for hardware because its anisotropy must exceed 1 below, which the software
    // flag rules out.
    const RenderSettings low = SettingsFor(RenderQuality::Low, true);
    const RenderSettings medium = SettingsFor(RenderQuality::Medium, true);
    const RenderSettings high = SettingsFor(RenderQuality::High, false);
    EXPECT_EQ(low.msaaSamples, 0);
    EXPECT_FALSE(low.softShadows);
    EXPECT_FALSE(low.trilinear);
    EXPECT_LT(low.shadowMapSize, high.shadowMapSize);
    EXPECT_LT(low.renderScale, medium.renderScale);
    EXPECT_LT(low.msaaSamples, medium.msaaSamples);
    EXPECT_LT(medium.msaaSamples, high.msaaSamples);
    EXPECT_LT(low.lodDistance, medium.lodDistance);
    EXPECT_LT(medium.lodDistance, high.lodDistance);
    EXPECT_GT(high.anisotropy, 1);
    EXPECT_FALSE(low.groundDetail);
    EXPECT_FALSE(medium.groundDetail);
    EXPECT_TRUE(high.groundDetail);
    // Low and Medium may share one distance; only High must reach farther.
    EXPECT_LE(low.groundCoverDistance, medium.groundCoverDistance);
    EXPECT_LT(medium.groundCoverDistance, high.groundCoverDistance);
    // High is included because a stored choice can select it on a software renderer.
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
        EXPECT_EQ(SettingsFor(q, true).anisotropy, 1);
}

}  // namespace
}  // namespace hw
