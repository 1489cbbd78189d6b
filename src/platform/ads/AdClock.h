#pragma once
// The time the local ad networks count their delays in (load delay, viewer answers).
//
// Real: the steady clock. Workers deliver on their own as soon as a report is due, so reports
// reach the main-thread queue whatever the frame rate (the window front end).
// Manual: time moves only by Advance() (headless runs, tests). Advance hands everything due by
// the new time to the main-thread queue itself before it returns (no thread is involved), and
// nothing is handed over between two Advance calls, so the frame on which a report arrives is
// the same on every run.
//
// The clock must outlive every worker attached to it (the networks and viewers using it).
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace hw {

class DeliveryWorker;

class AdClock {
public:
    enum class Kind { Real, Manual };

    explicit AdClock(Kind kind = Kind::Real);
    ~AdClock();
    AdClock(const AdClock&) = delete;
    AdClock& operator=(const AdClock&) = delete;

    Kind GetKind() const { return kind_; }
    // Seconds since the clock was made (real) or the sum of all advances (manual). Any thread.
    double Now() const;
    // Manual clocks only, main thread only. `seconds` must be finite and >= 0; 0 still delivers
    // what became due since the last call (reports scheduled "now" during the last drain).
    // Every attached worker's due work is posted, in due order, on this thread before it returns.
    void Advance(double seconds);

    // The steady time point of clock time `t` (real clocks).
    std::chrono::steady_clock::time_point ToSteady(double t) const;

private:
    friend class DeliveryWorker;
    void Attach(DeliveryWorker* worker);
    void Detach(DeliveryWorker* worker);

    const Kind kind_;
    const std::chrono::steady_clock::time_point origin_;
    std::atomic<double> manualNow_{0.0};
    std::mutex mutex_;  // guards workers_; held while syncing them so none detaches mid-walk
    std::vector<DeliveryWorker*> workers_;
};

}  // namespace hw
