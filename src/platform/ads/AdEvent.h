#pragma once
// An event of one first-network ad object (loaded, failed to load, opened, ...).
//
// Main thread only: the network emits on the main thread, after its worker has handed the report
// over. Handlers run in subscription order; a handler subscribed while the event is being
// emitted is first called on the next emit.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace hw {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(Handler handler) {
        if (!handler) return;
        auto next = std::make_shared<std::vector<Handler>>(handlers_ ? *handlers_ : std::vector<Handler>{});
        next->push_back(std::move(handler));
        handlers_ = std::move(next);
    }
    void Clear() { handlers_.reset(); }
    std::size_t HandlerCount() const { return handlers_ ? handlers_->size() : 0; }

    // Called by the network. Walks the handlers as they stood when the emit began.
    void Emit(Args... args) const {
        const auto snapshot = handlers_;
        if (!snapshot) return;
        for (const Handler& handler : *snapshot) handler(args...);
    }

private:
    std::shared_ptr<const std::vector<Handler>> handlers_;
};

}  // namespace hw
