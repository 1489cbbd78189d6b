#include "platform/ads/DeliveryWorker.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdClock.h"
#include "platform/core/MainThreadQueue.h"

namespace hw {

DeliveryWorker::DeliveryWorker(MainThreadQueue& mainThread, AdClock& clock)
    : mainThread_(mainThread), clock_(clock), manual_(clock.GetKind() == AdClock::Kind::Manual) {
    clock_.Attach(this);
    if (!manual_) thread_ = std::thread([this] { Run(); });
}

DeliveryWorker::~DeliveryWorker() { Stop(); }

void DeliveryWorker::Schedule(double delaySeconds, std::function<void()> work) {
    if (!work) return;
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0.0 ? delaySeconds : 0.0;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            const double due = clock_.Now() + delay;
            if (!manual_ && delay == 0.0) {
                // Due at once: hand it over here, after whatever fell due before it, instead of
                // waking the worker and waiting for it to run.
                HandOverDue(due);
                mainThread_.Post(std::move(work));
            } else {
                // The worker sleeps until the earliest due time; only an earlier one needs it.
                wake = !manual_ && (heap_.empty() || due < heap_.front().due);
                heap_.push_back(Item{due, nextOrder_++, std::move(work)});
                std::push_heap(heap_.begin(), heap_.end(), Later{});
            }
        }
    }
    // Outside the lock: a dropped `work` is destroyed here, on the scheduling thread.
    if (wake) wake_.notify_one();
}

void DeliveryWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (attached_) {
        clock_.Detach(this);
        attached_ = false;
    }
    std::vector<Item> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(heap_);
    }
}

std::size_t DeliveryWorker::Pending() const {
    std::lock_guard lock(mutex_);
    return heap_.size();
}

void DeliveryWorker::SyncTo(double time) {
    std::lock_guard lock(mutex_);
    if (!stopping_) HandOverDue(time);
}

void DeliveryWorker::HandOverDue(double time) {
    while (!heap_.empty() && heap_.front().due <= time) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        // Moving leaves the item's function empty, so nothing captured is destroyed here.
        mainThread_.Post(std::move(heap_.back().work));
        heap_.pop_back();
    }
}

void DeliveryWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        HandOverDue(clock_.Now());
        if (heap_.empty())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, clock_.ToSteady(heap_.front().due));
    }
}

}  // namespace hw
