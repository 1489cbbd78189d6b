#include "platform/ads/DeliveryWorker.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdClock.h"
#include "platform/core/MainThreadQueue.h"

namespace hw {

DeliveryWorker::DeliveryWorker(MainThreadQueue& mainThread, AdClock& clock)
    : mainThread_(mainThread), clock_(clock), manual_(clock.GetKind() == AdClock::Kind::Manual) {
    clock_.Attach(this);
    thread_ = std::thread([this] { Run(); });
}

DeliveryWorker::~DeliveryWorker() { Stop(); }

void DeliveryWorker::Schedule(double delaySeconds, std::function<void()> work) {
    if (!work) return;
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0.0 ? delaySeconds : 0.0;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            heap_.push_back(Item{clock_.Now() + delay, nextOrder_++, std::move(work)});
            std::push_heap(heap_.begin(), heap_.end(), Later{});
        }
    }
    // Outside the lock: a dropped `work` is destroyed here, on the scheduling thread.
    wake_.notify_one();
}

void DeliveryWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    synced_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
        clock_.Detach(this);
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
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    syncTime_ = time;
    // Nothing due and no hand-over outstanding: the worker would wake only to find nothing. A
    // headless frame asks every network once, so the round trip would cost two thread switches
    // a frame for nothing.
    if (syncDone_ == syncAsked_ && (heap_.empty() || heap_.front().due > time)) return;
    const std::uint64_t ticket = ++syncAsked_;
    wake_.notify_one();
    synced_.wait(lock, [&] { return stopping_ || syncDone_ >= ticket; });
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
        if (manual_) {
            if (syncDone_ != syncAsked_) {
                HandOverDue(syncTime_);
                syncDone_ = syncAsked_;
                synced_.notify_all();
                continue;
            }
            wake_.wait(lock);
        } else {
            HandOverDue(clock_.Now());
            if (heap_.empty()) {
                wake_.wait(lock);
            } else {
                wake_.wait_until(lock, clock_.ToSteady(heap_.front().due));
            }
        }
    }
}

}  // namespace hw
