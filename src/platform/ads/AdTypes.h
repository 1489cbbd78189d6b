#pragma once
// Value types shared by the two local ad networks, the ad viewers and the front ends.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hw {

// Screen position of a first-network banner. The numbers are what scenes and resources store.
enum class BannerAnchor : std::int32_t {
    Top = 0,          // top edge, centred
    Bottom = 1,       // bottom edge, centred
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};
// nullopt outside 0..6.
std::optional<BannerAnchor> BannerAnchorFromInt(int value);
const char* BannerAnchorName(BannerAnchor anchor);

enum class BannerSize {
    Standard,         // 320 × 50 points
    MediumRectangle,  // 300 × 250 points
};
struct BannerPoints {
    int width = 0;
    int height = 0;
};
BannerPoints BannerSizePoints(BannerSize size);

// A banner's rectangle in screen points, origin top-left.
struct BannerRect {
    float x = 0, y = 0, width = 0, height = 0;
};
// Where a banner of `size` sits at `anchor` on a screen of the given size, flush with the edges.
// A screen smaller than the banner gets the banner centred on that axis.
BannerRect PlaceBanner(BannerAnchor anchor, BannerSize size, float screenWidth, float screenHeight);

enum class AdFormat { Banner, Interstitial, Rewarded };
// "banner", "interstitial", "rewarded": the words play scripts use (`expect-ad-shown rewarded`).
const char* AdFormatName(AdFormat format);
std::optional<AdFormat> ParseAdFormat(std::string_view word);

enum class AdNetworkId { First, Second };
const char* AdNetworkName(AdNetworkId network);  // "first", "second"

// What a first-network load asks for. The game sends empty requests: no keywords, no targeting.
struct AdRequest {};

// A paid event: what one impression earned, in millionths of the currency unit.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

// What a first-network rewarded ad pays when it has been watched to its end.
struct AdReward {
    double amount = 0;
    std::string type;
};

}  // namespace hw
