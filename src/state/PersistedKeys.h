#pragma once
// Everything the game keeps between runs, in the preferences store, and the choices that only
// live while the process runs (static selections), with the two scenes loaded by name.
//
// Every key name, kind and default used anywhere in the game is here; other code names keys
// through these constants.
#include <cstdint>
#include <string>
#include <string_view>

namespace hw {

class KeyValueStore;

namespace keys {
// int: the coin balance. Read as 0 when absent; the loader seeds 1000 once.
inline constexpr std::string_view Coins = "Coins";
// int: how many levels are open, from the first. Level selection turns a 0 into 1.
inline constexpr std::string_view UnlockLevels = "UnlockLevels";
// int: 1-based number of the last chosen level (written when a level is chosen).
inline constexpr std::string_view LevelNo = "LevelNo";
// int: the best stars (1..3) won on a level: the prefix followed by the level's 1-based number
// ("LevelStars1" .. "LevelStars12"); absent until the level is first finished.
inline constexpr std::string_view LevelStarsPrefix = "LevelStars";
// int: the control scheme, 0 buttons, 1 tilt, 2 steering wheel, 3 joystick.
inline constexpr std::string_view Controls = "Controls";
// float: music and effects volumes, 0..1.
inline constexpr std::string_view Volume = "Volume";
inline constexpr std::string_view SFX = "SFX";
// int: 0 ads are shown; anything else removes them. Seeded 0 by the ad controller.
inline constexpr std::string_view isAdsPlay = "isAdsPlay";
// int: present once the privacy policy was accepted (only its presence is tested).
inline constexpr std::string_view PP = "PP";
// int: the driving aids that are no task's own; 0 switches one off, anything else (or absent)
// leaves it on. The settings panel switches them.
inline constexpr std::string_view MissedGateHelp = "MissedGateHelp";
inline constexpr std::string_view ReversingAid = "ReversingAid";
// int: 1 gives the task gates shape cues beside their colours (a sign on each: an arrow on the
// next gate, a ring on a later one, a tick on a passed one); anything else, or absent: colour only.
inline constexpr std::string_view GateShapeCues = "GateShapeCues";
// int: 1 makes the radio pick the next track at random when one ends; anything else, or absent:
// the playlist's order. The settings panel's SOUND page switches it.
inline constexpr std::string_view RadioShuffle = "RadioShuffle";

// int: the driving keys and pad buttons the player has set, one per action: the prefix followed
// by the action's name ("DriveKeyAccelerate", "DrivePadHandbrake"); absent means the default
// (DrivingBindings.h holds the actions, the codes and the defaults).
inline constexpr std::string_view DriveKeyPrefix = "DriveKey";
inline constexpr std::string_view DrivePadPrefix = "DrivePad";

inline constexpr int kCoinsSeed = 1000;
inline constexpr int kControlsDefault = 0;
inline constexpr float kVolumeDefault = 0.7f;
inline constexpr float kSfxDefault = 0.7f;
inline constexpr int kAllLevels = 12;

// "Truck" followed by the truck's id in decimal: id 12 gives "Truck12". A value of 1 means owned.
std::string TruckKey(int truckId);
// "LevelStars" followed by the 1-based level number: level 3 gives "LevelStars3".
std::string LevelStarsKey(int levelNumber);
}  // namespace keys

namespace scenes {
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view GamePlay = "GamePlay";
inline constexpr std::string_view Splash = "Splash";  // where the game starts
}  // namespace scenes

// Adds `amount` (negative to spend) to "Coins" as one read-modify-write; returns the new
// balance. The balance is not clamped at 0; a sum beyond the 32-bit range stops at its end
// instead of wrapping round to the other sign.
int AddCoins(KeyValueStore& store, int amount);
int AddCoins(int amount);  // on KeyValueStore::Current()

// Seeding: a has-key test, then a write, so a stored 0 is never replaced.
void SeedCoinsIfAbsent(KeyValueStore& store);
void SeedAdsPlayIfAbsent(KeyValueStore& store);
// "UnlockLevels" is seeded by value: a stored or default 0 becomes 1. Returns the value after.
int SeedUnlockLevels(KeyValueStore& store);

bool IsTruckOwned(const KeyValueStore& store, int truckId);
// A 0..1 slider or stored volume as the whole percentage the mixer mapping takes: s × 100 in
// single precision, truncated toward zero (0.7 becomes 70).
std::int32_t VolumePercent(float value01);

// Choices carried from the menus into play. They start at their defaults with the process,
// survive scene loads and are never persisted. The behaviours that own them (the garage, level
// and mode selection, the timed in-game ads) expose them under their own names.
struct Selections {
    static inline std::int32_t TruckSelected = 0;    // index into the garage list and _playerCar
    static inline std::int32_t LevelSelectedNo = 0;  // 0-based chosen level (the play scene's job)
    static inline std::int32_t ModeSelected = 0;     // 0 is free mode
    static inline bool adsCounterflag = true;        // the timed in-game ad counter may count
    static inline bool offerShown = false;           // the menu showed its special offer this run
    // Back to the launch defaults (tests use this to simulate a fresh process).
    static void ResetToDefaults() {
        TruckSelected = 0;
        LevelSelectedNo = 0;
        ModeSelected = 0;
        adsCounterflag = true;
        offerShown = false;
    }
};

}  // namespace hw
