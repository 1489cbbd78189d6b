#pragma once
// The keys and gamepad buttons that work the menus: arrows or the d-pad move the focus, Enter
// or A presses, Escape, B or the pad's back button is the back button. While a truck is being
// driven (and the game is not paused) the arrows, Enter and A belong to the truck; the back
// press (Escape, the pad's back or start) still reaches a pause or close control: in play it
// pauses, and on the pause panel it resumes.
#include <optional>
#include <string_view>

#include "platform/render/InputEvent.h"

namespace hw {

class World;

enum class NavAction { Up, Down, Left, Right, Submit, Cancel };

std::optional<NavAction> NavActionForKey(std::string_view key);        // scancode names ("Return")
// SDL names ("dpup", "a"); `inPlay` (a truck in the scene): the start button is a back press
// too, which pauses and resumes the game.
std::optional<NavAction> NavActionForPadButton(std::string_view name, bool inPlay);
// Performs the action on the world's UiNavigation at once.
void ApplyNavAction(World& world, NavAction action);

// Hands a key or pad button press to a settings control waiting for one (KeyCapture); true when
// it was taken there and goes no further.
bool OfferToCapture(const InputEvent& e, World& world);

class MenuKeys {
public:
    // Reads a key or pad button; true when it went to the menus (queued for the input phase).
    // Pointer events hide the focus ring and are never used up here.
    bool Handle(const InputEvent& e, World& world);
};

}  // namespace hw
