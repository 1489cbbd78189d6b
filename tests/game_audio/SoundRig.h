#pragma once
// A running game for the sound tests: a real preferences store in a temporary folder, the audio
// platform on a recording back end (with one track of "player's music" in a temporary music
// folder), and a World stepped with a manual clock that loads scene files written by the test.
// The audio platform is updated after each frame, as the front ends do.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioPlatform.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/store/KeyValueStore.h"

namespace hw {

// Tests read and set the radio's private track index.
struct SoundManagerProbe {
    static std::int32_t& Index(SoundManager& m) { return m.i; }
};

namespace soundtest {

inline constexpr double kDt = 1.0 / 16.0;  // exact in binary
inline constexpr const char* kPlayerTrack = "Late Shift";  // the player's music file's title

// A scene with a sound manager (object "SoundManager", sources "SoundManager/Music" and
// "SoundManager/Effects") and a song title text (object "Title").
struct ManagerScene {
    std::string playlist = R"(["coin", "checkpoint", "task_complete"])";
    std::int32_t lowest = -20;
    bool appendPlayerMusic = false;
    std::string extraObjects;  // more objects, each followed by a comma
    std::string Json() const;
};

class SoundRig {
public:
    SoundRig();
    ~SoundRig();
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    void WriteScene(const std::string& name, const std::string& json);
    // Asks for the scene and runs the frame that builds it. False when it cannot be loaded.
    bool Load(const std::string& name);
    void Frame(int frames = 1);

    RecordingBackend& recording() { return *audio->recording(); }
    AudioMixer& mixer() { return audio->mixer(); }
    float Decibels(const std::string& parameter);
    SoundManager& manager();

    // The voice of the music source's clip, if one plays.
    std::optional<RecordingBackend::VoiceState> MusicVoice();
    // One-shots started on the effects source since the last ClearEvents, by clip name.
    std::vector<std::string> EffectStarts();
    // The song title text of the loaded scene.
    std::string Title();

    test::TempDir dataDir;
    test::TempDir assetDir;
    test::TempDir musicDir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<AudioPlatform> audio;
    std::unique_ptr<World> world;
    std::unique_ptr<SceneLibrary> scenes;
};

}  // namespace soundtest
}  // namespace hw
