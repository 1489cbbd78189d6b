/*
 * Switches the main menu's panels and keeps the trail that the back button follows. Requests by
 * panel or by number end in OpenScreens(ScreenType), which shows one kind, hides the rest and
 * pushes newly shown panels on ScreenStack. CloseScreen pops that stack and opens the panel
 * beneath through the same path. The overload taking a panel plays the click and the one taking a
 * kind does not, so callers choose by sound as well as by argument.
 */
#include "menus/MenuScreensController.h"

#include <algorithm>

#include "ads/AdsController.h"
#include "audio/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"

namespace hw {

void PlayMenuClick() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->ButtonSound();
}

void MenuScreen::Describe(TypeBuilder<MenuScreen>& t) {
    t.Field("_ScreenType", &MenuScreen::_ScreenType);
    t.Method("Open", &MenuScreen::Open);
}

void MenuScreen::Open() {
    if (MenuScreensController* menu = MenuScreensController::Instance.Get()) menu->OpenScreens(Ref<MenuScreen>(this));
}

void MenuScreensController::Describe(TypeBuilder<MenuScreensController>& t) {
    t.Field("_Screens", &MenuScreensController::_Screens);
    t.Field("defaultScreen", &MenuScreensController::defaultScreen);
    t.Field("_OfferPannels", &MenuScreensController::_OfferPannels);
    t.Field("LoadingScreen", &MenuScreensController::LoadingScreen);
    t.Field("backbuttonText", &MenuScreensController::backbuttonText);
    t.Method("CloseScreen", &MenuScreensController::CloseScreen);
    // The scene's name OpenScreens leads to the method taking a number, which checks the range
    // before the cast to ScreenType.
    t.Method("OpenScreens", &MenuScreensController::OpenScreensOfType);
}

void MenuScreensController::OnCreate() {
    Instance = this;
    Time::SetTimeScale(1.0f);
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->StartMainMenuSound();
    if (AdsController* ads = AdsController::Instance()) ads->ChangeBannerPosition(BannerAnchor::TopLeft);
}

void MenuScreensController::OnEnable() {
    // One special offer per start of the game, not one at every return to the menu.
    if (!Selections::offerShown)
        if (GameObject* offers = _OfferPannels.Get()) {
            offers->SetActive(true);
            Selections::offerShown = true;
        }
    OpenScreens(defaultScreen);
}

bool MenuScreensController::InStack(const MenuScreen* screen) const {
    // A stale entry yields null and so cannot match a live panel.
    return std::any_of(ScreenStack.begin(), ScreenStack.end(), [screen](const Ref<MenuScreen>& r) { return r.Get() == screen; });
}

void MenuScreensController::OpenScreens(const Ref<MenuScreen>& ScreenToOpen) {
    PlayMenuClick();
    if (const MenuScreen* screen = ScreenToOpen.Get()) OpenScreens(screen->GetScreenName());
}

void MenuScreensController::OpenScreensOfType(int s) {
    // Kinds run from 0 to 13, so -1 and 14 are refused. A kind added after PlayerSelection needs
    // this bound moved.
    if (s < 0 || s > static_cast<int>(ScreenType::PlayerSelection)) {
        Log::Warning("menu: no screen type " + std::to_string(s) + "; nothing opened");
        return;
    }
    OpenScreens(static_cast<ScreenType>(s));
}

void MenuScreensController::OpenScreens(ScreenType s) {
    if (Text* caption = backbuttonText.Get()) caption->SetText(s == ScreenType::MainMenu ? kExitCaption : kBackCaption);
    // Copied first: showing a panel runs its creation code, which may reach back in here.
    const std::vector<Ref<MenuScreen>> screens = _Screens;
    for (const Ref<MenuScreen>& ref : screens) {
        MenuScreen* screen = ref.Get();
        if (!screen) continue;
        const bool show = screen->GetScreenName() == s;
        screen->gameObject().SetActive(show);
        // Asked after SetActive, because creation code that calls back in here may already have
        // pushed this panel.
        if (show && !InStack(screen)) {
            ScreenStack.push_back(ref);
            currentScreen = ref;
        }
    }
}

// From MainMenu, Garage, back pops both and reopens MainMenu, leaving it alone on the stack. Back
// again empties the stack and opens Exit; back from there finds Exit as currentScreen and opens
// the default panel.
void MenuScreensController::CloseScreen() {
    if (ScreenStack.empty()) {
        OpenScreens(ScreenType::Exit);
        return;
    }
    const Ref<MenuScreen> leaving = ScreenStack.back();
    ScreenStack.pop_back();
    if (const MenuScreen* left = leaving.Get()) Log::Info(std::string(EnumToName(left->GetScreenName())));
    if (!ScreenStack.empty()) {
        const Ref<MenuScreen> previous = ScreenStack.back();
        // The panel beneath is popped as well, so that OpenScreens pushes it afresh and makes it
        // currentScreen; left on the stack, it would be shown but currentScreen would still name
        // the panel just closed.
        ScreenStack.pop_back();
        if (previous) OpenScreens(previous);
    }
    if (ScreenStack.empty()) {
        const MenuScreen* current = currentScreen.Get();
        if (current && current->GetScreenName() == ScreenType::Exit) {
            OpenScreens(defaultScreen);
        } else {
            // Needed here because opening by kind is silent; the branch above gets its click from
            // the overload taking a panel.
            PlayMenuClick();
            OpenScreens(ScreenType::Exit);
        }
    }
}

}  // namespace hw
