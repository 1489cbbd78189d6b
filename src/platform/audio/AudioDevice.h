#pragma once
// What the audio service needs from a sound back end: start a clip on a voice of its own, change
// the voice's gain (and, for a voice started with a variable pitch, its playback rate) while it
// plays, stop it, and tell whether it still plays.
//
// Back ends: SdlMixerBackend (the real device, or SDL's silent dummy driver when there is none)
// and RecordingBackend (headless runs and tests: plays nothing, records everything).
// Everything here is main-thread only.
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace hw {

// A sound source of the AudioService: {slot, generation}; {0, 0} is no source.
struct AudioSourceHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    friend bool operator==(AudioSourceHandle, AudioSourceHandle) = default;
};

// One playing sound on a device; 0 is none. Ids are never reused within a device.
using VoiceId = std::uint64_t;

struct VoiceStart {
    ClipPtr clip;
    float gain = 1.0f;      // linear; a device clamps what it cannot play (SDL_mixer: 0..1)
    bool loop = false;
    bool oneShot = false;   // what started it, for the record: PlayOneShot or Play
    AudioSourceHandle source;
    // Playback rate: 2 plays an octave up and twice as fast, 0.5 an octave down. Only a voice
    // started with `variablePitch` is resampled (and only a looping in-memory clip on SDL_mixer);
    // others play at their own rate.
    float pitch = 1.0f;
    bool variablePitch = false;
};

// The range a device resamples to; pitches outside it are clamped.
inline constexpr float kMinPitch = 0.05f;
inline constexpr float kMaxPitch = 8.0f;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string Name() const = 0;
    // The new voice, or 0 when it cannot play (no clip, a file that does not decode, no device).
    virtual VoiceId Start(const VoiceStart& start) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    // A change made every frame (an engine following its revs): the gain, and the pitch of a
    // voice started with `variablePitch` (ignored for others). Cheap and allocation-free; the
    // recording back end keeps the values without adding to its record of events.
    virtual void Modulate(VoiceId voice, float gain, float pitch) = 0;
    // Stopping a voice that already ended does nothing.
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Once a frame: forget the voices that ended. Devices that keep no clock of their own (the
    // recording one) advance by `realDeltaSeconds`.
    virtual void Update(double realDeltaSeconds) = 0;
};

}  // namespace hw
