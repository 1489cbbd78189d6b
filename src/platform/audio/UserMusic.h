#pragma once
// The player's own music: OGG, MP3 and FLAC files in a "Haulway" folder of their music folder
// join the radio after the built-in tracks.
//
// The music folder is XDG_MUSIC_DIR from ~/.config/user-dirs.dirs (the desktop's "Music"
// folder, whatever its name in the player's language), else ~/Music.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hw {

// What the folder lookup reads, passed in so it can be tested without touching the real home.
struct UserDirsEnvironment {
    std::string home;           // $HOME
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME; "" = $HOME/.config
    std::string xdgMusicDir;    // $XDG_MUSIC_DIR when exported; wins over the file

    static UserDirsEnvironment FromProcess();
};

// The folder the game reads the player's music from: <music folder>/Haulway. Empty when there is
// no home to start from.
std::filesystem::path UserMusicDir(const UserDirsEnvironment& env);

// XDG_MUSIC_DIR from the text of a user-dirs.dirs file, with $HOME expanded; empty when the file
// does not set it, sets it to the home folder itself (the desktop's way of turning it off), or
// sets it to something that is neither "$HOME/..." nor absolute.
std::filesystem::path ParseXdgMusicDir(const std::string& userDirsText, const std::string& home);

bool IsUserMusicFile(const std::filesystem::path& file);

// One streamed clip per music file directly in `dir` (not in sub-folders), titled with the file
// name without its extension, sorted by title (case-insensitive). Hidden files are skipped (they
// are often another system's metadata, like "._song.mp3"). A missing folder gives no tracks.
std::vector<ClipPtr> ListUserMusic(const std::filesystem::path& dir);

}  // namespace hw
