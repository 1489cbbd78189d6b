#pragma once
// A running game for the sound tests: the game rig (support/GameRig.h) on a manual clock of
// 1/16 s, with one track of "player's music" in its music folder, loading scene files written by
// the test. The audio platform is updated after each frame, as the front ends do.
#include <cstdint>
#include <optional>
#include <string>

#include "audio/AudioTestSupport.h"
#include "audio/SoundManager.h"
#include "support/GameRig.h"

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

class SoundRig : public test::GameRig {
public:
    SoundRig();
    ~SoundRig() override = default;

    // Asks for the scene and runs the frame that builds it. False when it cannot be loaded.
    bool Load(const std::string& name) { return LoadScene(name, 1); }

    SoundManager& manager();

    // The voice of the music source's clip, if one plays.
    std::optional<RecordingBackend::VoiceState> MusicVoice();
    // The song title text of the loaded scene.
    std::string Title() { return TextOf("Title"); }
};

}  // namespace soundtest
}  // namespace hw
