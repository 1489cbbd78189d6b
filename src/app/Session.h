#pragma once
// One run of the game: the world, the store, the platform services and the scene files, set up
// the same way for the window and the headless front end.
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "script/Script.h"
#include "platform/core/World.h"

namespace hw {

class KeyValueStore;
class AdViewer;

class Session {
public:
    // Throws std::runtime_error with a clear message when the game cannot start.
    // `adViewer` shows full-screen ads (the window's cards); null answers them by the options' policy.
    Session(const AppOptions& options, std::unique_ptr<Clock> clock, AdViewer* adViewer = nullptr);
    ~Session();

    World& world() { return *world_; }
    const AppOptions& options() const { return options_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Loads the start scene (the option's or the splash). False when it cannot be loaded.
    bool LoadStartScene();
    // Runs the script one step before a frame; see ScriptRunner::Advance. False when over.
    bool AdvanceScript(ScriptEnv& env);
    bool HasScript() const { return script_ != nullptr; }
    // The exit status for the script: 0 finished, 1 failed or not finished when the run ended
    // (and why printed).
    int ScriptStatus() const;
    // Once before every stepped frame: the ad networks' clock.
    void BeforeFrame();
    // Once after every stepped frame: the platform's own per-frame work (audio voices).
    void AfterFrame();
    // The game asked to quit (the exit button).
    bool QuitRequested() const;

private:
    struct Platform;
    AppOptions options_;
    std::filesystem::path dataDir_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<World> world_;
    std::unique_ptr<ScriptRunner> script_;
    bool scriptStarted_ = false;
};

// Registers every component type of the engine and the game once.
void RegisterAllTypes();

}  // namespace hw
