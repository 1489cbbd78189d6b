#pragma once
// The game's sound service: sound sources on top of one back end and one mixer.
//
// A source plays one clip at a time (Play, Stop, IsPlaying, Loop) plus any number of overlapping
// one-shots, each on a voice of its own. Its gain is its volume (0..1) times the gain of its mixer
// group; changing either re-applies the gain to everything the source is playing, at once.
//
// Sources are reached through handles; using a handle after DestroySource is a bug and throws
// DeadHandleError. The service is main-thread only: it takes no locks (the SDL back end keeps its
// own audio thread out of the service's state by polling, not by callbacks).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace hw {

class AudioService {
public:
    explicit AudioService(std::unique_ptr<AudioDevice> device, AudioMixer mixer = AudioMixer());
    // Stops every sound still playing.
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // The mixer lives as long as the service; its changes reach playing sounds at once.
    AudioMixer& Mixer() { return mixer_; }
    const AudioMixer& Mixer() const { return mixer_; }
    AudioDevice& Device() { return *device_; }

    // A new source routed to the mixer group `group` ("BG", "SFX"). A group the mixer does not
    // expose is logged and plays unattenuated; "" means no group.
    AudioSourceHandle CreateSource(std::string_view group);
    // Stops everything the source plays; the handle is dead afterwards. A dead handle is ignored.
    void DestroySource(AudioSourceHandle source);
    bool IsAlive(AudioSourceHandle source) const;

    // The clip Play() starts. Changing it stops the clip the source plays (one-shots go on).
    void SetClip(AudioSourceHandle source, ClipPtr clip);
    ClipPtr Clip(AudioSourceHandle source) const;
    // Clamped to 0..1; NaN is logged and ignored. Applied at once to what the source plays.
    void SetVolume(AudioSourceHandle source, float volume);
    float Volume(AudioSourceHandle source) const;
    // Read when Play() starts the clip; a clip already playing keeps the flag it started with.
    void SetLoop(AudioSourceHandle source, bool loop);
    bool Loop(AudioSourceHandle source) const;
    const std::string& Group(AudioSourceHandle source) const;
    // The playback rate of the source's clip (1 its own; 2 an octave up), clamped to
    // kMinPitch..kMaxPitch; NaN is ignored. Setting it makes the source resample its clip from
    // its next Play on (a looping clip: an engine), and reaches a clip already started so.
    void SetPitch(AudioSourceHandle source, float pitch);
    float Pitch(AudioSourceHandle source) const;
    // Volume and pitch together, for a sound that follows something every frame: no allocation,
    // no record in the recording back end's events (its Playing() shows the values).
    void Modulate(AudioSourceHandle source, float volume, float pitch);

    // Plays the source's clip from the start, replacing the clip it was playing (not its
    // one-shots). With no clip it only stops. The clip starts even at volume 0, inaudible.
    void Play(AudioSourceHandle source);
    // Stops the clip and every one-shot of the source.
    void Stop(AudioSourceHandle source);
    // True while the source's clip (not a one-shot) plays.
    bool IsPlaying(AudioSourceHandle source) const;
    // Plays `clip` once, over whatever the source plays, at volume x volumeScale (>= 0).
    void PlayOneShot(AudioSourceHandle source, ClipPtr clip, float volumeScale = 1.0f);
    std::size_t PlayingOneShots(AudioSourceHandle source) const;
    // Volume x group gain: what the device is given for the source's clip.
    float EffectiveGain(AudioSourceHandle source) const;

    // Once a frame: lets the device advance and forgets sounds that ended.
    void Update(double realDeltaSeconds);

private:
    struct OneShot {
        VoiceId voice = 0;
        float scale = 1.0f;
    };
    struct Source {
        std::uint32_t generation = 1;
        bool alive = false;
        std::string group;
        ClipPtr clip;
        float volume = 1.0f;
        bool loop = false;
        float pitch = 1.0f;
        bool variablePitch = false;
        VoiceId voice = 0;
        std::vector<OneShot> oneShots;
    };

    Source& Get(AudioSourceHandle source, const char* operation);
    const Source& Get(AudioSourceHandle source, const char* operation) const;
    AudioSourceHandle HandleOf(std::size_t index) const;
    void StopAll(Source& s);
    void ApplyGains(Source& s);
    void OnMixerChange(const std::string& group);

    std::unique_ptr<AudioDevice> device_;
    AudioMixer mixer_;
    std::vector<Source> sources_;  // slot i + 1 of a handle is sources_[i]
    std::vector<std::uint32_t> free_;
};

}  // namespace hw
