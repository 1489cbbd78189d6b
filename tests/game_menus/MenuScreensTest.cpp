// The menu's panel stack on a small fixture menu (so every rule can be reached), and the real
// main menu's start: music, offer, default panel, caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MenuRig.h"
#include "audio/SoundManager.h"
#include "menus/MenuScreensController.h"
#include "menus/StoreManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace hw::menutest {
namespace {

// A sound manager (for the clicks) and panels: Main (MainMenu), Mode (ModeSelction), Levels (LevelSelection), Exit (Exit) and two
// garages, GarageA and GarageB, of one kind.
const char* kFixture = R"({ "objects": [
  { "name": "SoundManager", "components": [ { "type": "SoundManager", "fields": {
      "masterMixer": "Master", "audio_SourceBG": { "ref": "SoundManager/Music" },
      "audio_SourceSFX": { "ref": "SoundManager/Effects" }, "sound_MainMenuClip": "Open Road",
      "sound_ButtonClip": "click" } } ],
    "children": [
      { "name": "Music", "components": [ { "type": "AudioSource", "fields": { "group": "BG", "loop": true } } ] },
      { "name": "Effects", "components": [ { "type": "AudioSource", "fields": { "group": "SFX" } } ] } ] },
  { "name": "Caption", "components": [ { "type": "Text", "fields": { "text": "-" } } ] },
  { "name": "Offers", "active": false, "components": [] },
  { "name": "Main", "active": false, "components": [ { "type": "MenuScreen", "fields": { "_ScreenType": "MainMenu" } } ] },
  { "name": "Mode", "active": false, "components": [ { "type": "MenuScreen", "fields": { "_ScreenType": "ModeSelction" } } ] },
  { "name": "Levels", "active": false, "components": [ { "type": "MenuScreen", "fields": { "_ScreenType": "LevelSelection" } } ] },
  { "name": "Exit", "active": false, "components": [ { "type": "MenuScreen", "fields": { "_ScreenType": "Exit" } } ] },
  { "name": "GarageA", "active": false, "components": [ { "type": "MenuScreen", "fields": { "_ScreenType": "Garage" } } ] },
  { "name": "GarageB", "active": false, "components": [ { "type": "MenuScreen", "fields": { "_ScreenType": "Garage" } } ] },
  { "name": "Menu", "components": [ { "type": "MenuScreensController", "fields": {
      "_Screens": [ { "ref": "Main" }, { "ref": "Mode" }, { "ref": "Levels" }, { "ref": "Exit" },
                    { "ref": "GarageA" }, { "ref": "GarageB" } ],
      "defaultScreen": { "ref": "Main" }, "_OfferPannels": { "ref": "Offers" },
      "backbuttonText": { "ref": "Caption" } } } ] }
] })";

// Must name every panel of the fixture, as a panel missing here would never be reported as shown.
// Its order is also the order the cases use in `shown`.
const std::vector<std::string> kPanels = {"Main", "Mode", "Levels", "Exit", "GarageA", "GarageB"};

struct StackCase {
    const char* name;
    // An open or back step goes the way of a button and is expected to click; "type N" calls the
    // controller directly with a screen number and does not. "clear" empties the stack without
    // touching what is on screen.
    std::vector<std::string> steps;  // "open X" (a panel button), "type N" (no click), "back", "clear"
    std::vector<std::string> shown;
    std::vector<std::string> stack;  // bottom first
    const char* current;
    const char* caption;
    int clicks;  // clicks of the steps (the start's own click not counted)
};
// Test output names the case, not its bytes.
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class StackTest : public ::testing::TestWithParam<StackCase> {};

// Plays the steps one frame apart, then compares four things that can drift from each other: the
// panels on screen, the stack, the current panel and the caption. After going home from a deeper
// panel, for example, Main is on screen while Levels is still current.
TEST_P(StackTest, BackWalksThePanelsPassedThrough) {
    const StackCase& c = GetParam();
    MenuRig rig(true);
    rig.WriteScene("Menu", kFixture);
    ASSERT_TRUE(rig.Load("Menu"));
    auto& menu = rig.Get<MenuScreensController>("Menu");
    // Taken after the load, because opening the default panel clicks by itself.
    const int clicksAtStart = rig.Clicks();
    for (const std::string& step : c.steps) {
        if (step == "back") {
            menu.CloseScreen();
        } else if (step == "clear") {
            menu.ScreenStack.clear();
        } else if (step.rfind("open ", 0) == 0) {
            rig.Get<MenuScreen>(step.substr(5)).Open();
        } else if (step.rfind("type ", 0) == 0) {
            // Number 4 is the garage kind, which two fixture panels share, so this one call has to
            // show and push both.
            menu.OpenScreens(static_cast<ScreenType>(std::stoi(step.substr(5))));
        }
        rig.Frame();
    }
    std::vector<std::string> shown, stack;
    for (const std::string& p : kPanels)
        if (rig.Active(p)) shown.push_back(p);
    // A reference whose object is gone prints as "(dead)", so the case fails with a readable list
    // instead of dereferencing it.
    for (const Ref<MenuScreen>& s : menu.ScreenStack) stack.push_back(s ? s->gameObject().name : "(dead)");
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(stack, c.stack);
    ASSERT_TRUE(menu.currentScreen);
    EXPECT_EQ(menu.currentScreen->gameObject().name, c.current);
    EXPECT_EQ(rig.Get<Text>("Caption").text, c.caption);
    EXPECT_EQ(rig.Clicks() - clicksAtStart, c.clicks);
}

// Back from Main, when it is alone on the stack, puts Exit in its place, and back from Exit puts
// Main there again, so the stack stays one deep. The caption says "Exit" whenever Main is on
// screen, even with deeper panels still stacked, and "Back" otherwise. Opens and backs cost one
// click each, except a back on an empty stack.
INSTANTIATE_TEST_SUITE_P(Menu, StackTest, ::testing::Values(
    StackCase{"Start", {}, {"Main"}, {"Main"}, "Main", "Exit", 0},
    StackCase{"OpenMode", {"open Mode"}, {"Mode"}, {"Main", "Mode"}, "Mode", "Back", 1},
    StackCase{"BackToMain", {"open Mode", "back"}, {"Main"}, {"Main"}, "Main", "Exit", 2},
    StackCase{"BackFromMainAsksToExit", {"open Mode", "back", "back"}, {"Exit"}, {"Exit"}, "Exit", "Back", 3},
    StackCase{"BackFromExitReturns", {"open Mode", "back", "back", "back"}, {"Main"}, {"Main"}, "Main", "Exit", 4},
    // Home from a deeper panel: shown, not pushed again, and the deeper panel stays current.
    StackCase{"HomeKeepsTheStack", {"open Mode", "open Levels", "open Main"}, {"Main"}, {"Main", "Mode", "Levels"},
              "Levels", "Exit", 3},
    StackCase{"BackAfterHomePopsTwo", {"open Mode", "open Levels", "open Main", "back"}, {"Mode"}, {"Main", "Mode"},
              "Mode", "Back", 4},
    StackCase{"TwoPanelsOfOneKind", {"type 4"}, {"GarageA", "GarageB"}, {"Main", "GarageA", "GarageB"}, "GarageB",
              "Back", 0},
    StackCase{"EmptyStackOpensExitWithoutAClick", {"clear", "back"}, {"Exit"}, {"Exit"}, "Exit", "Back", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuScreens, AScreenNumberOutsideTheKindsOpensNothing) {
    MenuRig rig(true);
    rig.WriteScene("Menu", kFixture);
    ASSERT_TRUE(rig.Load("Menu"));
    // Looks the method up by name and passes an EventArg, so a bare number reaches OpenScreens
    // without the caller first making it a ScreenType.
    const MethodInfo* open = TypeRegistry::FindMethod(rig.Get<MenuScreensController>("Menu"), "OpenScreens");
    ASSERT_NE(open, nullptr);
    // Each number must be ignored, leaving Main on screen and alone on the stack.
    for (int bad : {-1, 14, 1000}) open->call(rig.Get<MenuScreensController>("Menu"), EventArg{bad});
    EXPECT_TRUE(rig.Active("Main"));
    EXPECT_EQ(rig.Get<MenuScreensController>("Menu").ScreenStack.size(), 1u);
    // The same route with a valid number, 8 for Exit, shows that the refusals above came from the
    // numbers and not from a call that does nothing.
    open->call(rig.Get<MenuScreensController>("Menu"), EventArg{8});
    EXPECT_TRUE(rig.Active("Exit"));
}

TEST(MainMenuScene, StartsWithMusicAnOfferAndOnlyTheMainPanel) {
    MenuRig rig;
    // Set after the rig's constructor, which itself sets the scale to 1, and before the load, so
    // that the check below proves the menu's start restores it.
    Time::SetTimeScale(0.0f);  // as a paused play scene leaves it
    ASSERT_TRUE(rig.Load("MainMenu"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    const auto starts = rig.recording().EventsOf(AudioEvent::Kind::Start);
    // The loop flag is checked along with the clip, since music started without it would play once
    // and fall silent.
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [](const AudioEvent& e) { return e.clip == "Open Road" && e.loop; }))
        << "the menu music starts";
    EXPECT_GE(rig.Clicks(), 1) << "opening the default panel clicks";
    auto& menu = rig.Get<MenuScreensController>("Menu");
    ASSERT_EQ(menu.ScreenStack.size(), 1u);
    EXPECT_EQ(menu.ScreenStack[0]->GetScreenName(), ScreenType::MainMenu);
    EXPECT_EQ(rig.Get<Text>("Canvas/TopBar/Back/Label").text, "Exit");
    // Goes through every screen the controller knows, so a panel left active in the scene file is
    // caught and named.
    for (const Ref<MenuScreen>& s : menu.Screens())
        EXPECT_EQ(s->gameObject().activeInHierarchy(), s->GetScreenName() == ScreenType::MainMenu) << s->gameObject().name;
    EXPECT_TRUE(rig.Active("Canvas/Offers"));
    const auto& offers = rig.Get<OfferPannels>("Canvas/Offers");
    int shown = 0;
    // Counts offers that are really visible: activeInHierarchy also needs the parent to be on,
    // unlike activeSelf.
    for (const Ref<GameObject>& o : offers._offerPannel) shown += o->activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_GE(offers._offerPannel.size(), 3u);
}

}  // namespace
}  // namespace hw::menutest
