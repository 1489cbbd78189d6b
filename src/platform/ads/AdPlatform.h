#pragma once
// The process's ad services in one place: the two local networks, the viewer that answers their
// full-screen ads when no window does, the record of what was shown and the clock the networks
// count their delays in. The app builds one after its World and makes it current; the ad
// controller reaches it through AdPlatform::Current(). Without one, the game runs without ads.
//
// Lifetime: the platform must be destroyed before the World whose queue it posts to (its
// destructor joins the networks' workers first). Main thread only.
#include <filesystem>
#include <memory>

#include "platform/ads/AdClock.h"
#include "platform/ads/AdNetworkProfile.h"
#include "platform/ads/AdShowRecord.h"
#include "platform/ads/AdSupply.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/ads/PolicyAdViewer.h"
#include "platform/ads/SecondAdNetwork.h"

namespace hw {

class MainThreadQueue;

struct AdPlatformOptions {
    MainThreadQueue* mainThread = nullptr;  // required: the World's queue
    // Manual for headless runs and tests: time moves only through AdvanceClock.
    AdClock::Kind clock = AdClock::Kind::Real;
    // The policy viewer's answers (--ad-viewer complete|skip|close); used when `viewer` is null.
    PolicyViewerOptions policy;
    AdViewer* viewer = nullptr;  // the window front end's own viewer; not owned
    // Read with AdProfiles::FromFile when set (throws AdProfileError); otherwise `profiles`.
    std::filesystem::path profileFile;
    AdProfiles profiles;
    ReachabilityFn reachability;  // empty: always reachable
};

class AdPlatform {
public:
    // Throws std::invalid_argument without a queue, AdProfileError for a bad profile.
    explicit AdPlatform(AdPlatformOptions options);
    ~AdPlatform();
    AdPlatform(const AdPlatform&) = delete;
    AdPlatform& operator=(const AdPlatform&) = delete;

    // The active world's platform (WorldContext.h), or null when the app made none. Not owned;
    // SetCurrent sets it for the active world, and a platform going away is forgotten.
    static AdPlatform* Current();
    static void SetCurrent(AdPlatform* platform);

    FirstAdNetwork& first() { return *first_; }
    SecondAdNetwork& second() { return *second_; }
    AdClock& clock() { return clock_; }
    AdShowRecord& record() { return record_; }
    AdViewer& viewer() { return *viewer_; }
    // Null when the front end brought its own viewer.
    PolicyAdViewer* policyViewer() { return policyViewer_.get(); }

    // Once per frame, before World::Step, with the frame's real delta: a manual clock moves on
    // and hands over what became due; a real clock needs nothing.
    void AdvanceClock(double realSeconds);

private:
    // Declaration order is teardown order reversed: the networks join their workers before the
    // viewer, record and clock they use go away.
    AdClock clock_;
    AdShowRecord record_;
    std::unique_ptr<PolicyAdViewer> policyViewer_;
    AdViewer* viewer_ = nullptr;
    std::unique_ptr<FirstAdNetwork> first_;
    std::unique_ptr<SecondAdNetwork> second_;
};

}  // namespace hw
