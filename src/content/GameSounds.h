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
}  // namespace clip_names

// Registers every sound above with BuiltInClips (nothing is rendered here). Idempotent.
void RegisterGameSounds();

}  // namespace hw
