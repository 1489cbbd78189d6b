#pragma once
// Work handed to the main thread from other threads (ad network workers, for instance).
//
// Post() may be called from any thread. The frame drains the queue once, at its fixed place
// after physics; work posted while draining runs in the next frame. Nothing posted is dropped
// except by Clear(), which a world calls when it shuts down.
#include <functional>
#include <mutex>
#include <vector>

namespace hw {

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs everything posted before the call, in posting order; a callback that throws is
    // logged and the rest still run. Main thread only.
    void Drain();
    void Clear();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace hw
