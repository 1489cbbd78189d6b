/*
 * Finds clips by name, first among the built-in ones in a process-wide cache, then among the
 * player's tracks held by this library. A built-in clip enters the cache unrendered on its first
 * request; Prewarm starts background tasks that ask for its samples early.
 */
#include "platform/audio/ClipLibrary.h"

#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/UserMusic.h"
#include "platform/core/Log.h"

namespace hw {
namespace {

// One deferred clip per registered name, made by whoever asks first. Background renders started
// by Prewarm are kept here so process exit waits for them (no thread outlives main()).
struct Cache {
    std::mutex mutex;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, ClipPtr, std::less<>> clips;
    // A future from std::async blocks in its destructor until its task ends, which is what makes
    // process exit wait.
    std::vector<std::future<void>> renders;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Under the cache's lock.
ClipPtr FindOrMake(Cache& cache, std::string_view name) {
    auto it = cache.clips.find(name);
    if (it != cache.clips.end()) return it->second;
    // The closure owns a copy of the name, because the render may run long after the caller's view
    // is gone.
    ClipPtr clip = AudioClip::Deferred(std::string(name), BuiltInClips::DeclaredFrames(name),
                                       [n = std::string(name)] { return BuiltInClips::Generate(n); });
    cache.clips.emplace(std::string(name), clip);
    return clip;
}

}  // namespace

ClipLibrary::ClipLibrary(std::filesystem::path userMusicDir) : userMusicDir_(std::move(userMusicDir)) {
    RescanUserMusic();
}

ClipLibrary ClipLibrary::ForPlayer() { return ClipLibrary(hw::UserMusicDir(UserDirsEnvironment::FromProcess())); }

void ClipLibrary::RescanUserMusic() { userTracks_ = ListUserMusic(userMusicDir_); }

ClipPtr ClipLibrary::BuiltIn(std::string_view name) {
    // Checked first so that unregistered names never get a cache entry, which would hold a clip
    // with no recipe.
    if (!BuiltInClips::Has(name)) return nullptr;
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return FindOrMake(cache, name);
}

void ClipLibrary::Prewarm() { Prewarm(BuiltInClips::Names()); }

void ClipLibrary::Prewarm(const std::vector<std::string_view>& names) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (std::string_view name : names) {
        if (!BuiltInClips::Has(name)) continue;
        ClipPtr clip = FindOrMake(cache, name);
        if (clip->IsRendered()) continue;
        // A clip asked for meanwhile waits inside its own render, not on this lock.
        cache.renders.push_back(std::async(std::launch::async, [clip] { (void)clip->Samples(); }));
    }
}

ClipPtr ClipLibrary::Get(std::string_view name) {
    // Built-in clips win: a player's track with the same title cannot be reached by name here,
    // though RadioPlaylist still lists it.
    if (ClipPtr clip = BuiltIn(name)) return clip;
    for (const ClipPtr& track : userTracks_)
        if (track->Name() == name) return track;
    Log::Warning("Audio: no clip named \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<ClipPtr> ClipLibrary::RadioPlaylist() {
    const std::vector<std::string_view>& names = BuiltInClips::RadioTracks();
    std::vector<ClipPtr> playlist;
    for (std::string_view name : names) playlist.push_back(BuiltIn(name));
    playlist.insert(playlist.end(), userTracks_.begin(), userTracks_.end());
    return playlist;
}

}  // namespace hw
