/*
 * Converts the ad value types to and from numbers and words, and works out where a banner sits on
 * screen. The functions keep no state. Placement takes the banner's size in points, derives the
 * edge and centre positions for each axis, picks a pair by anchor, then corrects an axis that is
 * too small.
 */
#include "platform/ads/AdTypes.h"

namespace hw {

std::optional<BannerAnchor> BannerAnchorFromInt(int value) {
    // The range is checked before the cast, so a stored number with no enumerator yields nullopt
    // instead of an unnamed anchor.
    if (value < 0 || value > 6) return std::nullopt;
    return static_cast<BannerAnchor>(value);
}

const char* BannerAnchorName(BannerAnchor anchor) {
    switch (anchor) {
        case BannerAnchor::Top: return "Top";
        case BannerAnchor::Bottom: return "Bottom";
        case BannerAnchor::TopLeft: return "TopLeft";
        case BannerAnchor::TopRight: return "TopRight";
        case BannerAnchor::BottomLeft: return "BottomLeft";
        case BannerAnchor::BottomRight: return "BottomRight";
        case BannerAnchor::Center: return "Center";
    }
    return "?";
}

BannerPoints BannerSizePoints(BannerSize size) {
    switch (size) {
        case BannerSize::Standard: return {320, 50};
        case BannerSize::MediumRectangle: return {300, 250};
    }
    return {};
}

// On a 400 by 800 screen, a Standard banner at BottomRight gets x = 400 - 320 = 80 and y = 800 -
// 50 = 750.
BannerRect PlaceBanner(BannerAnchor anchor, BannerSize size, float screenWidth, float screenHeight) {
    const BannerPoints points = BannerSizePoints(size);
    const float w = static_cast<float>(points.width);
    const float h = static_cast<float>(points.height);
    const float left = 0.0f, right = screenWidth - w, midX = (screenWidth - w) * 0.5f;
    const float top = 0.0f, bottom = screenHeight - h, midY = (screenHeight - h) * 0.5f;
    float x = midX, y = midY;
    switch (anchor) {
        case BannerAnchor::Top: x = midX; y = top; break;
        case BannerAnchor::Bottom: x = midX; y = bottom; break;
        case BannerAnchor::TopLeft: x = left; y = top; break;
        case BannerAnchor::TopRight: x = right; y = top; break;
        case BannerAnchor::BottomLeft: x = left; y = bottom; break;
        case BannerAnchor::BottomRight: x = right; y = bottom; break;
        case BannerAnchor::Center: break;
    }
    // On a screen 300 wide, a 320 wide banner gets x = (300 - 320) / 2 = -10 whatever the anchor,
    // losing 10 points on each side.
    if (screenWidth < w) x = midX;
    if (screenHeight < h) y = midY;
    return {x, y, w, h};
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "?";
}

std::optional<AdFormat> ParseAdFormat(std::string_view word) {
    // Parsing compares against AdFormatName, so the two directions cannot disagree; the match is
    // exact, including case.
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        if (word == AdFormatName(f)) return f;
    }
    return std::nullopt;
}

const char* AdNetworkName(AdNetworkId network) {
    return network == AdNetworkId::First ? "first" : "second";
}

}  // namespace hw
