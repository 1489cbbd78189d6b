/*
 * Starts the menu rig on the real assets or, for fixtures, on an empty asset path, and adds the
 * settings and click helpers to it.
 */
#include "MenuRig.h"

#include "app/Session.h"
#include "menus/MenuScreen.h"
#include "platform/core/Random.h"

namespace hw::menutest {

MenuRig::MenuRig(bool fixtures)
    : GameRig({.folder = "haulway-menus",
               .frameSeconds = kDt,
               .assets = fixtures ? std::filesystem::path() : SceneLibrary::DefaultAssetDir()}) {
    RegisterAllTypes();  // the play scene too: free mode and the levels load it
    Random::Seed(1);
}

void MenuRig::OpenSettingsPage(const std::string& page) {
    Get<MenuScreen>("Canvas/Settings").Open();
    // The pages are switched only after this frame, so the sound page is already up when it is
    // turned off.
    Frame();
    Find("Canvas/Settings/Panel/Sound").SetActive(false);
    Find("Canvas/Settings/Panel/" + page).SetActive(true);
}

int MenuRig::Clicks() const {
    int n = 0;
    for (const AudioEvent& e : audio->recording()->EventsOf(AudioEvent::Kind::Start))
        if (e.clip == "click") ++n;
    return n;
}

}  // namespace hw::menutest
