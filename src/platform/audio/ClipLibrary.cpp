#include "platform/audio/ClipLibrary.h"

#include <future>
#include <map>
#include <mutex>
#include <string>

#include "platform/audio/UserMusic.h"
#include "platform/core/Log.h"

namespace hw {
namespace {

// One entry per built-in name, made by whoever asks first; the rest wait on its future.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_future<ClipPtr>, std::less<>> clips;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

ClipLibrary::ClipLibrary(std::filesystem::path userMusicDir) : userMusicDir_(std::move(userMusicDir)) {
    RescanUserMusic();
}

ClipLibrary ClipLibrary::ForPlayer() { return ClipLibrary(hw::UserMusicDir(UserDirsEnvironment::FromProcess())); }

void ClipLibrary::RescanUserMusic() { userTracks_ = ListUserMusic(userMusicDir_); }

ClipPtr ClipLibrary::BuiltIn(std::string_view name) {
    if (!BuiltInClips::Has(name)) return nullptr;
    Cache& cache = TheCache();
    std::promise<ClipPtr> promise;
    std::shared_future<ClipPtr> future;
    bool render = false;
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.clips.find(name);
        if (it != cache.clips.end()) {
            future = it->second;
        } else {
            future = promise.get_future().share();
            cache.clips.emplace(std::string(name), future);
            render = true;
        }
    }
    if (render) {
        // Outside the lock: other clips can be fetched or rendered meanwhile.
        try {
            promise.set_value(BuiltInClips::Generate(name));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }
    return future.get();
}

void ClipLibrary::Prewarm() { Prewarm(BuiltInClips::Names()); }

void ClipLibrary::Prewarm(const std::vector<std::string_view>& names) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (std::string_view name : names) {
        if (!BuiltInClips::Has(name) || cache.clips.count(name)) continue;
        // The cache keeps the future to the end of the process; its destructor then waits for a
        // render still running, so no thread outlives main().
        cache.clips.emplace(std::string(name),
                            std::async(std::launch::async, [n = std::string(name)] { return BuiltInClips::Generate(n); }).share());
    }
}

ClipPtr ClipLibrary::Get(std::string_view name) {
    if (ClipPtr clip = BuiltIn(name)) return clip;
    for (const ClipPtr& track : userTracks_)
        if (track->Name() == name) return track;
    Log::Warning("Audio: no clip named \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<ClipPtr> ClipLibrary::RadioPlaylist() {
    const std::vector<std::string_view>& names = BuiltInClips::RadioTracks();
    Prewarm(names);  // the missing ones render side by side
    std::vector<ClipPtr> playlist;
    for (std::string_view name : names) playlist.push_back(BuiltIn(name));
    playlist.insert(playlist.end(), userTracks_.begin(), userTracks_.end());
    return playlist;
}

}  // namespace hw
