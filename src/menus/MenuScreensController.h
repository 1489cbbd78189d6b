#pragma once
// The main menu's panels on a stack: one kind of panel is shown at a time, the panels passed
// through are kept in order, and one back button walks back through them; from the main menu
// back leads to the exit question, and back from there to the main menu again.
//
// When created it becomes Instance, sets the time scale to 1, starts the menu music and moves
// the banner to the top-left corner; each time it is enabled it switches the offer holder on and
// opens the default panel.
#include <string>
#include <vector>

#include "menus/MenuScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "state/SceneHandles.h"

namespace hw {

class Text;

class MenuScreensController final : public Behaviour {
public:
    // The controller of the loaded menu scene (stale, testing false, once that scene is gone).
    static inline Ref<MenuScreensController>& Instance = SceneHandles::menuScreens;

private:
    std::vector<Ref<MenuScreen>> _Screens;  // every panel it switches, in scene order

public:
    // Panels passed through; back() is the top, the panel on show. Each panel at most once.
    std::vector<Ref<MenuScreen>> ScreenStack;
    Ref<MenuScreen> currentScreen;  // the panel most recently pushed
    Ref<MenuScreen> defaultScreen;  // shown when the menu opens (the main menu)
    Ref<GameObject> _OfferPannels;  // holder of the offer panels
    Ref<GameObject> LoadingScreen;  // overlay shown while the play scene is on its way
    Ref<Text> backbuttonText;       // the back button's caption: "Exit" or "Back"

    static constexpr const char* kExitCaption = "Exit";
    static constexpr const char* kBackCaption = "Back";

    void OnCreate() override;
    void OnEnable() override;

    // A panel's button: the click, then the panels of its kind. Nothing for a dead panel.
    void OpenScreens(const Ref<MenuScreen>& ScreenToOpen);
    // Shows the panels of kind `s` and hides the others, without a click; each shown panel not
    // yet on the stack is pushed and becomes currentScreen.
    void OpenScreens(ScreenType s);
    // The back button.
    void CloseScreen();

    const std::vector<Ref<MenuScreen>>& Screens() const { return _Screens; }

    static void Describe(TypeBuilder<MenuScreensController>& t);

private:
    void OpenScreensOfType(int s);  // the scene's form of OpenScreens(ScreenType)
    bool InStack(const MenuScreen* screen) const;
};

// The click of a menu control, when a sound manager exists.
void PlayMenuClick();

}  // namespace hw
