/*
 * Gives both networks a single path for reports: work waits in the worker together with a weak
 * reference to the core, and runs only if the core still exists and is not stopped.
 */
#include "platform/ads/NetworkCore.h"

#include <stdexcept>

namespace hw::detail {

namespace {

const AdNetworkSetup& Checked(const AdNetworkSetup& setup, AdNetworkId network) {
    const std::string who = network == AdNetworkId::First ? "FirstAdNetwork" : "SecondAdNetwork";
    if (!setup.mainThread) throw std::invalid_argument(who + ": setup.mainThread is null; pass the queue the frame drains");
    if (!setup.viewer) throw std::invalid_argument(who + ": setup.viewer is null; pass a PolicyAdViewer when headless");
    return setup;
}

AdClock& ClockOf(AdClock* given, std::unique_ptr<AdClock>& own) {
    if (given) return *given;
    own = std::make_unique<AdClock>(AdClock::Kind::Real);
    return *own;
}

}  // namespace

// Members are built in declaration order, so Checked runs inside supply's initializer before the
// viewer and mainThread pointers are dereferenced. ClockOf may fill ownClock_, which must
// therefore already be constructed.
NetworkCore::NetworkCore(AdNetworkSetup setup, AdNetworkId id)
    : network(id),
      supply((Checked(setup, id), std::move(setup.profile)), std::move(setup.inventory), std::move(setup.reachability)),
      viewer(*setup.viewer),
      record_(setup.record),
      clock_(ClockOf(setup.clock, ownClock_)),
      worker_(*setup.mainThread, clock_) {}

NetworkCore::~NetworkCore() { Stop(); }

void NetworkCore::Deliver(double delaySeconds, std::function<void()> work) {
    if (stopped_) return;
    worker_.Schedule(delaySeconds, [weak = weak_from_this(), work = std::move(work)] {
        const auto core = weak.lock();
        // Tested again on arrival, since Stop may have run after the work was scheduled.
        if (!core || core->stopped_) return;
        work();
    });
}

void NetworkCore::Stop() {
    stopped_ = true;
    worker_.Stop();
}

void NetworkCore::Record(AdFormat format, const std::string& unit, const std::string& creativeId) {
    if (record_) record_->Add(AdShowing{format, network, unit, creativeId});
}

}  // namespace hw::detail
