/*
 * Sends the share text out through an Android intent, and runs the rotating promotion banner along
 * with its data record. On being enabled the banner draws one promotion and, if randFlag is set,
 * starts a routine that draws again after each wait. The index of the last draw stays in rand,
 * which ties a press on the banner to the promotion on show.
 */
#include "menus/SocialMedia_Sharing.h"

#include "menus/BannerRandom.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

void SocialMedia_Sharing::Describe(TypeBuilder<SocialMedia_Sharing>& t) {
    t.Field("AppstoreLink", &SocialMedia_Sharing::AppstoreLink);
    t.Field("_name", &SocialMedia_Sharing::_name);
    t.Method("ShareOnAllAppsInstalled", &SocialMedia_Sharing::ShareOnAllAppsInstalled);
}

void SocialMedia_Sharing::ShareOnAllAppsInstalled() {
    JavaClass intentClass("android.content.Intent");
    JavaIntent intent;
    // The action and extra names are read from the Intent class's static fields, so their Java
    // values are not copied into this code.
    intent.SetAction(intentClass.GetStaticStringField("ACTION_SEND"));
    intent.SetType("text/plain");
    intent.PutExtra(intentClass.GetStaticStringField("EXTRA_SUBJECT"), _name);
    intent.PutExtra(intentClass.GetStaticStringField("EXTRA_TEXT"), AppstoreLink);
    Services::Current().currentActivity.StartActivity(intent);
}

void AdData::Describe(TypeBuilder<AdData>& t) {
    t.Field("NativeAD", &AdData::NativeAD);
    t.Field("ADPackageName", &AdData::ADPackageName);
    t.Field("ADTitle", &AdData::ADTitle);
}

void BannerRandom::Describe(TypeBuilder<BannerRandom>& t) {
    t.Field("Ads", &BannerRandom::Ads);
    t.Field("randFlag", &BannerRandom::randFlag);
    t.Field("caption", &BannerRandom::caption);
    t.Method("RateLinks", &BannerRandom::RateLinks);
}

void BannerRandom::Draw() {
    if (Ads.empty()) return;
    // Nothing compares the new index with the last one, so the same promotion can come up twice
    // running.
    rand = Random::Range(0, static_cast<int>(Ads.size()));
    const AdData& ad = Ads[static_cast<std::size_t>(rand)];
    // Picture and caption are optional and independent: a banner without one of them still updates
    // the other.
    if (Image* image = gameObject().GetComponent<Image>()) image->sprite = ad.NativeAD;
    if (Text* title = caption.Get()) title->SetText(ad.ADTitle);
}

void BannerRandom::OnEnable() {
    if (Ads.empty()) {
        Log::Warning("banner: no promotions to show");
        return;
    }
    Draw();
    if (randFlag) StartRoutine(ChangeBanner());
}

TimedRoutine BannerRandom::ChangeBanner() {
    // One routine that loops, rather than one that starts the next: the same pictures, without
    // a chain of finished routines.
    while (true) {
        // Waits first, because OnEnable has already drawn the opening picture. The loop has no
        // exit of its own.
        co_await WaitRealSeconds{kChangeRealSeconds};
        Draw();
    }
}

void BannerRandom::RateLinks() {
    // An empty list fails this test for any index, so a press then opens nothing.
    if (rand < 0 || static_cast<std::size_t>(rand) >= Ads.size()) return;
    Services::Current().urls.Open(std::string(kStorePage) + Ads[static_cast<std::size_t>(rand)].ADPackageName);
}

}  // namespace hw
