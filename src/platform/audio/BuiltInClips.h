#pragma once
// The game's own sounds, synthesised in code: interface and pickup effects, the main-menu theme
// and the radio tracks. Nothing is read from disk, so a fresh checkout has all its music.
//
// Generate() renders from scratch every time (tens of milliseconds for a song); the game gets its
// clips through ClipLibrary, which renders each one once per process.
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hw {

namespace clip_names {
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kCheckpoint = "checkpoint";
inline constexpr std::string_view kTaskComplete = "task_complete";
// The main-menu theme; its name is also its title.
inline constexpr std::string_view kMainTheme = "Open Road";
}  // namespace clip_names

class BuiltInClips {
public:
    // Every built-in clip name: effects, the theme, then the radio tracks in playlist order.
    static const std::vector<std::string_view>& Names();
    // Radio track titles in playlist order; the first is what gameplay starts with.
    static const std::vector<std::string_view>& RadioTracks();
    static bool Has(std::string_view name);
    // A freshly rendered clip, or nullptr for a name that is not built in.
    static ClipPtr Generate(std::string_view name);
};

}  // namespace hw
