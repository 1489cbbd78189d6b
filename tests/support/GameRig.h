#pragma once
// The running game a test rig stands on: a temporary folder with a real preferences store and
// headless services in <dir>/data and the audio platform on a recording back end with its music
// in <dir>/music (see RigServices.h), and a World on a manual clock whose scenes come from the
// rig's own <dir>/assets (written by the test) or from a folder given to it (read only). Each
// frame steps the world and then the audio, as the front ends do (unless the rig asks otherwise).
//
// The menu, play-scene, task and sound rigs extend it with their scenes and their own reads.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioPlatform.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"

namespace hw {

class GameController;

namespace test {

struct GameRigOptions {
    std::string folder = "haulway-test";  // the temporary folder is "<$TMPDIR>/<folder>-XXXXXX"
    double frameSeconds = 1.0 / 64.0;     // the manual clock's step (keep it exact in binary)
    // Where the scenes and templates come from; empty: the rig's own <dir>/assets.
    std::filesystem::path assets;
    // Each frame also steps the audio (voices play on and end, the radio moves on when a song
    // ends). Off, sounds are only started: the play-scene fixtures' radio plays clips a fraction of
    // a second long and would change songs on its own.
    bool audioFollowsFrames = true;
};

// Every type the play scene names, but for the on-screen readouts (hud).
void RegisterPlaySceneTypes();

class GameRig {
public:
    explicit GameRig(const GameRigOptions& options = {});
    virtual ~GameRig();
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    // Writes into the rig's own assets (a scene "<name>.scene.json" under scenes/, or any file
    // at `relative`, its folders made); a rig reading a given folder refuses, so that no test
    // writes into the game's assets.
    void WriteScene(const std::string& name, const std::string& json) const;
    std::filesystem::path WriteAsset(const std::filesystem::path& relative, const std::string& text) const;

    // Asks for the scene and runs `frames` frames (the first builds it). False, with no frame
    // run, when the scene cannot be loaded.
    bool LoadScene(const std::string& name, int frames);
    void Frame(int frames = 1);
    // Frames until `done` holds (at most `limit`); -1 when it never did.
    template <class F>
    int FramesUntil(F done, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frame();
        }
        return done() ? limit : -1;
    }
    // Frames until that much real time has passed.
    void RunReal(double seconds);

    GameObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    bool Active(const std::string& path) { return Object(path).activeInHierarchy(); }
    std::string TextOf(const std::string& path);
    // The play scene's controller; throws when there is none.
    GameController& controller();

    RecordingBackend& recording() { return *audio->recording(); }
    AudioMixer& mixer() { return audio->mixer(); }
    // A mixer parameter's value; throws when the mixer has no such parameter.
    float Decibels(const std::string& parameter) const;
    // One-shots started on the sound manager's effects source so far, by clip name; none when
    // there is no sound manager.
    std::vector<std::string> EffectStarts();
    // Log lines (since the rig started or the last Log::Clear) that hold `text`.
    int LogCount(const std::string& text) const;

    const std::filesystem::path& musicDir() const { return musicDir_; }
    const std::filesystem::path& assetDir() const { return assetDir_; }

    // Made in the order the game makes them; destroyed the world first, the store last.
    std::filesystem::path dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Services> services;
    std::unique_ptr<AudioPlatform> audio;
    std::unique_ptr<SceneLibrary> scenes;
    std::unique_ptr<World> world;

private:
    std::filesystem::path musicDir_;
    std::filesystem::path assetDir_;
    bool ownAssets_ = false;
    bool audioFollowsFrames_ = true;
};

}  // namespace test
}  // namespace hw
