#pragma once
// What puts a full-screen ad in front of the player. The networks never draw: when an ad is
// shown they hand it to the viewer and wait for its outcome.
//
// PolicyAdViewer answers by a fixed policy (headless runs, tests); the window front end has its
// own viewer (an ad card with a countdown and a close or skip button).
#include <functional>
#include <optional>
#include <string>

#include "platform/ads/AdInventory.h"
#include "platform/ads/AdTypes.h"

namespace hw {

enum class AdOutcome {
    WatchedToEnd,  // the countdown ran out; only this pays a rewarded ad
    Skipped,       // the player pressed skip on a skippable ad
    ClosedEarly,   // the player closed it before the end
    Failed,        // the viewer could not present it
};
const char* AdOutcomeName(AdOutcome outcome);

struct AdPresentation {
    AdFormat format = AdFormat::Interstitial;  // Interstitial or Rewarded
    AdNetworkId network = AdNetworkId::First;
    std::string unit;  // ad unit id or placement id
    AdCreative creative;
    bool skippable = false;       // a skip button (second network); otherwise only close
    double countdownSeconds = 0;  // the ad's length
    bool testAd = false;          // the second network runs in test mode: mark the card
    std::optional<AdReward> reward;  // first-network rewarded ads: what watching to the end pays
    // May be empty. The viewer calls it when the player presses the ad itself; main thread.
    std::function<void()> clicked;
};

class AdViewer {
public:
    virtual ~AdViewer() = default;
    // Main thread. Shows `ad`; calls `done` exactly once, on the main thread, when the ad is
    // over (it may call it inside Present). The two networks may each have an ad in front of
    // the viewer at the same time; each network shows one at a time.
    virtual void Present(const AdPresentation& ad, std::function<void(AdOutcome)> done) = 0;
};

}  // namespace hw
