#pragma once
// Clips by name: the sounds registered with BuiltInClips, handed out as deferred clips that
// render on first need and are then kept for the whole process, and the player's own music files.
//
// Rendering a song takes a few hundred milliseconds of one core; effects take a few. Nothing is
// rendered at start-up: a clip renders when a device first needs its samples (its length is
// known without them), or ahead of that when Prewarm() renders it in the background (the window
// front end does so for the radio once its first picture is up). Thread-safe: the process-wide
// cache has its own lock.
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/BuiltInClips.h"

namespace hw {

class ClipLibrary {
public:
    // Reads the player's music from `userMusicDir` ("" = none).
    explicit ClipLibrary(std::filesystem::path userMusicDir);
    // Reads the player's music from UserMusicDir(UserDirsEnvironment::FromProcess()).
    static ClipLibrary ForPlayer();

    // A built-in clip, or else a player's track by title; nullptr (and a warning) for neither.
    ClipPtr Get(std::string_view name);
    // The built-in radio tracks in their order (deferred), then the player's, sorted by title.
    std::vector<ClipPtr> RadioPlaylist();
    // The player's tracks as last scanned (at construction, or by RescanUserMusic).
    const std::vector<ClipPtr>& UserTracks() const { return userTracks_; }
    void RescanUserMusic();
    const std::filesystem::path& UserMusicDir() const { return userMusicDir_; }

    // A built-in clip from the process-wide cache: the same deferred clip for every caller, so it
    // renders once (other threads needing it meanwhile wait). nullptr for a name not registered.
    static ClipPtr BuiltIn(std::string_view name);
    // Starts rendering, on background threads, every built-in clip not rendered yet; returns at
    // once. Process exit waits for renders still running (up to about a second of CPU).
    static void Prewarm();
    static void Prewarm(const std::vector<std::string_view>& names);

private:
    std::filesystem::path userMusicDir_;
    std::vector<ClipPtr> userTracks_;
};

}  // namespace hw
