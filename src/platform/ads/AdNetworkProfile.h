#pragma once
// How a local ad network behaves: fill rate, load delay, injected failures, what it pays.
//
// Each network gets its own profile. Profiles are plain values checked by Validate(); FromJson
// reads one object whose fields are named as the members below (comments allowed, unknown fields
// refused so a typo cannot pass silently). Errors name the field as a JSON path:
//   "ads.json: /loadFailures/1/message: must not be empty".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class AdProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One injected failure. Each entry is used once, by the first request it matches, in list order.
struct AdFault {
    std::string unit;     // the ad unit or placement id it hits; empty: any
    std::string kind;     // second network only: the error kind's name ("NoFill"); empty: Internal
    std::string message;  // the message text the network reports
};

struct AdPaidMicros {
    std::int64_t banner = 1500;
    std::int64_t interstitial = 9000;
    std::int64_t rewarded = 24000;
};

struct AdNetworkProfile {
    double fillRate = 1.0;          // chance, 0..1, that a load which reached the network is filled
    double loadDelaySeconds = 0.5;  // from a load call to its loaded / failed report
    double initDelaySeconds = 0.2;  // from Initialize to its report
    std::vector<AdFault> loadFailures;
    std::vector<AdFault> showFailures;
    std::optional<AdFault> initFailure;  // second network: the first Initialize fails with it
    double rewardAmount = 10.0;          // first network: what a rewarded ad pays
    std::string rewardCurrency = "coins";
    std::string paidCurrency = "USD";    // currency code of paid events
    AdPaidMicros paidMicros;
    double interstitialSeconds = 5.0;  // countdown of a full-screen interstitial
    double rewardedSeconds = 15.0;     // countdown of a rewarded ad
    bool skippable = true;             // second network: its full-screen ads can be skipped
    // Second network: placements shown as rewarded ads. Empty: every placement whose id
    // contains "reward" (any letter case).
    std::vector<std::string> rewardedPlacements;
    std::uint64_t seed = 1;  // fill rolls and creative picks; same seed, same answers

    // Throws AdProfileError naming the first bad field, prefixed with `source`.
    void Validate(std::string_view source = "ad profile") const;

    static AdNetworkProfile FromJson(std::string_view text, std::string_view source = "ad profile");
    static AdNetworkProfile FromFile(const std::filesystem::path& file);
};

// The two profiles of a run, from one file: {"first": {...}, "second": {...}}; either may be
// left out and keeps the defaults.
struct AdProfiles {
    AdNetworkProfile first;
    AdNetworkProfile second;

    static AdProfiles FromJson(std::string_view text, std::string_view source = "ad profiles");
    static AdProfiles FromFile(const std::filesystem::path& file);
};

}  // namespace hw
