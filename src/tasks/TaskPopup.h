#pragma once
// What the checkpoint, parking and delivery tasks share: the offer in the play screen's task
// popup, the completion notice, the reward, and the player's truck as the tasks reach it.
//
// Every helper tests the play-scene controller and the sound manager and skips what it cannot
// reach, so a fixture scene may leave them out.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/TypeRegistry.h"

namespace hw {

class GameController;
class GameObject;
class PlayerVehicle;
class TriggerManager;

namespace task {

// "+250 Coins".
std::string RewardLine(std::int32_t reward);

// The popup offers a task: shown, with icon, title, its brief and reward line, the start button
// shown and `onStart` added to its click listeners (added, not replacing what is there).
void ShowOffer(const SpriteRef& icon, const std::string& title, const std::string& brief, std::int32_t reward,
               std::function<void()> onStart);
// Hides the popup and removes every listener the code added to the start button.
void WithdrawOffer();
// The popup turns into the "Task Complete" notice: shown, icon, reward line, no brief, start
// button hidden.
void ShowCompletionNotice(const SpriteRef& icon, std::int32_t reward);
void HidePopup();
void RemoveStartListeners();
// Shows or hides an object of the controller, when the controller and the object exist.
void Show(GameObject* object, bool active);

// Adds the reward to the stored "Coins" (one read-modify-write).
void PayReward(std::int32_t reward);

void ButtonSound();
void PlayTaskCompleteClip();

// The live play-scene controller, or null.
GameController* Controller();
// The player's truck: the controller's spawned truck, else the active player vehicle's object.
GameObject* PlayerTruckObject();
PlayerVehicle* PlayerTruck();
TriggerManager* PlayerTriggers();

// The brake input a task gives the truck at its start: far beyond the pedal's 1, it locks the
// wheels for a physics step (see PlayerVehicle::SetBrakeInput).
inline constexpr float kTaskStartBrake = 50000.0f;
// Brakes the player's truck as a task starts and keeps it braked until the player drives on
// (TruckBrakeHold).
void BrakeTruck();

}  // namespace task
}  // namespace hw
