#pragma once
// What a world runs with: its clock state and the engine services game code reaches through the
// static accessors (Time::time(), KeyValueStore::Current(), Services::Current(),
// AudioPlatform::Current(), AdPlatform::Current(), SceneLibrary::Current(), World::Current()).
//
// Every World owns one context and installs it for its whole life; the accessors read the
// innermost installed context. Two worlds alive at once keep their own clocks and services; a
// ContextScope switches to another world's context for a while. Services set up before any world
// exists go to the loose context, and each new world starts with the loose context's services
// (its clock always starts at zero).
//
// Main thread only. The engine's libraries above the core fill in the service slots; the core
// only carries them.
#include <cstddef>
#include <cstdint>

namespace hw {

class AdPlatform;
class AudioPlatform;
class KeyValueStore;
class SceneLibrary;
class Services;
class World;

// Game and real time of one world (see Time.h).
struct TimeState {
    float scale = 1.0f;
    bool scaleHeld = false;  // Time::HoldTimeScale
    double gameTime = 0;
    double realTime = 0;
    float gameDelta = 0;
    float realDelta = 0;
    std::uint64_t frame = 0;  // frames stepped: the one frame count, World::frame() reads it too
};

struct WorldContext {
    TimeState time;
    KeyValueStore* store = nullptr;
    Services* services = nullptr;
    AudioPlatform* audio = nullptr;
    AdPlatform* ads = nullptr;
    SceneLibrary* scenes = nullptr;
    World* world = nullptr;  // the world that owns this context; null for the loose one

    // The innermost installed context, else the loose one.
    static WorldContext& Active() { return *active_; }
    // The context of services set up while no world is installed.
    static WorldContext& Loose() { return loose_; }
    // Clears `slot` wherever it holds `service` (a service going away calls this).
    template <class T>
    static void Forget(T* WorldContext::*slot, const T* service) {
        ForEach([&](WorldContext& c) {
            if (c.*slot == service) c.*slot = nullptr;
        });
    }

private:
    friend class ContextScope;
    static WorldContext loose_;
    static inline WorldContext* active_ = &loose_;  // kept equal to the innermost installed one

    template <class F>
    static void ForEach(F&& fn) {
        for (std::size_t i = 0, n = InstalledCount(); i < n; ++i) fn(InstalledAt(i));
        fn(Loose());
    }
    static std::size_t InstalledCount();
    static WorldContext& InstalledAt(std::size_t i);
};

// Installs `context` until the scope ends. Scopes may end in any order: the innermost scope
// still open decides.
class ContextScope {
public:
    explicit ContextScope(WorldContext& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    WorldContext* context_;
};

}  // namespace hw
