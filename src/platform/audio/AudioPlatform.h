#pragma once
// The process's sound: one AudioService (device + mixer) and one ClipLibrary, shared by every
// scene. The sound manager outlives scene loads, so its sources cannot live in a World.
//
// The app builds one with InstallAudio and keeps it for the whole run; AudioSource components
// and the scene codecs for clips and the mixer reach it through Current(). Once a frame the
// front end calls Update with the frame's real delta. Main thread only (the clip cache inside
// ClipLibrary has its own lock).
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/audio/AudioService.h"
#include "platform/audio/ClipLibrary.h"

namespace hw {

class RecordingBackend;

class AudioPlatform {
public:
    // Scenes name the one mixer by this name.
    static constexpr std::string_view kMixerName = "Master";

    AudioPlatform(std::unique_ptr<AudioDevice> device, ClipLibrary clips);
    // Every world's context forgets it. AudioSources still alive afterwards fall back to the
    // next current platform (they hold the service weakly).
    ~AudioPlatform();
    AudioPlatform(const AudioPlatform&) = delete;
    AudioPlatform& operator=(const AudioPlatform&) = delete;

    // The active world's platform (WorldContext.h). Without SetCurrent, a silent one (recording
    // back end, no player music) made on first use and kept to the end of the process.
    static AudioPlatform& Current();
    // For the active world (or, before any world, for the worlds made next). Not owned; nullptr
    // goes back to the silent one.
    static void SetCurrent(AudioPlatform* platform);

    AudioService& service() { return *service_; }
    // For sources, which must not keep the device alive past the platform.
    std::weak_ptr<AudioService> weakService() const { return service_; }
    AudioMixer& mixer() { return service_->Mixer(); }
    ClipLibrary& clips() { return clips_; }
    // The recording back end when this platform plays nothing (headless, tests); else null.
    RecordingBackend* recording() { return recording_; }

    // A built-in clip or one of the player's tracks, without rendering anything.
    bool HasClip(std::string_view name) const;

    // Once a frame, after World::Step, with the frame's real delta (Time::unscaledDeltaTime()).
    void Update(double realDeltaSeconds) { service_->Update(realDeltaSeconds); }

private:
    std::shared_ptr<AudioService> service_;
    RecordingBackend* recording_ = nullptr;  // owned by the service's device
    ClipLibrary clips_;
};

// Builds the platform for a front end and makes it current. Nothing is rendered yet: built-in
// clips render on first play, or earlier through ClipLibrary::Prewarm.
//   headless: a RecordingBackend; the player's music only from `musicDir` (runs stay repeatable)
//   window:   the SDL_mixer device (SDL's silent dummy driver when there is no sound card); the
//             player's music from `musicDir`, else from their music folder (UserMusicDir)
// Keep the result for the whole run and destroy it after the World.
std::unique_ptr<AudioPlatform> InstallAudio(bool headless, const std::filesystem::path& musicDir = {});

}  // namespace hw
