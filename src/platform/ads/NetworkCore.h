#pragma once
// Internal: what both local networks share — their serving side, their worker, their viewer and
// the show record — and the rule by which their reports reach the main thread.
//
// A network owns its core; ad objects and reports in flight hold it weakly, so a report arriving
// after the network is gone (or shut down) is dropped instead of touching freed state.
// Main thread only, except the worker inside, which only hands work over.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdClock.h"
#include "platform/ads/AdNetworkSetup.h"
#include "platform/ads/AdShowRecord.h"
#include "platform/ads/AdSupply.h"
#include "platform/ads/AdViewer.h"
#include "platform/ads/DeliveryWorker.h"

namespace hw::detail {

class NetworkCore : public std::enable_shared_from_this<NetworkCore> {
public:
    // Throws std::invalid_argument naming a missing required part, AdProfileError for a bad
    // profile.
    NetworkCore(AdNetworkSetup setup, AdNetworkId network);
    virtual ~NetworkCore();
    NetworkCore(const NetworkCore&) = delete;
    NetworkCore& operator=(const NetworkCore&) = delete;

    // Runs `work` on the main thread once `delaySeconds` of clock time have passed, unless the
    // network has shut down by then.
    void Deliver(double delaySeconds, std::function<void()> work);
    // Joins the worker; reports not delivered yet are dropped. Idempotent.
    void Stop();
    bool Stopped() const { return stopped_; }
    std::size_t PendingReports() const { return worker_.Pending(); }

    void Record(AdFormat format, const std::string& unit, const std::string& creativeId);

    const AdNetworkId network;
    AdSupply supply;
    AdViewer& viewer;

private:
    AdShowRecord* record_;
    std::unique_ptr<AdClock> ownClock_;
    AdClock& clock_;
    DeliveryWorker worker_;  // after the clock: made after it, stopped before it
    bool stopped_ = false;
};

}  // namespace hw::detail
