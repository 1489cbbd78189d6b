#pragma once
// A running menu for the menu tests: the game rig (support/GameRig.h: a real preferences store
// and analytics log in a temporary folder, headless services with addresses recorded and never
// opened, a recording audio platform) on a manual clock of 1/64 s, loading the real scenes, or
// fixture scenes written by a test.
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameRig.h"

namespace hw::menutest {

inline constexpr double kDt = 1.0 / 64.0;  // exact in binary

class MenuRig : public test::GameRig {
public:
    // Real scenes from the game's assets; with `fixtures`, scenes written by WriteScene.
    explicit MenuRig(bool fixtures = false);
    ~MenuRig() override = default;

    // Loads the scene and runs the frames that build and start it. False when it cannot load.
    bool Load(const std::string& name) { return LoadScene(name, 2) && world->ActiveSceneName() == name; }

    GameObject& Find(const std::string& path) { return Object(path); }
    // Opens the loaded menu's settings screen and turns from the sound page it shows first to
    // `page` (an object under "Canvas/Settings/Panel"); that page's start runs in the next frame.
    void OpenSettingsPage(const std::string& page);

    std::vector<std::string> Events() const { return services->analytics.Events(); }
    int Clicks() const;  // interface clicks played so far

    // The rig's folder: the store and the analytics log are in <dataDir>/data.
    const std::filesystem::path& dataDir = dir;
};

}  // namespace hw::menutest
