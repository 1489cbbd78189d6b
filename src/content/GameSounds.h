#pragma once
// The game's own sounds, synthesised in code: interface and pickup effects, the main-menu theme
// and the radio tracks. Nothing is read from disk, so a fresh checkout has all its music.
#include <string_view>

namespace hw {

namespace clip_names {
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kCheckpoint = "checkpoint";
inline constexpr std::string_view kTaskComplete = "task_complete";
// The main-menu theme; its name is also its title.
inline constexpr std::string_view kMainTheme = "Open Road";
// The truck's own sounds (TruckSounds.cpp), played by the vehicle's VehicleSound. The engine loops
// are a six-cylinder diesel at kEngineClipRpm; the sound plays them faster or slower.
inline constexpr std::string_view kEngine = "engine";          // loop: the engine unloaded (idle, coasting)
inline constexpr std::string_view kEngineLoad = "engine_load"; // loop: the same engine pulling hard
inline constexpr std::string_view kTyreScrub = "tyre_scrub";   // loop
inline constexpr std::string_view kReverseBeeper = "reverse_beeper";  // loop: beep, pause
inline constexpr std::string_view kHorn = "horn";              // loop: a two-tone air horn
inline constexpr std::string_view kAirBrake = "air_brake";     // the brakes' air let out at a stop
inline constexpr std::string_view kCoupling = "coupling";      // the coupling's clunk
inline constexpr std::string_view kImpactLight = "impact_light";  // a cone, a barrel
inline constexpr std::string_view kImpactMetal = "impact_metal";  // a barrier, a post
inline constexpr std::string_view kImpactHeavy = "impact_heavy";  // a wall, a building
}  // namespace clip_names

inline constexpr float kEngineClipRpm = 1200.0f;

// Registers the truck's sounds with BuiltInClips (GameSounds.cpp calls it).
void RegisterTruckSounds();

// Registers every sound above with BuiltInClips (nothing is rendered here). Idempotent.
void RegisterGameSounds();

}  // namespace hw
