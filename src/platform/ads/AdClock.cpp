/*
 * Supplies the ad workers with one time scale that either follows the steady clock from
 * construction or moves only on request. In manual mode Advance stores the new time and then syncs
 * each attached worker to it. Attach, Detach and that walk share one mutex, while Now reads an
 * atomic and takes no lock.
 */
#include "platform/ads/AdClock.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/ads/DeliveryWorker.h"

namespace hw {

AdClock::AdClock(Kind kind) : kind_(kind), origin_(std::chrono::steady_clock::now()) {}

AdClock::~AdClock() {
    std::lock_guard lock(mutex_);
    // A worker still attached would keep a dangling clock: stop networks before their clock.
    assert(workers_.empty() && "stop every ad network and viewer before destroying their AdClock");
}

double AdClock::Now() const {
    if (kind_ == Kind::Manual) return manualNow_.load(std::memory_order_acquire);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

void AdClock::Advance(double seconds) {
    if (kind_ != Kind::Manual) {
        throw std::logic_error("AdClock::Advance: only a manual ad clock can be advanced; real clocks follow the steady clock");
    }
    if (!std::isfinite(seconds) || seconds < 0.0) {
        throw std::invalid_argument("AdClock::Advance: seconds must be finite and >= 0, got " + std::to_string(seconds));
    }
    // The mutex is not recursive and stays held through every SyncTo, so nothing reached from
    // there on this thread may attach, detach or advance this clock.
    std::lock_guard lock(mutex_);
    const double now = manualNow_.load(std::memory_order_relaxed) + seconds;
    manualNow_.store(now, std::memory_order_release);
    for (DeliveryWorker* worker : workers_) worker->SyncTo(now);
}

std::chrono::steady_clock::time_point AdClock::ToSteady(double t) const {
    // Rounds up to a whole tick, so the returned point is not earlier than t because of
    // truncation.
    return origin_ + std::chrono::ceil<std::chrono::steady_clock::duration>(std::chrono::duration<double>(t));
}

void AdClock::Attach(DeliveryWorker* worker) {
    std::lock_guard lock(mutex_);
    workers_.push_back(worker);
}

void AdClock::Detach(DeliveryWorker* worker) {
    std::lock_guard lock(mutex_);
    workers_.erase(std::remove(workers_.begin(), workers_.end(), worker), workers_.end());
}

}  // namespace hw
