/*
 * Finds the folder that holds the player's own songs and turns its files into clips. UserMusicDir
 * takes a snapshot of the environment and tries its sources in order, handing the text of the
 * user-dirs file to ParseXdgMusicDir. ListUserMusic then scans the folder it is given, filters the
 * entries and sorts the clips. Nothing is kept between calls, and an empty path means "no folder"
 * throughout.
 */
#include "platform/audio/UserMusic.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"

namespace hw {
namespace {

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of UTF-8 names can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // A std::string must not be built from null, so an unset variable reads the same as an empty
    // one.
    return v ? v : "";
}

// The value of a shell-quoted assignment: "..." with \" \\ \$ \` escapes.
std::string Unquote(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return value;
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // The bound keeps a backslash just before the closing quote as a literal, so the skip
        // never lands on that quote.
        if (value[i] == '\\' && i + 2 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

}  // namespace

UserDirsEnvironment UserDirsEnvironment::FromProcess() {
    // Filled by position: all three are strings, so a changed field order would still compile.
    return {Env("HOME"), Env("XDG_CONFIG_HOME"), Env("XDG_MUSIC_DIR")};
}

std::filesystem::path ParseXdgMusicDir(const std::string& userDirsText, const std::string& home) {
    std::istringstream in(userDirsText);
    std::string line, found;
    const std::string key = "XDG_MUSIC_DIR=";
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        // For a blank value the search gives npos, and npos + 1 wraps to 0, which erases
        // everything. The \r covers CRLF files.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        found = Unquote(value);  // the last assignment wins, as when the shell sources the file
    }
    if (found.empty()) return {};
    const std::string homeVar = "$HOME";
    if (found.compare(0, homeVar.size(), homeVar) == 0) {
        std::string rest = found.substr(homeVar.size());
        if (rest.find_first_not_of('/') == std::string::npos) return {};  // "$HOME" or "$HOME/": turned off
        if (rest.front() != '/' || home.empty()) return {};
        // Drops the leading slash, since appending an absolute path would replace home.
        // "$HOME/Musik" with home "/home/ann" gives "/home/ann/Musik".
        return std::filesystem::path(home) / rest.substr(1);
    }
    if (found.front() != '/') return {};
    if (!home.empty() && std::filesystem::path(found).lexically_normal() == std::filesystem::path(home).lexically_normal()) return {};
    return found;
}

std::filesystem::path UserMusicDir(const UserDirsEnvironment& env) {
    std::filesystem::path music;
    // A relative value is ignored and the lookup goes on to the file.
    if (!env.xdgMusicDir.empty() && env.xdgMusicDir.front() == '/') music = env.xdgMusicDir;
    if (music.empty() && !env.home.empty()) {
        const std::filesystem::path config = !env.xdgConfigHome.empty() && env.xdgConfigHome.front() == '/'
                                                 ? std::filesystem::path(env.xdgConfigHome)
                                                 : std::filesystem::path(env.home) / ".config";
        std::ifstream file(config / "user-dirs.dirs");
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            music = ParseXdgMusicDir(text.str(), env.home);
        }
        // Reached when the file is missing and also when its entry was rejected or turned off.
        if (music.empty()) music = std::filesystem::path(env.home) / "Music";
    }
    if (music.empty()) return {};
    return music / "Haulway";
}

bool IsUserMusicFile(const std::filesystem::path& file) {
    const std::string ext = Lower(file.extension().string());
    return ext == ".ogg" || ext == ".mp3" || ext == ".flac";
}

std::vector<ClipPtr> ListUserMusic(const std::filesystem::path& dir) {
    std::vector<ClipPtr> tracks;
    if (dir.empty()) return tracks;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return tracks;
    std::filesystem::directory_iterator it(dir, std::filesystem::directory_options::skip_permission_denied, ec);
    if (ec) {
        Log::Warning("Audio: cannot read the music folder " + dir.string() + ": " + ec.message());
        return tracks;
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) {
            Log::Warning("Audio: stopped reading the music folder " + dir.string() + ": " + ec.message());
            break;
        }
        const std::filesystem::path& file = it->path();
        const std::string name = file.filename().string();
        if (name.empty() || name.front() == '.' || !IsUserMusicFile(file)) continue;
        std::error_code fileEc;
        // An error on one entry, such as a dangling link, skips only that entry.
        if (!it->is_regular_file(fileEc)) continue;  // follows links; skips folders named like songs
        tracks.push_back(AudioClip::FromFile(file.stem().string(), file));
    }
    // Directory order is unspecified; the path breaks ties such as "Song.mp3" and "song.ogg",
    // keeping the order stable between runs.
    std::sort(tracks.begin(), tracks.end(), [](const ClipPtr& a, const ClipPtr& b) {
        const std::string la = Lower(a->Name()), lb = Lower(b->Name());
        if (la != lb) return la < lb;
        return a->File() < b->File();
    });
    return tracks;
}

}  // namespace hw
