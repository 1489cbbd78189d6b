#pragma once
// One worker thread with a timed queue: work scheduled with a delay is posted to the main-thread
// queue once the delay is over, in due order (equal due times keep scheduling order).
//
// The work never runs on the worker; the worker only hands it over, so everything it touches
// stays main-thread state. Work the worker never handed over (stopped first) is destroyed by
// Stop() on the calling thread, never on the worker, so captured objects die on the main thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hw {

class AdClock;
class MainThreadQueue;

class DeliveryWorker {
public:
    // Starts the thread. `mainThread` and `clock` must outlive the worker.
    DeliveryWorker(MainThreadQueue& mainThread, AdClock& clock);
    ~DeliveryWorker();  // Stop()
    DeliveryWorker(const DeliveryWorker&) = delete;
    DeliveryWorker& operator=(const DeliveryWorker&) = delete;

    // Any thread. Posts `work` once `delaySeconds` (negative counts as 0) of clock time have
    // passed. After Stop() the work is dropped.
    void Schedule(double delaySeconds, std::function<void()> work);
    // Joins the thread and drops what was not handed over. Idempotent. Not from the worker.
    void Stop();
    // Work scheduled and not handed over yet.
    std::size_t Pending() const;

private:
    friend class AdClock;
    // Manual clocks: hand over everything due by `time`, then return.
    void SyncTo(double time);
    void Run();
    void HandOverDue(double time);  // with mutex_ held

    struct Item {
        double due = 0;
        std::uint64_t order = 0;
        std::function<void()> work;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return a.due > b.due || (a.due == b.due && a.order > b.order);
        }
    };

    MainThreadQueue& mainThread_;
    AdClock& clock_;
    const bool manual_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;    // the worker waits on it
    std::condition_variable synced_;  // SyncTo waits on it
    std::vector<Item> heap_;          // min-heap by (due, order)
    std::uint64_t nextOrder_ = 0;
    std::uint64_t syncAsked_ = 0;
    std::uint64_t syncDone_ = 0;
    double syncTime_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace hw
