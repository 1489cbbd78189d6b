#pragma once
// A running play scene for the task tests: a real store and services in a temporary folder, the
// audio platform on a recording back end, a World on a manual clock of 1/64 s (exact in binary,
// so real seconds count in whole frames), and the fixture play scene of fixture/ (four tasks on
// flat ground, the truck of fixture/templates/TaskTruck.json).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioPlatform.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"

namespace hw {

class GameController;
class PlayerVehicle;

namespace tasktest {

inline constexpr double kDt = 1.0 / 64.0;
inline constexpr int kFramesPerSecond = 64;

class TaskRig {
public:
    TaskRig();
    ~TaskRig();
    TaskRig(const TaskRig&) = delete;
    TaskRig& operator=(const TaskRig&) = delete;

    // Loads the fixture scene: after this the controller and the truck exist and the first frame
    // has run. The truck stands at the origin heading north (+Z).
    void StartPlay();
    void Frame(int frames = 1) { world->StepFrames(frames); }
    void RealSeconds(double s) { Frame(static_cast<int>(s * kFramesPerSecond + 0.5)); }
    // Frames until `done` holds (at most `limit`); -1 when it never did.
    template <class F>
    int FramesUntil(F done, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frame();
        }
        return done() ? limit : -1;
    }

    GameController& controller();
    PlayerVehicle& truck();
    GameObject& truckObject();
    GameObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    bool Active(const std::string& path) { return Object(path).activeInHierarchy(); }
    std::string TextOf(const std::string& path);
    int Coins() const;

    // Puts the truck at (x, z) standing still, heading north.
    void PlaceTruck(float x, float z);
    // Moves the truck in a straight line from where it is to (x, z), `step` metres a frame,
    // as if it drove there (the projectors see every frame).
    void SlideTruck(float x, float z, float step = 0.5f);
    // Clicks the popup's start button (its listeners, as the UI would call them).
    void PressStart();

    std::vector<std::string> EffectStarts();
    int LogCount(const std::string& text) const;

    std::filesystem::path dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Services> services;
    std::unique_ptr<AudioPlatform> audio;
    std::unique_ptr<World> world;
    std::unique_ptr<SceneLibrary> scenes;
};

}  // namespace tasktest
}  // namespace hw
