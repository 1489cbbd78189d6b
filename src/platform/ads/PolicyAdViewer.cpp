/*
 * Picks an outcome from the policy at the moment of the call and packs it into a closure that goes
 * to the main-thread queue or, with a delay, to a worker. Later policy changes do not affect
 * answers already on their way.
 */
#include "platform/ads/PolicyAdViewer.h"

#include "platform/ads/AdClock.h"
#include "platform/ads/DeliveryWorker.h"
#include "platform/core/MainThreadQueue.h"

namespace hw {

std::optional<ViewerPolicy> ParseViewerPolicy(std::string_view word) {
    // Matching is exact and case-sensitive against the printed names. A new policy must be added
    // to this list to become parseable.
    for (ViewerPolicy p : {ViewerPolicy::Complete, ViewerPolicy::Skip, ViewerPolicy::Close, ViewerPolicy::Fail}) {
        if (word == ViewerPolicyName(p)) return p;
    }
    return std::nullopt;
}

const char* ViewerPolicyName(ViewerPolicy policy) {
    switch (policy) {
        case ViewerPolicy::Complete: return "complete";
        case ViewerPolicy::Skip: return "skip";
        case ViewerPolicy::Close: return "close";
        case ViewerPolicy::Fail: return "fail";
    }
    return "?";
}

PolicyAdViewer::PolicyAdViewer(MainThreadQueue& mainThread, PolicyViewerOptions options, AdClock* clock)
    : mainThread_(mainThread), options_(options), clock_(clock) {}

PolicyAdViewer::~PolicyAdViewer() {
    // Explicit, so the worker is joined before an owned clock goes whatever the member order.
    if (worker_) worker_->Stop();
}

void PolicyAdViewer::Present(const AdPresentation& ad, std::function<void(AdOutcome)> done) {
    ++presented_;
    ++*unanswered_;
    AdOutcome outcome = AdOutcome::WatchedToEnd;
    switch (options_.policy) {
        case ViewerPolicy::Complete: outcome = AdOutcome::WatchedToEnd; break;
        // First-network ads set skippable to false, so under Skip they end as ClosedEarly.
        case ViewerPolicy::Skip: outcome = ad.skippable ? AdOutcome::Skipped : AdOutcome::ClosedEarly; break;
        case ViewerPolicy::Close: outcome = AdOutcome::ClosedEarly; break;
        case ViewerPolicy::Fail: outcome = AdOutcome::Failed; break;
    }
    // The answer holds only what it needs, so it stays valid if the viewer is gone by then.
    std::function<void()> answer = [done = std::move(done), outcome, unanswered = unanswered_,
                                    clicked = options_.click && outcome != AdOutcome::Failed ? ad.clicked : nullptr] {
        // The click goes first because the second network ignores clicks once done has been
        // called.
        if (clicked) clicked();
        // Lowered before done, so a callback reading Unanswered no longer counts this
        // presentation.
        --*unanswered;
        done(outcome);
    };
    // A negative delay counts as none.
    if (options_.answerAfterSeconds <= 0) {
        mainThread_.Post(std::move(answer));
        return;
    }
    if (!worker_) {
        if (!clock_) {
            ownClock_ = std::make_unique<AdClock>(AdClock::Kind::Real);
            clock_ = ownClock_.get();
        }
        worker_ = std::make_unique<DeliveryWorker>(mainThread_, *clock_);
    }
    worker_->Schedule(options_.answerAfterSeconds, std::move(answer));
}

}  // namespace hw
