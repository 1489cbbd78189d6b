#pragma once
// A first-network banner: made hidden by FirstAdNetwork::CreateBanner; once loaded it displays
// itself at its anchor unless hidden. Hide and Show any number of times; it stays loaded.
//
// Main thread only. Events are emitted on the main thread, from reports the network's worker
// handed over; none is emitted inside a call to the banner. While a report is on its way the
// network keeps the banner alive. After Destroy nothing more is reported and its handlers are
// released.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdInventory.h"
#include "platform/ads/AdTypes.h"

namespace hw {

namespace detail {
class FirstCore;
}

// What the front end draws: visible banners at PlaceBanner(anchor, size, screen).
struct BannerState {
    std::string unit;
    BannerSize size = BannerSize::Standard;
    BannerAnchor anchor = BannerAnchor::Top;
    bool loaded = false;
    bool visible = false;
    std::optional<AdCreative> creative;  // set once loaded
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // Use FirstAdNetwork::CreateBanner.
    BannerView(std::weak_ptr<detail::FirstCore> core, std::string unit, BannerSize size, BannerAnchor anchor);

    AdEvent<> Loaded;
    AdEvent<const AdError&> LoadFailed;
    AdEvent<> Opened;  // the player pressed the banner
    AdEvent<> Closed;  // and came back to the game
    AdEvent<const AdValue&> Paid;  // once per loaded creative, when first on screen

    // Starts a load; the outcome arrives as Loaded or LoadFailed. Loading again swaps the
    // creative when the new one arrives; a failed reload keeps the old one.
    void Load(const AdRequest& request);
    // Visible now when loaded, otherwise as soon as it loads.
    void Show();
    void Hide();
    void SetAnchor(BannerAnchor anchor);
    // Releases the banner: it disappears from the network's list and reports nothing more.
    void Destroy();
    // The front end reports a press on the visible banner: Opened, then Closed.
    void Click();

    BannerState State() const;
    const std::string& Unit() const { return unit_; }
    bool IsLoaded() const { return creative_.has_value(); }
    bool IsVisible() const { return visible_; }
    bool IsDestroyed() const { return destroyed_; }

private:
    void UpdateVisibility(detail::FirstCore& core);

    std::weak_ptr<detail::FirstCore> core_;
    std::string unit_;
    BannerSize size_;
    BannerAnchor anchor_;
    std::optional<AdCreative> creative_;
    bool wanted_ = true;  // Show/Hide; a new banner shows itself once loaded
    bool visible_ = false;
    bool paid_ = false;   // the current creative's paid event has gone out
    bool destroyed_ = false;
    std::uint64_t loadTicket_ = 0;  // only the latest load's report counts
};

}  // namespace hw
