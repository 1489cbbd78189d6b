#pragma once
// A timed queue: work scheduled with a delay is posted to the main-thread queue once the delay
// is over, in due order (equal due times keep scheduling order).
//
// On a real clock a worker thread hands over what falls due; work due at once is handed over by
// the scheduling thread itself, so a show never waits for the worker to wake. On a manual clock
// there is no thread: AdClock::Advance hands over what is due on the calling thread, so reports
// arrive on the same frame on every run.
//
// The work never runs here; it is only handed over, so everything it touches stays main-thread
// state. Work never handed over (stopped first) is destroyed by Stop() on the calling thread,
// never on the worker, so captured objects die on the main thread.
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
    // Starts the thread (real clocks). `mainThread` and `clock` must outlive the worker.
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
    std::condition_variable wake_;  // the worker waits on it
    std::vector<Item> heap_;        // min-heap by (due, order)
    std::uint64_t nextOrder_ = 0;
    bool stopping_ = false;
    bool attached_ = true;  // to the clock; main thread only
    std::thread thread_;    // last: starts once everything above exists
};

}  // namespace hw
