#pragma once
// A running menu for the menu tests: a real preferences store and analytics log in a temporary
// folder, headless services (addresses recorded, never opened), a recording audio platform and
// a World on a manual clock that loads the real scenes, or fixture scenes written by a test.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioPlatform.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"

namespace hw::menutest {

inline constexpr double kDt = 1.0 / 64.0;  // exact in binary

class MenuRig {
public:
    // Real scenes from the game's assets; with `fixtures`, scenes written by WriteScene.
    explicit MenuRig(bool fixtures = false);
    ~MenuRig();
    MenuRig(const MenuRig&) = delete;
    MenuRig& operator=(const MenuRig&) = delete;

    void WriteScene(const std::string& name, const std::string& json);
    // Loads the scene and runs the frames that build and start it. False when it cannot load.
    bool Load(const std::string& name);
    void Frame(int frames = 1);
    void RunReal(double seconds);  // frames until that much real time has passed

    GameObject& Find(const std::string& path);
    template <class T>
    T& Get(const std::string& path) {
        T* t = Find(path).GetComponent<T>();
        if (!t) throw std::runtime_error("no such component on " + path);
        return *t;
    }
    bool Active(const std::string& path) { return Find(path).activeInHierarchy(); }

    std::vector<std::string> Events() const { return services->analytics.Events(); }
    int Clicks() const;  // interface clicks played so far
    float Decibels(const std::string& parameter) const;
    RecordingBackend& recording() { return *audio->recording(); }

    std::filesystem::path dataDir;
    std::filesystem::path assetDir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Services> services;
    std::unique_ptr<AudioPlatform> audio;
    std::unique_ptr<SceneLibrary> scenes;
    std::unique_ptr<World> world;
};

}  // namespace hw::menutest
