/*
 * Connects a button's click to a rewarded video and hands the payout event to the ads controller
 * before the video is shown, so the event is in place by the time the video pays out.
 */
#include "ads/WatchVideo.h"

#include "ads/AdsController.h"
#include "platform/core/GameObject.h"

namespace hw {

void WatchVideo::Describe(TypeBuilder<WatchVideo>& t) {
    t.Field("WatchVideoButton", &WatchVideo::WatchVideoButton);
    t.Field("RewadFunction", &WatchVideo::RewadFunction);
}

void WatchVideo::OnStart() {
    if (!WatchVideoButton) WatchVideoButton = gameObject().GetComponent<Button>();
    // The listener keeps a Ref and tests Get() on each click, so a null result makes the click do
    // nothing.
    WatchVideoButton->onClick.AddListener([self = Ref<WatchVideo>(this)] {
        if (WatchVideo* w = self.Get()) w->ShowWatchVideo();
    });
}

// With no video on either network the click does nothing and says nothing.
void WatchVideo::ShowWatchVideo() {
    AdsController* ads = AdsController::Instance();
    if (!ads) return;
    if (ads->IsRewaredVideo()) {
        ads->OnUserEarnedRewardEvent = RewadFunction;
        ads->ShowRewaredVideo();
    } else if (ads->CorvoRewardedHandler) {
        ads->rewardFunction = RewadFunction;
        ads->ShowRewardedAd();
        ads->LoadRewardedAd();
    }
}

}  // namespace hw
