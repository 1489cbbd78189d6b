/*
 * Builds the two ad networks around one shared viewer, clock and record, and takes them down again
 * in a fixed order. Options are resolved first, the viewer next and the networks last, since each
 * network setup holds pointers to the earlier parts.
 */
#include "platform/ads/AdPlatform.h"

#include <stdexcept>

#include "platform/core/WorldContext.h"

namespace hw {
namespace {

AdNetworkSetup SetupFor(const AdPlatformOptions& options, AdNetworkProfile profile, AdViewer& viewer, AdClock& clock,
                        AdShowRecord& record) {
    // The inventory is left untouched, so both networks serve the built-in creatives.
    AdNetworkSetup setup;
    setup.mainThread = options.mainThread;
    setup.viewer = &viewer;
    setup.clock = &clock;
    setup.record = &record;
    setup.reachability = options.reachability;
    setup.profile = std::move(profile);
    return setup;
}

}  // namespace

AdPlatform::AdPlatform(AdPlatformOptions options) : clock_(options.clock) {
    if (!options.mainThread) throw std::invalid_argument("AdPlatform needs the World's main-thread queue");
    // A profile file replaces both profiles given in the options.
    if (!options.profileFile.empty()) options.profiles = AdProfiles::FromFile(options.profileFile);
    if (options.viewer) {
        viewer_ = options.viewer;
    } else {
        policyViewer_ = std::make_unique<PolicyAdViewer>(*options.mainThread, options.policy, &clock_);
        viewer_ = policyViewer_.get();
    }
    first_ = std::make_unique<FirstAdNetwork>(SetupFor(options, options.profiles.first, *viewer_, clock_, record_));
    second_ = std::make_unique<SecondAdNetwork>(SetupFor(options, options.profiles.second, *viewer_, clock_, record_));
}

AdPlatform::~AdPlatform() {
    // Withdraws the platform from the world context before the networks shut down, while all
    // members still exist.
    WorldContext::Forget(&WorldContext::ads, this);
    second_->Shutdown();
    first_->Shutdown();
}

AdPlatform* AdPlatform::Current() { return WorldContext::Active().ads; }

void AdPlatform::SetCurrent(AdPlatform* platform) { WorldContext::Active().ads = platform; }

void AdPlatform::AdvanceClock(double realSeconds) {
    // Advance throws on a real clock, so the kind is tested and the call does nothing there.
    if (clock_.GetKind() == AdClock::Kind::Manual) clock_.Advance(realSeconds);
}

}  // namespace hw
