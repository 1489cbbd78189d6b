#pragma once
// What the first network's interstitials and rewarded ads share: load once, show once.
//
// Lifecycle: new → loading → ready (CanShow) → showing → done; a failed load or a failed show
// also ends in done, and Destroy ends everything. Events, all on the main thread from reports
// the worker handed over (never inside a call to the ad):
//   Load:  Loaded | LoadFailed(error)
//   Show:  Opened, Paid(value), then Closed when the viewer is done — or ShowFailed(error)
//          instead: not ready, already shown, another ad of this network on screen, an injected
//          show failure (before Opened), or the viewer failing (after Opened, without Closed).
// While a report is on its way the network keeps the ad alive, so an ad the owner has let go
// still reports to its handlers. Destroy drops what is on its way and releases the handlers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdInventory.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/AdViewer.h"

namespace hw {

namespace detail {
class FirstCore;
}

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class Phase { New, Loading, Ready, Showing, Done, Destroyed };

    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdEvent<> Loaded;
    AdEvent<const AdError&> LoadFailed;
    AdEvent<> Opened;
    AdEvent<> Closed;
    AdEvent<const AdError&> ShowFailed;
    AdEvent<const AdValue&> Paid;

    // A second load reports LoadFailed (AlreadyUsed) and leaves the ad as it was.
    void Load(const AdRequest& request);
    // True while a loaded ad is ready to show: loaded, not shown, not destroyed. A few loads.
    bool CanShow() const { return phase_ == Phase::Ready; }
    void Destroy();

    Phase GetPhase() const { return phase_; }
    AdFormat Format() const { return format_; }
    const std::string& Unit() const { return unit_; }
    // The loaded creative, or nullopt.
    const std::optional<AdCreative>& Creative() const { return creative_; }

protected:
    FullScreenAd(std::weak_ptr<detail::FirstCore> core, std::string unit, AdFormat format);
    // `onEarned` (rewarded ads) is called before Closed, and only when watched to the end.
    void StartShow(std::function<void(const AdReward&)> onEarned);

private:
    void Present(const std::shared_ptr<detail::FirstCore>& core, std::function<void(const AdReward&)> onEarned);
    void Finish(AdOutcome outcome, const std::function<void(const AdReward&)>& onEarned);
    void FailShow(detail::FirstCore& core, AdError error);
    void ReleaseHandlers();

    std::weak_ptr<detail::FirstCore> core_;
    std::string unit_;
    AdFormat format_;
    Phase phase_ = Phase::New;
    std::optional<AdCreative> creative_;
};

}  // namespace hw
