/*
 * Takes a single-use ad through its phases and turns each step into an event sent through the
 * core's Deliver. The closures hold the ad by shared_ptr and look at the phase again when they
 * run, because Destroy may have been called in between. The core's presenting flag is shared by
 * all full-screen ads of the network: StartShow claims it, and Finish or an early exit must give
 * it back.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/ads/FirstCore.h"
#include "platform/ads/FirstLoad.h"
#include "platform/core/Log.h"

namespace hw {

FullScreenAd::FullScreenAd(std::weak_ptr<detail::FirstCore> core, std::string unit, AdFormat format)
    : core_(std::move(core)), unit_(std::move(unit)), format_(format) {}

void FullScreenAd::Load(const AdRequest&) {
    const auto core = core_.lock();
    if (!core || core->Stopped() || phase_ == Phase::Destroyed) return;
    if (phase_ != Phase::New) {
        // The phase is left alone, so a repeated Load during Loading does not disturb the first
        // request, whose report still arrives.
        core->Deliver(0, [self = shared_from_this()] {
            if (self->phase_ == Phase::Destroyed) return;
            self->LoadFailed.Emit(AdError{AdErrorCode::AlreadyUsed, "This ad has already been loaded; create a new one to load again."});
        });
        return;
    }
    detail::FirstLoadAnswer answer = detail::AnswerLoad(*core, unit_);
    // Changed before the report is queued, so a second Load made while waiting already counts as a
    // reuse.
    phase_ = Phase::Loading;
    core->Deliver(answer.delaySeconds, [self = shared_from_this(), answer = std::move(answer)] {
        if (self->phase_ != Phase::Loading) return;  // destroyed meanwhile
        if (!answer.creative) {
            self->phase_ = Phase::Done;
            self->LoadFailed.Emit(answer.error);
            return;
        }
        // The creative and the phase are in place before Loaded fires, so a handler may call Show
        // straight away.
        self->creative_ = answer.creative;
        self->phase_ = Phase::Ready;
        self->Loaded.Emit();
    });
}

void FullScreenAd::Destroy() {
    if (phase_ == Phase::Destroyed) return;
    // A showing ad stays in front of the viewer; the network forgets it when the viewer is done.
    phase_ = Phase::Destroyed;
    ReleaseHandlers();
}

void FullScreenAd::StartShow(std::function<void(const AdReward&)> onEarned) {
    const auto core = core_.lock();
    if (!core || core->Stopped() || phase_ == Phase::Destroyed) return;
    if (phase_ != Phase::Ready) {
        // Done is reached both by a failed load and by a finished or failed show. Only a
        // successful load sets creative_, so Done without a creative means the ad was never
        // loaded.
        const bool used = phase_ == Phase::Showing || (phase_ == Phase::Done && creative_);
        FailShow(*core, AdError{AdErrorCode::NotReady, used ? "This ad has already been shown." : "The ad is not loaded."});
        return;
    }
    // Tested before a show fault is taken and without touching the phase: the refused ad stays
    // Ready and can be shown later.
    if (core->presenting) {
        FailShow(*core, AdError{AdErrorCode::AnotherAdShowing, "Another full-screen ad of this network is on screen."});
        return;
    }
    // An injected fault uses the ad up, but presenting is not claimed yet, so there is nothing to
    // release.
    if (auto fault = core->supply.TakeShowFault(unit_)) {
        phase_ = Phase::Done;
        FailShow(*core, AdError{AdErrorCode::Internal, std::move(fault->message)});
        return;
    }
    phase_ = Phase::Showing;
    // Claimed now rather than when Opened is delivered; otherwise two ads shown before the next
    // drain would both get through.
    core->presenting = true;
    core->Deliver(0, [self = shared_from_this(), onEarned = std::move(onEarned)] {
        const auto core = self->core_.lock();
        if (!core) return;
        // Destroyed between StartShow and this report. Without the release, no other full-screen
        // ad of this network could be shown again.
        if (self->phase_ == Phase::Destroyed) {
            core->presenting = false;
            return;
        }
        self->Opened.Emit();
        self->Present(core, onEarned);
    });
}

void FullScreenAd::Present(const std::shared_ptr<detail::FirstCore>& core, std::function<void(const AdReward&)> onEarned) {
    if (phase_ == Phase::Destroyed || core->Stopped()) {  // destroyed by an Opened handler
        core->presenting = false;
        return;
    }
    core->Record(format_, unit_, creative_->id);
    core->Deliver(0, [self = shared_from_this(), value = core->PaidValue(format_)] {
        if (self->phase_ != Phase::Destroyed) self->Paid.Emit(value);
    });

    const AdNetworkProfile& profile = core->supply.Profile();
    AdPresentation ad;
    ad.format = format_;
    ad.network = AdNetworkId::First;
    ad.unit = unit_;
    ad.creative = *creative_;
    ad.skippable = false;
    ad.countdownSeconds = format_ == AdFormat::Rewarded ? profile.rewardedSeconds : profile.interstitialSeconds;
    if (format_ == AdFormat::Rewarded) ad.reward = AdReward{profile.rewardAmount, profile.rewardCurrency};

    // Shared, because copies of the std::function must all see the same flag.
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<detail::FirstCore> weak = core;
    core->viewer.Present(ad, [weak, self = shared_from_this(), onEarned = std::move(onEarned), answered](AdOutcome outcome) {
        if (*answered) {
            Log::Warning("first ad network: the viewer answered one presentation twice; the second answer is ignored");
            return;
        }
        *answered = true;
        const auto core = weak.lock();
        if (!core) return;
        core->Deliver(0, [self, onEarned, outcome] { self->Finish(outcome, onEarned); });
    });
}

void FullScreenAd::Finish(AdOutcome outcome, const std::function<void(const AdReward&)>& onEarned) {
    const auto core = core_.lock();
    if (!core) return;
    // Released before the phase check and before any handler runs, so a destroyed ad frees the
    // screen and a Closed handler can show the next ad.
    core->presenting = false;
    if (phase_ == Phase::Destroyed) return;
    phase_ = Phase::Done;
    if (outcome == AdOutcome::Failed) {
        ShowFailed.Emit(AdError{AdErrorCode::ViewerFailed, "The ad could not be presented."});
        return;
    }
    if (outcome == AdOutcome::WatchedToEnd && format_ == AdFormat::Rewarded && onEarned) {
        const AdNetworkProfile& profile = core->supply.Profile();
        onEarned(AdReward{profile.rewardAmount, profile.rewardCurrency});
    }
    // onEarned may have called Destroy.
    if (phase_ == Phase::Destroyed) return;
    Closed.Emit();
}

void FullScreenAd::FailShow(detail::FirstCore& core, AdError error) {
    core.Deliver(0, [self = shared_from_this(), error = std::move(error)] {
        if (self->phase_ != Phase::Destroyed) self->ShowFailed.Emit(error);
    });
}

void FullScreenAd::ReleaseHandlers() {
    Loaded.Clear();
    LoadFailed.Clear();
    Opened.Clear();
    Closed.Clear();
    ShowFailed.Clear();
    Paid.Clear();
}

}  // namespace hw
