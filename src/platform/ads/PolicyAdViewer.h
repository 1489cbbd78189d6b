#pragma once
// A viewer without a screen: answers every presentation by a policy (headless runs, tests).
//
// With no delay the answer comes on the next drain of the main-thread queue; with a delay, once
// that much time of the given clock has passed (a worker thread of its own hands it over).
// Main thread only, like every viewer.
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/ads/AdViewer.h"

namespace hw {

class AdClock;
class DeliveryWorker;
class MainThreadQueue;

enum class ViewerPolicy {
    Complete,  // watch to the end
    Skip,      // skip; an ad that cannot be skipped is closed early instead
    Close,     // close before the end
    Fail,      // cannot present
};
// "complete", "skip", "close", "fail"; nullopt for anything else.
std::optional<ViewerPolicy> ParseViewerPolicy(std::string_view word);
const char* ViewerPolicyName(ViewerPolicy policy);

struct PolicyViewerOptions {
    ViewerPolicy policy = ViewerPolicy::Complete;
    double answerAfterSeconds = 0;  // 0: the next drain
    bool click = false;             // press the ad once before answering
};

class PolicyAdViewer final : public AdViewer {
public:
    // `clock` is used when answerAfterSeconds > 0; null: a real clock of its own. `mainThread`
    // and `clock` must outlive the viewer.
    PolicyAdViewer(MainThreadQueue& mainThread, PolicyViewerOptions options = {}, AdClock* clock = nullptr);
    ~PolicyAdViewer() override;

    void Present(const AdPresentation& ad, std::function<void(AdOutcome)> done) override;

    // Takes effect for the next presentation (a play script switching policy mid-run).
    void SetPolicy(ViewerPolicy policy) { options_.policy = policy; }
    void SetAnswerDelay(double seconds) { options_.answerAfterSeconds = seconds; }
    void SetClick(bool click) { options_.click = click; }
    const PolicyViewerOptions& Options() const { return options_; }
    std::size_t PresentedCount() const { return presented_; }
    // Presentations handed over and not answered yet.
    std::size_t Unanswered() const { return *unanswered_; }

private:
    MainThreadQueue& mainThread_;
    PolicyViewerOptions options_;
    std::unique_ptr<AdClock> ownClock_;
    AdClock* clock_;
    std::unique_ptr<DeliveryWorker> worker_;  // made on the first delayed answer
    std::size_t presented_ = 0;
    std::shared_ptr<std::size_t> unanswered_ = std::make_shared<std::size_t>(0);
};

}  // namespace hw
