/*
 * Runs a banner from load to display, payment and clicks. Load and Click hand their events to the
 * core as later reports, and each report checks the banner's state again when it runs. Show and a
 * successful load both end in UpdateVisibility, which records a showing whenever the banner goes
 * from hidden to visible.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/FirstCore.h"
#include "platform/ads/FirstLoad.h"

namespace hw {

BannerView::BannerView(std::weak_ptr<detail::FirstCore> core, std::string unit, BannerSize size, BannerAnchor anchor)
    : core_(std::move(core)), unit_(std::move(unit)), size_(size), anchor_(anchor) {}

void BannerView::Load(const AdRequest&) {
    const auto core = core_.lock();
    if (!core || core->Stopped() || destroyed_) return;
    detail::FirstLoadAnswer answer = detail::AnswerLoad(*core, unit_);
    const std::uint64_t ticket = ++loadTicket_;
    core->Deliver(answer.delaySeconds, [self = shared_from_this(), answer = std::move(answer), ticket] {
        // Loading twice in a row takes tickets 1 and 2; report 1 then finds loadTicket_ at 2 and
        // is dropped, even if it arrives last.
        if (self->destroyed_ || ticket != self->loadTicket_) return;
        const auto core = self->core_.lock();
        if (!core) return;
        if (!answer.creative) {
            self->LoadFailed.Emit(answer.error);
            return;
        }
        self->creative_ = answer.creative;
        self->paid_ = false;
        self->visible_ = false;  // a fresh creative counts as a new impression
        self->Loaded.Emit();
        // A Loaded handler may have destroyed the banner, so this is checked again; a Hide made
        // there is respected through wanted_.
        if (!self->destroyed_) self->UpdateVisibility(*core);
    });
}

void BannerView::Show() {
    const auto core = core_.lock();
    if (!core || destroyed_) return;
    wanted_ = true;
    UpdateVisibility(*core);
}

void BannerView::Hide() {
    if (destroyed_) return;
    wanted_ = false;
    visible_ = false;
}

void BannerView::SetAnchor(BannerAnchor anchor) {
    if (!destroyed_) anchor_ = anchor;
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    creative_.reset();
    // Handlers may hold a shared pointer to this banner; clearing them breaks that cycle.
    Loaded.Clear();
    LoadFailed.Clear();
    Opened.Clear();
    Closed.Clear();
    Paid.Clear();
}

void BannerView::Click() {
    const auto core = core_.lock();
    if (!core || core->Stopped() || !visible_) return;
    core->Deliver(0, [self = shared_from_this()] {
        if (!self->destroyed_) self->Opened.Emit();
    });
    // A separate report with its own check, because an Opened handler may destroy the banner
    // before this one runs.
    core->Deliver(0, [self = shared_from_this()] {
        if (!self->destroyed_) self->Closed.Emit();
    });
}

BannerState BannerView::State() const {
    return BannerState{unit_, size_, anchor_, creative_.has_value(), visible_, creative_};
}

void BannerView::UpdateVisibility(detail::FirstCore& core) {
    const bool nowVisible = creative_.has_value() && wanted_ && !destroyed_;
    const bool appeared = nowVisible && !visible_;
    visible_ = nowVisible;
    if (!appeared) return;
    core.Record(AdFormat::Banner, unit_, creative_->id);
    // Hide followed by Show records another showing but pays nothing more, since paid_ is reset
    // only when a new creative arrives.
    if (paid_) return;
    paid_ = true;
    core.Deliver(0, [self = shared_from_this(), value = core.PaidValue(AdFormat::Banner)] {
        if (!self->destroyed_) self->Paid.Emit(value);
    });
}

}  // namespace hw
