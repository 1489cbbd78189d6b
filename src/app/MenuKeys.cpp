/*
 * Translates key and pad presses into NavActions and carries them out on the world's UiNavigation.
 * MenuKeys::Handle maps an event by its device, drops what key repeat or a moving truck rules out,
 * then queues ApplyNavAction on the world instead of running it while events are read.
 * OfferToCapture is a separate entry that Handle does not call, so a press has to be offered there
 * before it comes here.
 */
#include "app/MenuKeys.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/KeyCapture.h"
#include "platform/ui/UiNavigation.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

std::optional<NavAction> NavActionForKey(std::string_view key) {
    if (key == "Up") return NavAction::Up;
    if (key == "Down") return NavAction::Down;
    if (key == "Left") return NavAction::Left;
    if (key == "Right") return NavAction::Right;
    if (key == "Return" || key == "Keypad Enter") return NavAction::Submit;
    if (key == "Escape" || key == "AC Back") return NavAction::Cancel;
    return std::nullopt;
}

std::optional<NavAction> NavActionForPadButton(std::string_view name, bool inPlay) {
    // With no truck in the scene "start" matches none of the names below either, so it ends as
    // nullopt and Handle leaves the event unused.
    if (name == "start" && inPlay) return NavAction::Cancel;
    if (name == "dpup") return NavAction::Up;
    if (name == "dpdown") return NavAction::Down;
    if (name == "dpleft") return NavAction::Left;
    if (name == "dpright") return NavAction::Right;
    if (name == "a") return NavAction::Submit;
    if (name == "b" || name == "back") return NavAction::Cancel;
    return std::nullopt;
}

void ApplyNavAction(World& world, NavAction action) {
    UiNavigation& nav = UiNavigation::Of(world);
    switch (action) {
        case NavAction::Up: nav.Move(UiNavigation::Direction::Up); break;
        case NavAction::Down: nav.Move(UiNavigation::Direction::Down); break;
        case NavAction::Left: nav.Move(UiNavigation::Direction::Left); break;
        case NavAction::Right: nav.Move(UiNavigation::Direction::Right); break;
        case NavAction::Submit:
            // The action runs from the world's queue, after Handle has already returned true, so a
            // failed press can be logged but not reported to the sender.
            if (UiResult r = nav.Submit(); !r) Log::Info("menu: " + r.error);
            break;
        case NavAction::Cancel: nav.Cancel(); break;
    }
}

bool OfferToCapture(const InputEvent& e, World& world) {
    KeyCapture* capture = world.ServiceIfAny<KeyCapture>();
    // Repeats are refused so that a key already held when the control was armed does not get bound
    // by its own repeats.
    if (!capture || !capture->armed() || e.repeat) return false;
    if (e.type == InputEventType::KeyDown) return capture->Offer(KeyCapture::Device::Keyboard, e.name);
    if (e.type == InputEventType::GamepadButtonDown) return capture->Offer(KeyCapture::Device::Gamepad, e.name);
    return false;
}

bool MenuKeys::Handle(const InputEvent& e, World& world) {
    std::optional<NavAction> action;
    switch (e.type) {
        case InputEventType::KeyDown: action = NavActionForKey(e.name); break;
        case InputEventType::GamepadButtonDown:
            action = NavActionForPadButton(e.name, PlayerVehicle::Active() != nullptr);
            break;
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
            UiNavigation::Of(world).PointerUsed();
            return false;
        default: return false;
    }
    if (!action) return false;
    // A held arrow steps on; a held Enter or Escape presses once.
    if (e.repeat && (*action == NavAction::Submit || *action == NavAction::Cancel)) return false;
    // A time scale of 0 makes this false even with a truck in the scene, which gives the arrows
    // and Enter back to the menus while paused.
    const bool driving = PlayerVehicle::Active() != nullptr && Time::timeScale() > 0.0f;
    if (driving && *action != NavAction::Cancel) return false;
    // The action is copied into the closure because the local is gone when the queue runs; the
    // world is held by reference and must still exist then.
    world.QueueInput([&world, a = *action] { ApplyNavAction(world, a); });
    return true;
}

}  // namespace hw
