#pragma once
// A running play scene for the gameplay tests: a real store and services in a temporary folder,
// the audio platform on a recording back end, a World on a manual clock of 1/64 s (exact in
// binary), and a fixture play scene written by the test: a controller with a small play screen,
// three little trucks, a trolley with markers, trigger objects, a spawner and a camera.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/GameController.h"
#include "platform/audio/AudioPlatform.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"

namespace hw {

struct GameControllerProbe {
    static std::size_t Queued(const GameController& gc) { return gc.floatingItemNameQueue.size(); }
    static bool Idle(const GameController& gc) { return gc.floatingtextflag; }
    static float Step(const GameController& gc) { return gc.speed; }
};

namespace playtest {

inline constexpr double kDt = 1.0 / 64.0;

struct SceneOptions {
    std::string spawnerChildren = R"([{"name": "Start0", "transform": {"position": [40, 1, 60], "rotation": [0, 90, 0]}}])";
    bool customPosition = false;
    bool withSoundManager = true;
    bool withFloatTemplate = true;
    std::string extraObjects;  // more objects, each followed by a comma
};

class PlayRig {
public:
    PlayRig();
    ~PlayRig();
    PlayRig(const PlayRig&) = delete;
    PlayRig& operator=(const PlayRig&) = delete;

    // Writes the fixture scene "Play" (and "MainMenu", an empty scene) and loads it: after this
    // the controller is created and its first frame has run.
    void StartPlay(const SceneOptions& options = {});
    void Frame(int frames = 1) { world->StepFrames(frames); }
    // Frames until `done` holds (at most `limit`); -1 when it never did.
    template <class F>
    int FramesUntil(F done, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frame();
        }
        return done() ? limit : -1;
    }

    GameController& controller() { return *GameController::_Instance; }
    GameObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    bool Active(const std::string& path) { return Object(path).activeInHierarchy(); }
    // One-shots started on the sound manager's effects source so far, by clip name.
    std::vector<std::string> EffectStarts();

    std::filesystem::path dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Services> services;
    std::unique_ptr<AudioPlatform> audio;
    std::unique_ptr<World> world;
    std::unique_ptr<SceneLibrary> scenes;
};

}  // namespace playtest
}  // namespace hw
