#pragma once
// A small offline synthesiser for the game's built-in music and effects.
//
// A Song is a stereo buffer of a fixed number of beats. Notes and drum hits are rendered into it
// one at a time (cost is proportional to the total sounding time, not to the song length), then
// Render() adds reverb, levels and limits the mix and returns an int16 stereo clip.
//
// Looping songs are seamless: a tail that rings past the end wraps to the start, and the reverb is
// primed with the end of the song, so the last bar flows into the first like any other bar.
// Everything is deterministic: the noise comes from a seeded generator, never from the clock.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hw::synth {

// xorshift32: cheap, deterministic, good enough for noise and humanising.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    // Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (Next() * 0.5f + 0.5f) * (hi - lo); }

private:
    std::uint32_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse };

// Times in seconds; sustain is a level 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0.7f;
    float release = 0.2f;
};

// A subtractive/FM voice. Defaults give a plain, slightly soft saw.
struct Instrument {
    Wave wave = Wave::Saw;
    int unison = 1;            // oscillators per note (1..4), spread by detuneCents and across the stereo field
    float detuneCents = 0.0f;
    float subLevel = 0.0f;     // sine one octave below
    Envelope amp{};
    float cutoffHz = 18000.0f; // 12 dB lowpass
    float cutoffEnvHz = 0.0f;  // added to the cutoff at the filter envelope's peak
    Envelope filterEnv{0.002f, 0.3f, 0.0f, 0.2f};
    float resonance = 0.0f;    // 0..0.9
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    float vibratoDelay = 0.0f;
    float fmRatio = 0.0f;      // Sine only: modulator frequency ratio (0 = no FM)
    float fmIndex = 0.0f;
    float fmDecay = 0.5f;      // seconds for the modulation index to fall by e
    float drive = 0.0f;        // soft saturation amount
    float gain = 0.3f;
    float pan = 0.0f;          // -1 left .. 1 right
    float width = 0.0f;        // 0..1, how far unison voices spread
    float reverbSend = 0.15f;
    float glideFromSemitones = 0.0f; // starts this far off and slides in (bends, bass slides)
    float glideTime = 0.05f;
};

// A plucked string (Karplus-Strong).
struct PluckTone {
    float brightness = 0.6f; // 0..1: how bright the pick is
    float sustain = 0.996f;  // loop gain per period, < 1
    float drive = 0.0f;      // > 0 gives an overdriven guitar
    float muteAfter = 0.0f;  // fraction of the note after which it is damped (palm mute); 0 = ring
    float gain = 0.3f;
    float pan = 0.0f;
    float reverbSend = 0.15f;
};

struct DrumKit {
    float kickStartHz = 160.0f, kickEndHz = 48.0f, kickPitchDecay = 0.035f, kickDecay = 0.32f, kickGain = 0.9f;
    float kickClick = 0.25f;
    float snareToneHz = 185.0f, snareDecay = 0.16f, snareNoise = 0.7f, snareGain = 0.5f, snareSend = 0.25f;
    float hatDecay = 0.035f, openHatDecay = 0.28f, hatGain = 0.16f, hatPan = 0.25f;
    float clapGain = 0.4f, clapSend = 0.3f;
    float rideGain = 0.12f, ridePan = -0.3f;
    float shakerGain = 0.08f;
};

struct MixSettings {
    float reverbRoom = 0.82f;  // comb feedback, 0..0.98
    float reverbDamp = 0.35f;  // high-frequency damping in the tail
    float reverbWet = 0.9f;    // level of the reverb return
    float targetRms = 0.16f;   // loudness the mix is brought to before limiting
    float targetPeak = 0.0f;   // > 0: normalise the peak instead (short effects, mostly silence)
};

// A song's tempo and length, or an effect's length: how long its clip is, known before a note is
// rendered. One form builds the Song and registers its clip, so the two cannot disagree.
struct SongForm {
    double bpm = 60.0;
    double beats = 0.0;
    bool loop = false;

    // A looping song of `beats` beats at `bpm`.
    static constexpr SongForm Loop(double bpm, double beats) { return {bpm, beats, true}; }
    // A one-off sound of `seconds` (tails past the end are cut, not wrapped); one beat = 1 s.
    static constexpr SongForm Effect(double seconds) { return {60.0, seconds, false}; }
    // Stereo frames at AudioClip::kSampleRate: exactly what Render makes.
    std::size_t Frames() const;
};

class Song {
public:
    Song(const SongForm& form, std::uint32_t seed);
    // A looping song of `beats` beats at `bpm`.
    Song(double bpm, double beats, std::uint32_t seed) : Song(SongForm::Loop(bpm, beats), seed) {}
    // A one-off sound of `seconds` (tails past the end are cut, not wrapped); one beat = 1 s.
    static Song Effect(double seconds, std::uint32_t seed) { return Song(SongForm::Effect(seconds), seed); }

    double Bpm() const { return bpm_; }
    double SecondsPerBeat() const { return 60.0 / bpm_; }
    std::size_t Frames() const { return frames_; }
    Noise& Random() { return rng_; }

    void Note(const Instrument& inst, double beat, double lengthBeats, int midi, float velocity = 1.0f);
    void Chord(const Instrument& inst, double beat, double lengthBeats, std::initializer_list<int> midis,
               float velocity = 1.0f);
    void Chord(const Instrument& inst, double beat, double lengthBeats, const std::vector<int>& midis,
               float velocity = 1.0f);
    void Pluck(const PluckTone& tone, double beat, double lengthBeats, int midi, float velocity = 1.0f);

    void Kick(const DrumKit& kit, double beat, float velocity = 1.0f);
    void Snare(const DrumKit& kit, double beat, float velocity = 1.0f);
    void Clap(const DrumKit& kit, double beat, float velocity = 1.0f);
    void HiHat(const DrumKit& kit, double beat, float velocity = 1.0f, bool open = false);
    void Ride(const DrumKit& kit, double beat, float velocity = 1.0f);
    void Shaker(const DrumKit& kit, double beat, float velocity = 1.0f);
    // Record-player crackle and hiss over the whole song.
    void Crackle(float level);
    // A noise swell rising into `endBeat` (transitions between sections).
    void Riser(double beat, double endBeat, float level);

    // Ducks the tonal parts (not the drums) for a moment after each kick: the "pumping" of dance
    // music. depth 0..1. Call it before the first drum hit.
    void SetKickDucking(float depth, float recoverSeconds);

    // Mixes, levels and converts to a stereo clip. The song can be rendered once.
    ClipPtr Render(std::string name, const MixSettings& mix = {});

private:
    Song(double bpm, std::size_t frames, bool loop, std::uint32_t seed);
    std::int64_t BeatToFrame(double beat) const;
    // Index into the buffers for a frame that may lie past the end; -1 when it is dropped. A loop
    // wraps; a one-off sound drops what lies outside it (effects start at or after 0).
    std::int64_t Slot(std::int64_t frame) const;
    std::int64_t Next(std::int64_t slot) const;
    // All notes of a chord share one envelope, filter and write: a pad chord costs one filter.
    void Voices(const Instrument& inst, double beat, double lengthBeats, const int* midis, std::size_t notes, float velocity);
    // Adds a block at `slot` (wrapping or cutting at the end); returns the slot after it.
    std::int64_t WriteBlock(std::int64_t slot, const float* left, const float* right, std::size_t count, float send, bool drum);
    template <class SampleFn>
    void Percussion(std::int64_t start, float seconds, float pan, float gain, float send, SampleFn&& sample);

    double bpm_;
    std::size_t frames_;
    bool loop_;
    Noise rng_;
    // Tonal parts (and drums, unless ducking keeps them apart) at full rate; reverb sends at half
    // rate, each slot the mean of two frames.
    std::vector<float> musicL_, musicR_, drumL_, drumR_, sendL_, sendR_;
    std::vector<std::int64_t> kicks_;
    float duckDepth_ = 0.0f, duckRecover_ = 0.2f;
    bool drumsWritten_ = false;
};

// MIDI note number to frequency (A4 = 69 = 440 Hz).
double MidiToHz(double midi);

}  // namespace hw::synth
