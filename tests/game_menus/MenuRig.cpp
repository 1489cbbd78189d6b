/*
 * Sets up and runs one menu for one test. The constructor resets the global state (log,
 * selections, random seed, time scale), makes a folder named after the process and the running
 * test, starts the services on it and builds a world with a manual clock. Load and RunReal both
 * advance through Frame, which steps the world and then the audio by the same kDt. It can only be
 * constructed inside a running test, whose name it reads.
 */
#include "MenuRig.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "state/PersistedKeys.h"
#include "support/RigServices.h"

namespace hw::menutest {

MenuRig::MenuRig(bool fixtures) {
    Log::SetEcho(false);
    Log::Clear();
    RegisterAllTypes();  // the play scene too: free mode and the levels load it
    Selections::ResetToDefaults();
    Random::Seed(1);

    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name holds a '/': one folder per test, removed whole afterwards.
    std::replace(test.begin(), test.end(), '/', '_');
    dataDir = std::filesystem::temp_directory_path() / ("haulway-menus-" + std::to_string(::getpid()) + "-" + test);
    std::filesystem::remove_all(dataDir);
    test::StartRigServices(dataDir, store, services, audio);

    assetDir = fixtures ? dataDir / "assets" : SceneLibrary::DefaultAssetDir();
    if (fixtures) std::filesystem::create_directories(assetDir / "scenes");
    scenes = std::make_unique<SceneLibrary>(assetDir);
    world = std::make_unique<World>(std::make_unique<ManualClock>(kDt));
    world->SetSceneSource(scenes.get());
    Time::SetTimeScale(1.0f);
}

MenuRig::~MenuRig() {
    // The world goes first because it holds a plain pointer to the scene library, and the services
    // are stopped before their folder is deleted.
    world.reset();
    scenes.reset();
    test::StopRigServices(store, services, audio);
    std::filesystem::remove_all(dataDir);
    Selections::ResetToDefaults();
}

void MenuRig::WriteScene(const std::string& name, const std::string& json) {
    std::ofstream(assetDir / "scenes" / (name + ".scene.json")) << json;
}

bool MenuRig::Load(const std::string& name) {
    if (!world->LoadScene(name)) return false;
    Frame(2);  // builds the scene, then runs its starts
    return world->ActiveSceneName() == name;
}

void MenuRig::Frame(int frames) {
    for (int i = 0; i < frames; ++i) {
        world->Step();
        audio->Update(kDt);
    }
}

void MenuRig::RunReal(double seconds) {
    // The tiny slack absorbs rounding: 2 * kDt must take two frames, not a third because the sum
    // came out a hair too high.
    const double until = Time::realtimeSinceStartup() + seconds - 1e-9;
    while (Time::realtimeSinceStartup() < until) Frame();
}

GameObject& MenuRig::Find(const std::string& path) {
    GameObject* o = world->Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

int MenuRig::Clicks() const {
    int n = 0;
    for (const AudioEvent& e : audio->recording()->EventsOf(AudioEvent::Kind::Start))
        if (e.clip == "click") ++n;
    return n;
}

float MenuRig::Decibels(const std::string& parameter) const {
    // A value no mixer would hold, so an unknown parameter fails the comparison instead of passing
    // as 0 dB.
    float db = 12345.0f;
    audio->mixer().GetFloat(parameter, db);
    return db;
}

}  // namespace hw::menutest
