#pragma once
// The real sound device, through SDL2_mixer.
//
// Opens the default device; when none opens (no sound card, no sound server) it falls back, in
// process, to SDL's "dummy" driver, which consumes audio silently at the real rate. If even that
// fails the back end stays closed and behaves like a device that plays nothing: the game never
// stops for want of sound.
//
// In-memory clips play on mixer channels, one per voice, straight from the clip's samples (the
// voice holds the clip). A player's music file streams as SDL_mixer's one music stream; a second
// file while the stream is busy is decoded whole onto a channel instead. A built-in clip not
// rendered yet (a song is seconds of synthesis) is rendered on a thread of its own: its voice
// counts as playing at once and starts sounding at the first Update after the render.
//
// A looping clip started with a variable pitch (an engine) plays on a channel of silence, over
// which a channel effect writes the clip resampled at the pitch of the moment (PitchedLoop).
//
// SDL_mixer mixes on its own thread. Channel state is polled from the main thread; the only
// callback is that effect, which touches nothing but its voice's PitchedLoop (an atomic pitch,
// its own read position and the clip's immutable samples).
// One instance at a time (SDL_mixer is a process-wide library); a second one stays closed.
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace hw {

struct SdlMixerOptions {
    int frequency = AudioClip::kSampleRate;
    int bufferFrames = 1024;  // about 23 ms of latency at 44.1 kHz
    int channels = 32;        // mixer channels to start with; more are added when they run out
    int maxChannels = 256;
    std::string driver;       // SDL audio driver to ask for first; "" = SDL's choice
};

class SdlMixerBackend final : public AudioDevice {
public:
    explicit SdlMixerBackend(SdlMixerOptions options = {});
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    bool IsOpen() const { return open_; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); "" when closed.
    const std::string& DriverName() const { return driver_; }
    bool UsedDummyFallback() const { return fellBack_; }

    std::string Name() const override { return "sdl_mixer/" + (open_ ? driver_ : std::string("closed")); }
    VoiceId Start(const VoiceStart& start) override;
    void SetGain(VoiceId voice, float gain) override;
    void Modulate(VoiceId voice, float gain, float pitch) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void Update(double realDeltaSeconds) override;

    // Voices the back end still tracks (playing, or ended and not yet collected by Update).
    std::size_t TrackedVoices() const;

private:
    struct Impl;  // keeps SDL's headers out of the game's
    std::unique_ptr<Impl> impl_;
    bool open_ = false, fellBack_ = false;
    std::string driver_;
};

}  // namespace hw
