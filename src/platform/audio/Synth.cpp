// The synthesiser: oscillator banks, envelopes, filters and reverb, and the songs that score
// notes, chords, plucks and drums on them and render to a clip.
//
// Sections: [oscillators] [envelopes and filters] [pan and reverb] [songs] [notes and chords]
// [plucked strings] [drums] [texture and mix] [rendering]
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace hw::synth {
namespace {

// Turns score calls into samples at once: a note or chord goes through Voices, a plucked string
// through Pluck and a drum or noise texture through Percussion, each working in short chunks that
// WriteBlock adds to the song's buses. A one-shot song drops what falls outside its length, while
// a looping one wraps it round. Render then ducks, adds reverb, sets the level and converts to 16
// bits; it empties the buses, so it works once per song. Sounds draw from one shared rng_, so the
// order of calls affects the result, and SetKickDucking has to precede anything played through
// Percussion.
constexpr double kRate = AudioClip::kSampleRate;
constexpr float kRateF = static_cast<float>(kRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// ---- [oscillators]

// Notes are rendered in chunks of this many samples; pitch and filter modulation are updated once
// a chunk (tan() and exp2() per sample would cost more than the oscillators).
constexpr std::size_t kChunk = 64;

// Fractional part of x, for |x| well inside the int range (phases here stay below a few hundred);
// branch-free so loops over it vectorise.
float Frac(float x) {
    // The cast truncates toward zero, so a negative x lands above itself and needs one step down:
    // -0.25 gives 0, then -1, and the result is 0.75. FM relies on this, since its modulation can
    // push a phase below zero.
    float t = static_cast<float>(static_cast<int>(x));
    t = t > x ? t - 1.0f : t;
    return x - t;
}

// sin(2 pi phase) for a phase in [0, 1): a corrected parabola, within 0.1% of the true sine. Much
// cheaper than std::sin, and branch-free so the oscillator loops vectorise.
float SinTurn(float phase) {
    // At phase 0.25, x is -0.5 and y is -1, the correction term vanishes and the result is exactly
    // 1. At 0.125, y is -0.75 and the result 0.7078, against a true 0.7071.
    const float x = 2.0f * phase - 1.0f;          // -1..1; sin(2 pi phase) = -sin(pi x)
    const float y = 4.0f * (x - x * std::abs(x));  // parabola through the sine's zeros and peaks
    return -(0.225f * (y * std::abs(y) - y) + y);
}

float SoftSat(float x) {
    x = std::clamp(x, -3.0f, 3.0f);
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Phase step for a phase in [0, 1) and a step below 1: cheaper than floor() in the inner loops.
float Advance(float phase, float dt) {
    phase += dt;
    return phase >= 1.0f ? phase - 1.0f : phase;
}

// Per-sample factor for an exponential fall by e over `seconds`.
float Decay(float seconds) { return seconds > 0.0f ? std::exp(-1.0f / (seconds * kRateF)) : 0.0f; }

// Every oscillator of a chord (notes x unison voices) of one wave, each with its own pan.
struct OscBank {
    static constexpr std::size_t kMax = 16;
    std::size_t count = 0;
    // Phases are in turns and rates in turns per sample. rate is the unbent pitch and stays fixed
    // for a note; dt is the step really used, rate times the current bend, and must be set before
    // the bank runs.
    std::array<float, kMax> phase{}, rate{}, dt{}, gainL{}, gainR{};
};

// PolyBLEP without branches (inv = 1 / dt), so the loops over it vectorise.
float PolyBlepFlat(float t, float dt, float inv) {
    // Smooths a jump over one sample on either side. Just after the wrap the correction starts at
    // -1, just before it ends at +1; subtracted from a saw falling from 1 to -1, both sides meet
    // at 0, which removes most of the aliasing. With dt and inv at 0 neither branch applies.
    const float x1 = t * inv;
    const float x2 = (t - 1.0f) * inv;
    const float b1 = t < dt ? x1 + x1 - x1 * x1 - 1.0f : 0.0f;
    const float b2 = t > 1.0f - dt ? x2 * x2 + x2 + x2 + 1.0f : 0.0f;
    return b1 + b2;
}

// One voice at a time over a chunk whose step is constant, so each sample's phase is known in
// closed form and the sample loop has no carried dependency: the compiler vectorises it.
template <Wave W>
void RunBankT(OscBank& bank, float* left, float* right, std::size_t frames) {
    for (std::size_t v = 0; v < bank.count; ++v) {
        const float p0 = bank.phase[v], dt = bank.dt[v], inv = dt > 0.0f ? 1.0f / dt : 0.0f;
        const float gl = bank.gainL[v], gr = bank.gainR[v];
        // An int counter: an unsigned 64-bit one has no vector conversion to float.
        const int n = static_cast<int>(frames);
        for (int i = 0; i < n; ++i) {
            const float p = Frac(p0 + static_cast<float>(i) * dt);
            float s;
            if constexpr (W == Wave::Sine) {
                s = SinTurn(p);
            } else if constexpr (W == Wave::Triangle) {
                // A triangle has corners but no jumps, so it needs no PolyBLEP: it runs from 1 at
                // phase 0 to -1 at 0.5 and back.
                s = 4.0f * std::abs(p - 0.5f) - 1.0f;
            } else if constexpr (W == Wave::Saw) {
                s = 2.0f * p - 1.0f - PolyBlepFlat(p, dt, inv);
            } else if constexpr (W == Wave::Square) {
                // The square rises at phase 0 and falls at 0.5. q is shifted so that it wraps
                // where the fall happens, and its correction has the opposite sign because that
                // edge goes down. At p = 0 the sum is 1 - 1 = 0, midway through the edge.
                const float q = Frac(p + 0.5f);
                s = (p < 0.5f ? 1.0f : -1.0f) + PolyBlepFlat(p, dt, inv) - PolyBlepFlat(q, dt, inv);
            } else {
                // Same scheme with the falling edge at a quarter of the cycle: p + 0.75 wraps at p
                // = 0.25.
                const float q = Frac(p + 0.75f);
                s = (p < 0.25f ? 1.0f : -1.0f) + PolyBlepFlat(p, dt, inv) - PolyBlepFlat(q, dt, inv);
            }
            left[i] += s * gl;
            right[i] += s * gr;
        }
        // The phase reached at the end of the chunk is stored, so the next chunk joins without a
        // click even when its dt differs.
        bank.phase[v] = Frac(p0 + static_cast<float>(frames) * dt);
    }
}

// Choosing the wave once per chunk keeps the choice out of the sample loops, where each wave has
// its own compiled version.
void RunBank(Wave wave, OscBank& bank, float* left, float* right, std::size_t frames) {
    switch (wave) {
        case Wave::Sine: return RunBankT<Wave::Sine>(bank, left, right, frames);
        case Wave::Triangle: return RunBankT<Wave::Triangle>(bank, left, right, frames);
        case Wave::Saw: return RunBankT<Wave::Saw>(bank, left, right, frames);
        case Wave::Square: return RunBankT<Wave::Square>(bank, left, right, frames);
        case Wave::Pulse: return RunBankT<Wave::Pulse>(bank, left, right, frames);
    }
}

// ---- [envelopes and filters]

// ADSR stepped once per sample; curves are exponential in the decay, cubic in the release so the
// note reaches exactly zero.
class EnvelopeRun {
public:
    // A zero attack gives a step of 1, so full level comes on the first sample, and a zero decay
    // gives a factor of 0, so sustain follows at once. The -4 makes the decay time the point where
    // e^-4, about 1.8%, of the way to sustain is left: from 1 to a sustain of 0.5, the level is
    // then about 0.509.
    EnvelopeRun(const Envelope& e, float gateSeconds)
        : e_(e),
          attackStep_(e.attack > 0.0f ? 1.0f / (e.attack * kRateF) : 1.0f),
          decayCoef_(e.decay > 0.0f ? std::exp(-4.0f / (e.decay * kRateF)) : 0.0f),
          releaseStep_(e.release > 0.0f ? 1.0f / (e.release * kRateF) : 1.0f),
          gateFrames_(static_cast<std::int64_t>(gateSeconds * kRateF)) {}

    float Step() {
        // The release starts from the level actually reached, so a note shorter than its attack
        // falls from there instead of jumping. The test comes before the count, so a gate of 0
        // releases on the first sample from level 0 and the note is silent.
        if (n_ == gateFrames_) {
            releaseFrom_ = level_;
            releasing_ = true;
        }
        ++n_;
        if (releasing_) {
            progress_ += releaseStep_;
            // Once progress passes 1 the clamp holds the level at zero, so stepping beyond the end
            // of the release is harmless.
            float r = std::max(0.0f, 1.0f - progress_);
            level_ = releaseFrom_ * r * r * r;
            return level_;
        }
        if (attacking_) {
            level_ += attackStep_;
            if (level_ >= 1.0f) {
                level_ = 1.0f;
                attacking_ = false;
            }
            return level_;
        }
        level_ = e_.sustain + (level_ - e_.sustain) * decayCoef_;
        return level_;
    }

    // The next `count` levels times `scale`; the state stays in registers for the whole block.
    void Fill(float* out, std::size_t count, float scale) {
        for (std::size_t i = 0; i < count; ++i) out[i] = Step() * scale;
    }

private:
    Envelope e_;
    float attackStep_, decayCoef_, releaseStep_;
    std::int64_t gateFrames_;
    std::int64_t n_ = 0;
    float level_ = 0.0f, releaseFrom_ = 0.0f, progress_ = 0.0f;
    bool attacking_ = true, releasing_ = false;
};

// Topology-preserving state-variable filter (lowpass and bandpass outputs).
class Svf {
public:
    // Changes the coefficients but leaves the filter's memory, so the cutoff can move during a
    // note. The upper clamp keeps tan() away from its pole at half the sample rate. Resonance
    // stops at 0.95, which leaves k at 0.1, so some damping remains. Until the first Set the
    // coefficients are zero and the output is silence.
    void Set(float cutoffHz, float resonance) {
        float fc = std::clamp(cutoffHz, 20.0f, 0.45f * kRateF);
        float g = std::tan(std::numbers::pi_v<float> * fc / kRateF);
        float k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.95f);
        a1_ = 1.0f / (1.0f + g * (g + k));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    float Low(float v0) {
        Tick(v0);
        return low_;
    }
    // Lowpass in place over a block.
    void Run(float* x, std::size_t count) {
        // The state is held in locals through the loop and written back after it: x points to
        // floats and could, for all the compiler knows, alias the members, which would force a
        // load and store per sample.
        float ic1 = ic1_, ic2 = ic2_;
        for (std::size_t i = 0; i < count; ++i) {
            float v3 = x[i] - ic2;
            float v1 = a1_ * ic1 + a2_ * v3;
            float v2 = ic2 + a2_ * ic1 + a3_ * v3;
            ic1 = 2.0f * v1 - ic1;
            ic2 = 2.0f * v2 - ic2;
            x[i] = v2;
        }
        ic1_ = ic1;
        ic2_ = ic2;
    }
    float Band(float v0) {
        Tick(v0);
        return band_;
    }
    // Two channels through two filters with the same coefficients, in one loop so the two
    // recurrences overlap.
    static void RunStereo(Svf& a, Svf& b, float* left, float* right, std::size_t count) {
        const float a1 = a.a1_, a2 = a.a2_, a3 = a.a3_;
        float l1 = a.ic1_, l2 = a.ic2_, r1 = b.ic1_, r2 = b.ic2_;
        for (std::size_t i = 0; i < count; ++i) {
            const float lv3 = left[i] - l2, rv3 = right[i] - r2;
            const float lv1 = a1 * l1 + a2 * lv3, rv1 = a1 * r1 + a2 * rv3;
            const float lv2 = l2 + a2 * l1 + a3 * lv3, rv2 = r2 + a2 * r1 + a3 * rv3;
            l1 = 2.0f * lv1 - l1;
            r1 = 2.0f * rv1 - r1;
            l2 = 2.0f * lv2 - l2;
            r2 = 2.0f * rv2 - r2;
            left[i] = lv2;
            right[i] = rv2;
        }
        a.ic1_ = l1;
        a.ic2_ = l2;
        b.ic1_ = r1;
        b.ic2_ = r2;
    }

private:
    // One step of two chained trapezoidal integrators. v1 is the band output and v2 the low one;
    // doubling each and subtracting the old state gives the state for the next sample. Run and
    // RunStereo repeat this arithmetic, so a change here belongs there too.
    void Tick(float v0) {
        float v3 = v0 - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        band_ = v1;
        low_ = v2;
    }
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f, ic1_ = 0.0f, ic2_ = 0.0f, low_ = 0.0f, band_ = 0.0f;
};

class OnePole {
public:
    // The coefficient is the share of the distance to the input covered per sample. At 44.1 kHz a
    // cutoff of 3000 Hz gives 1 - e^-0.427, about 0.35.
    explicit OnePole(float cutoffHz) : a_(1.0f - std::exp(-kTwoPi * cutoffHz / kRateF)) {}
    float Low(float x) { return z_ += a_ * (x - z_); }
    // What the lowpass leaves over. The call moves z_ on just as Low does.
    float High(float x) { return x - Low(x); }

private:
    float a_;
    float z_ = 0.0f;
};

// ---- [pan and reverb]

void PanGains(float pan, float& left, float& right) {
    // Equal-power pan: -1 to 1 maps to an angle from 0 to a quarter turn, so the squares of the
    // two gains add up to 1 and loudness holds across the field. At the centre both gains are
    // 0.707, not 1.
    float p = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    left = std::cos(p);
    right = std::sin(p);
}

// Freeverb-style: parallel damped combs into series allpasses, per channel, the right channel's
// delays a little longer for width.
class Reverb {
public:
    // Delays are in samples at half the clip rate.
    Reverb(float room, float damp) : room_(room), damp_(damp) {
        static constexpr std::array<std::size_t, 4> kCombs{558, 639, 711, 779};
        static constexpr std::array<std::size_t, 2> kAllpasses{278, 220};
        for (std::size_t ch = 0; ch < 2; ++ch) {
            // The right channel's lines are 12 samples longer, about half a millisecond at half
            // rate. The buffers start at zero, so the reverb is silent until it is fed.
            for (std::size_t i = 0; i < kCombs.size(); ++i) combs_[ch][i].buffer.assign(kCombs[i] + ch * 12, 0.0f);
            for (std::size_t i = 0; i < kAllpasses.size(); ++i) allpasses_[ch][i].buffer.assign(kAllpasses[i] + ch * 12, 0.0f);
        }
    }
    // Advances one channel by one half-rate sample. The channels share no lines, so each can be
    // fed separately, but a channel needs its samples in order. The 0.28 leaves headroom for the
    // sum of the four combs.
    float Process(std::size_t ch, float in) {
        float input = in * 0.28f;
        float out = 0.0f;
        for (Line& c : combs_[ch]) {
            float y = c.buffer[c.pos];
            // The old sample is smoothed before it is fed back, so treble dies faster than bass
            // with each trip round the line. room_ is the feedback gain and must stay below 1 for
            // the tail to die away; Render clamps it to 0.98.
            c.filter = y * (1.0f - damp_) + c.filter * damp_;
            c.buffer[c.pos] = input + c.filter * room_;
            if (++c.pos == c.buffer.size()) c.pos = 0;
            out += y;
        }
        for (Line& a : allpasses_[ch]) {
            // The allpasses run one after the other, each fed by the one before, and thicken the
            // combs' separate echoes into a denser tail.
            float b = a.buffer[a.pos];
            a.buffer[a.pos] = out + b * 0.5f;
            if (++a.pos == a.buffer.size()) a.pos = 0;
            out = b - out;
        }
        return out;
    }

private:
    struct Line {
        std::vector<float> buffer;
        std::size_t pos = 0;
        float filter = 0.0f;
    };
    float room_, damp_;
    std::array<std::array<Line, 4>, 2> combs_;
    std::array<std::array<Line, 2>, 2> allpasses_;
};

}  // namespace

double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

Song::Song(double bpm, std::size_t frames, bool loop, std::uint32_t seed)
    : bpm_(bpm), frames_(frames), loop_(loop), rng_(seed) {
    // Written as a negated comparison so that a NaN tempo is rejected as well as zero and negative
    // ones.
    if (!(bpm > 0.0) || frames == 0) throw std::invalid_argument("Song: tempo and length must be positive");
    musicL_.assign(frames, 0.0f);
    musicR_.assign(frames, 0.0f);
    // The sends hold one slot per two frames, rounded up so the last frame of an odd length has a
    // slot: 5 frames need 3 slots, and frame 4 goes to slot 2.
    sendL_.assign((frames + 1) / 2, 0.0f);
    sendR_.assign((frames + 1) / 2, 0.0f);
}

// ---- [songs]

std::size_t SongForm::Frames() const {
    // A song's beats at its tempo; an effect's beats are seconds.
    const double seconds = loop ? std::max(0.0, beats) * 60.0 / std::max(bpm, 1.0) : std::max(0.0, beats);
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

Song::Song(const SongForm& form, std::uint32_t seed) : Song(form.bpm, form.Frames(), form.loop, seed) {}

// Rounds from the absolute beat instead of adding up rounded steps, so timing errors do not build
// up over a long song.
std::int64_t Song::BeatToFrame(double beat) const { return std::llround(beat * SecondsPerBeat() * kRate); }

// Maps a timeline frame to a buffer index, or to -1 for nowhere. With 100 frames, a loop sends 103
// to 3 and -3 to 97; the extra addition is needed because % keeps the sign of its left side. In a
// one-shot both give -1, so a sound starting before frame 0 is dropped whole, not trimmed.
std::int64_t Song::Slot(std::int64_t frame) const {
    const auto n = static_cast<std::int64_t>(frames_);
    if (loop_) {
        std::int64_t m = frame % n;
        return m < 0 ? m + n : m;
    }
    return frame >= 0 && frame < n ? frame : -1;
}

std::int64_t Song::Next(std::int64_t slot) const {
    if (slot < 0) return -1;
    ++slot;
    if (slot == static_cast<std::int64_t>(frames_)) return loop_ ? 0 : -1;
    return slot;
}

// ---- [notes and chords]

void Song::Note(const Instrument& inst, double beat, double lengthBeats, int midi, float velocity) {
    Voices(inst, beat, lengthBeats, &midi, 1, velocity);
}

void Song::Chord(const Instrument& inst, double beat, double lengthBeats, std::initializer_list<int> midis, float velocity) {
    Voices(inst, beat, lengthBeats, midis.begin(), midis.size(), velocity);
}

void Song::Chord(const Instrument& inst, double beat, double lengthBeats, const std::vector<int>& midis, float velocity) {
    Voices(inst, beat, lengthBeats, midis.data(), midis.size(), velocity);
}

// Builds one oscillator per note and unison voice, then takes the sum chunk by chunk through
// filter, drive and amplitude envelope into the buses. The notes of a chord therefore share one
// filter and one saturation stage, as they would in a paraphonic synthesiser.
void Song::Voices(const Instrument& inst, double beat, double lengthBeats, const int* midis, std::size_t notes,
                  float velocity) {
    const std::size_t unison = static_cast<std::size_t>(std::clamp(inst.unison, 1, 4));
    if (notes == 0) return;
    if (notes * unison > OscBank::kMax) {
        // Split big chords; each part still shares its envelope and filter.
        const std::size_t per = OscBank::kMax / unison;
        for (std::size_t k = 0; k < notes; k += per) Voices(inst, beat, lengthBeats, midis + k, std::min(per, notes - k), velocity);
        return;
    }
    const float gate = static_cast<float>(std::max(0.0, lengthBeats) * SecondsPerBeat());
    // The length includes the release, so the envelope can fall to zero before rendering stops;
    // the extra sample covers the truncation.
    const auto count = static_cast<std::int64_t>((gate + inst.amp.release) * kRateF) + 1;
    // Detuned voices add roughly in power, so dividing by the root of their number keeps loudness
    // about level: 4 voices are halved. The root of 2 cancels the 0.707 of a centred pan.
    const float amp = inst.gain * velocity / std::sqrt(static_cast<float>(unison)) * std::numbers::sqrt2_v<float>;
    // A cutoff at or above the filter's own clamp with no envelope would change almost nothing, so
    // the filter is skipped.
    const bool filtered = inst.cutoffHz < 0.45f * kRateF || inst.cutoffEnvHz > 0.0f;
    const bool fm = inst.fmRatio > 0.0f;

    float panL = 0.0f, panR = 0.0f;
    PanGains(inst.pan, panL, panR);
    // Every oscillator of every note in one bank; rate[] is its frequency before modulation.
    OscBank bank;
    for (std::size_t k = 0; k < notes; ++k) {
        const auto hz = static_cast<float>(MidiToHz(midis[k]));
        for (std::size_t u = 0; u < unison; ++u) {
            const std::size_t v = bank.count++;
            // Spreads the voices evenly from -1 to 1: three voices get -1, 0 and 1. A lone voice
            // gets 0, which leaves it in tune and at the instrument's pan.
            const float spread = unison > 1 ? static_cast<float>(u) / static_cast<float>(unison - 1) * 2.0f - 1.0f : 0.0f;
            // Random start phases stop the unison voices from lining up into a hard, phasey
            // attack. These draws come from the song's shared generator, so adding or moving a
            // note alters the random values later sounds receive.
            bank.phase[v] = rng_.Next() * 0.5f + 0.5f;
            bank.rate[v] = hz * static_cast<float>(std::exp2(inst.detuneCents * spread / 1200.0)) / kRateF;
            float l = 0.0f, r = 0.0f;
            PanGains(std::clamp(inst.pan + spread * inst.width, -1.0f, 1.0f), l, r);
            bank.gainL[v] = l;
            bank.gainR[v] = r;
        }
    }
    OscBank sub;  // one octave down, centred
    // One sine per note without unison, starting at phase 0. It cannot overflow its bank, since
    // the split above has already limited the number of notes.
    if (inst.subLevel > 0.0f) {
        for (std::size_t k = 0; k < notes; ++k) {
            const std::size_t v = sub.count++;
            sub.rate[v] = static_cast<float>(MidiToHz(midis[k]) * 0.5) / kRateF;
            sub.gainL[v] = inst.subLevel * panL;
            sub.gainR[v] = inst.subLevel * panR;
        }
    }
    std::array<float, OscBank::kMax> modPhase{};

    EnvelopeRun ampEnv(inst.amp, gate);
    EnvelopeRun filterEnv(inst.filterEnv, gate);
    Svf filterL, filterR;
    // A value no ordinary cutoff takes, so the first chunk sets the coefficients; without that the
    // filter would output silence.
    float lastCutoff = -1.0f;
    float fmIndex = inst.fmIndex;
    const float fmCoef = Decay(inst.fmDecay);

    std::array<float, kChunk> left{}, right{}, env{};
    std::int64_t slot = Slot(BeatToFrame(beat));
    // slot turns to -1 when a one-shot song runs out, which ends the note early. In a loop it
    // wraps instead, and a release past the end rings on over the start.
    for (std::int64_t n0 = 0; n0 < count && slot >= 0; n0 += static_cast<std::int64_t>(kChunk)) {
        const auto m = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), count - n0));
        const float t = static_cast<float>(n0) / kRateF;
        float cents = 0.0f;
        if (inst.vibratoCents > 0.0f && t > inst.vibratoDelay) {
            // After its delay the vibrato grows to full depth over 0.3 s, so halfway there, at
            // 0.15 s, it has half its cents.
            const float depth = std::min(1.0f, (t - inst.vibratoDelay) / 0.3f) * inst.vibratoCents;
            cents += depth * SinTurn(Frac(inst.vibratoHz * t));
        }
        // The offset falls by e per glideTime and is dropped after eight: a glide from 12
        // semitones starts 1200 cents away and by then is within about 0.4 cents. A glideTime of 0
        // fails the test even at t = 0, so the division below it is not reached.
        if (inst.glideFromSemitones != 0.0f && t < 8.0f * inst.glideTime)
            cents += 100.0f * inst.glideFromSemitones * std::exp(-t / inst.glideTime);
        // The first chunk must fill dt whatever the modulation. After that an unmodulated note
        // keeps its steps and skips exp2().
        if (n0 == 0 || cents != 0.0f) {
            const float bend = cents != 0.0f ? std::exp2(cents / 1200.0f) : 1.0f;
            for (std::size_t v = 0; v < bank.count; ++v) bank.dt[v] = bank.rate[v] * bend;
            for (std::size_t v = 0; v < sub.count; ++v) sub.dt[v] = sub.rate[v] * bend;
        }

        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        if (fm) {
            // Two-operator FM, one carrier per note, centred: electric pianos, bells, organs. The
            // index decays through the chunk; its per-sample factors are precomputed.
            std::array<float, kChunk> index{};
            // Dividing by 2 pi turns the index from radians into turns, the unit of the phases: an
            // index of 2 swings the carrier by about 0.32 turns. Filling the table once before the
            // carrier loop also makes the decay run once per sample, not once per carrier.
            for (std::size_t i = 0; i < m; ++i) {
                index[i] = fmIndex * (1.0f / kTwoPi);
                fmIndex *= fmCoef;
            }
            const int mi = static_cast<int>(m);
            for (std::size_t v = 0; v < bank.count; ++v) {
                const float p0 = bank.phase[v], dt = bank.dt[v];
                // The modulator's step derives from the already bent carrier step, so their ratio,
                // and with it the timbre, holds through vibrato and glide.
                const float q0 = modPhase[v], mdt = dt * inst.fmRatio;
                for (int i = 0; i < mi; ++i) {
                    const float fi = static_cast<float>(i);
                    const float mod = SinTurn(Frac(q0 + fi * mdt)) * index[i];
                    const float s = SinTurn(Frac(Frac(p0 + fi * dt) + mod));
                    left[i] += s * panL;
                    right[i] += s * panR;
                }
                bank.phase[v] = Frac(p0 + static_cast<float>(m) * dt);
                modPhase[v] = Frac(q0 + static_cast<float>(m) * mdt);
            }
        } else {
            RunBank(inst.wave, bank, left.data(), right.data(), m);
        }
        if (sub.count > 0) RunBank(Wave::Sine, sub, left.data(), right.data(), m);

        float fe = 0.0f;
        if (inst.cutoffEnvHz > 0.0f) {
            // One envelope value serves the whole chunk, yet the envelope still has to be stepped
            // through the remaining samples; otherwise it would run about 64 times too slowly.
            fe = filterEnv.Step();
            for (std::size_t i = 1; i < m; ++i) filterEnv.Step();
        }
        if (filtered) {
            // tan() only when the cutoff moves; RunStereo takes the coefficients from filterL.
            const float fc = inst.cutoffHz + inst.cutoffEnvHz * fe;
            if (fc != lastCutoff) {
                filterL.Set(fc, inst.resonance);
                lastCutoff = fc;
            }
            Svf::RunStereo(filterL, filterR, left.data(), right.data(), m);
        }
        if (inst.drive > 0.0f) {
            // Gain into the saturator is partly taken back after it: a drive of 1 gives 2 in and
            // 2/3 out. This comes before the amplitude envelope, so a note keeps its grit while it
            // fades.
            const float pre = 1.0f + inst.drive, post = 1.0f / (1.0f + inst.drive * 0.5f);
            for (std::size_t i = 0; i < m; ++i) {
                left[i] = SoftSat(left[i] * pre) * post;
                right[i] = SoftSat(right[i] * pre) * post;
            }
        }
        ampEnv.Fill(env.data(), m, amp);
        for (std::size_t i = 0; i < m; ++i) {
            left[i] *= env[i];
            right[i] *= env[i];
        }
        slot = WriteBlock(slot, left.data(), right.data(), m, inst.reverbSend, false);
    }
}

// Adds a chunk to a bus and returns the slot where the next one continues, or -1 at the end of a
// one-shot. With 1000 frames and a loop, 64 samples from slot 990 are written as runs of 10 and
// 54, and 54 is returned. A sound longer than the loop wraps again and piles onto itself.
std::int64_t Song::WriteBlock(std::int64_t slot, const float* left, const float* right, std::size_t count, float send,
                              bool drum) {
    // Set for whatever comes through Percussion, including Crackle and Riser, and whether or not a
    // drum bus exists. Without that bus, drums land straight in the music bus.
    drumsWritten_ = drumsWritten_ || drum;
    float* outL = drum && !drumL_.empty() ? drumL_.data() : musicL_.data();
    float* outR = drum && !drumR_.empty() ? drumR_.data() : musicR_.data();
    const float half = send * 0.5f;
    std::size_t done = 0;
    while (done < count && slot >= 0) {
        // The longest run that does not cross the end of the buffer.
        const auto start = static_cast<std::size_t>(slot);
        const std::size_t run = std::min(count - done, frames_ - start);
        for (std::size_t k = 0; k < run; ++k) {
            const std::size_t i = start + k;
            outL[i] += left[done + k];
            outR[i] += right[done + k];
            // The reverb runs at half rate: each send slot is the mean of two frames.
            sendL_[i / 2] += left[done + k] * half;
            sendR_[i / 2] += right[done + k] * half;
        }
        done += run;
        slot = start + run == frames_ ? (loop_ ? 0 : -1) : static_cast<std::int64_t>(start + run);
    }
    return slot;
}

// ---- [plucked strings]

void Song::Pluck(const PluckTone& tone, double beat, double lengthBeats, int midi, float velocity) {
    // Plucked string by Karplus-Strong: a burst of noise circulates in a delay line one period
    // long and loses a little treble on each trip, as a real string does.
    const double hz = MidiToHz(midi);
    const float gate = static_cast<float>(std::max(0.0, lengthBeats) * SecondsPerBeat());
    // After the gate the string is damped hard and rings out for a moment.
    const auto count = static_cast<std::int64_t>((gate + 0.15f) * kRateF);
    // The delay line holds one period; the averaging loop filter adds half a sample of delay.
    const double period = kRate / hz - 0.5;
    // At 44.1 kHz note 57 has a period of 200.45 samples, or 199.95 after the half sample: 199 go
    // into the line and 0.95 to the allpass. The minimum of 2 keeps the line usable for extremely
    // high notes, where the fraction is then held at 0.
    const auto len = static_cast<std::size_t>(std::max(2.0, std::floor(period)));
    const auto frac = static_cast<float>(std::max(0.0, period - static_cast<double>(len)));
    std::vector<float> line(len);
    // Brightness sets how much treble the initial noise holds, with a cutoff from 300 to 9300 Hz,
    // much like the hardness of the pick.
    OnePole pick(300.0f + 9000.0f * std::clamp(tone.brightness, 0.0f, 1.0f));
    for (float& s : line) s = pick.Low(rng_.Next());
    float mean = 0.0f;
    for (float s : line) mean += s;
    mean /= static_cast<float>(line.size());
    for (float& s : line) s -= mean;  // no DC, or the string thumps when the mute closes

    float panL = 0.0f, panR = 0.0f;
    PanGains(tone.pan, panL, panR);
    const float gain = tone.gain * velocity;
    panL *= gain;
    panR *= gain;
    // muteAfter is a fraction of the gate: 0.5 damps the string halfway through, and 0 or less
    // leaves it ringing for the full gate.
    const auto muteAt = static_cast<std::int64_t>(tone.muteAfter > 0.0f ? gate * tone.muteAfter * kRateF : gate * kRateF);
    const std::size_t size = line.size();
    std::size_t pos = 0;
    float prev = 0.0f, allpassState = 0.0f;
    const float apCoef = (1.0f - frac) / (1.0f + frac);
    OnePole body(140.0f);
    std::array<float, kChunk> left{}, right{};
    std::int64_t slot = Slot(BeatToFrame(beat));
    for (std::int64_t n0 = 0; n0 < count && slot >= 0; n0 += static_cast<std::int64_t>(kChunk)) {
        const auto m = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), count - n0));
        for (std::size_t k = 0; k < m; ++k) {
            const std::int64_t n = n0 + static_cast<std::int64_t>(k);
            const float out = line[pos];
            const std::size_t next = pos + 1 == size ? 0 : pos + 1;
            // The factor applies once per trip round the line. At 220 Hz the 0.15 s tail has about
            // 33 trips, and 0.9^33 leaves roughly 3% of the level.
            const float damping = n < muteAt ? tone.sustain : 0.9f;
            // Averaging neighbours takes most from the highest harmonics, so the tone darkens as
            // it rings. line[next] still holds the previous trip's value, because the write to
            // line[pos] comes afterwards.
            const float avg = 0.5f * (out + line[next]) * damping;
            // First-order allpass for the fractional part of the period keeps the string in tune.
            const float tuned = apCoef * (avg - allpassState) + prev;
            prev = avg;
            allpassState = tuned;
            line[pos] = tuned;
            pos = next;

            // Takes away half of what lies below about 140 Hz to thin out the boom.
            float s = out - body.Low(out) * 0.5f;
            if (tone.drive > 0.0f) s = SoftSat(s * (1.0f + tone.drive * 4.0f)) * 0.6f;
            // The last 256 samples ramp down to 1/256, so whatever still rings stops without a
            // click.
            if (n > count - 256) s *= static_cast<float>(count - n) / 256.0f;
            left[k] = s * panL;
            right[k] = s * panR;
        }
        slot = WriteBlock(slot, left.data(), right.data(), m, tone.reverbSend, false);
    }
}

// Shared frame for the drums and textures: pans, scales and writes what sample(n) returns. It
// calls sample once per frame with n rising from 0, so the callers' lambdas can carry phases,
// envelopes and filters from one call to the next. In a one-shot song the calls stop at the end of
// the buffer.
template <class SampleFn>
// ---- [drums]

void Song::Percussion(std::int64_t start, float seconds, float pan, float gain, float send, SampleFn&& sample) {
    const auto count = static_cast<std::int64_t>(seconds * kRateF);
    float panL = 0.0f, panR = 0.0f;
    PanGains(pan, panL, panR);
    panL *= gain;
    panR *= gain;
    std::array<float, kChunk> left{}, right{};
    std::int64_t slot = Slot(start);
    for (std::int64_t n0 = 0; n0 < count && slot >= 0; n0 += static_cast<std::int64_t>(kChunk)) {
        const auto m = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), count - n0));
        for (std::size_t k = 0; k < m; ++k) {
            const float s = sample(n0 + static_cast<std::int64_t>(k));
            left[k] = s * panL;
            right[k] = s * panR;
        }
        slot = WriteBlock(slot, left.data(), right.data(), m, send, true);
    }
}

void Song::Kick(const DrumKit& kit, double beat, float velocity) {
    const std::int64_t start = BeatToFrame(beat);
    // Remembers the hit for Render, which dips the music at these frames when ducking is on.
    kicks_.push_back(start);
    float phase = 0.0f;
    OnePole click(3000.0f);
    // The pitch is the end frequency plus an offset that falls by e per kickPitchDecay: from 150
    // to 50 Hz it is near 87 Hz after one such time. Stepping the phase by the current pitch keeps
    // the sweep continuous.
    float sweep = kit.kickStartHz - kit.kickEndHz, body = 1.0f;
    const float sweepCoef = Decay(kit.kickPitchDecay), bodyCoef = Decay(kit.kickDecay);
    const auto clickFrames = static_cast<std::int64_t>(0.004f * kRateF);
    const auto attackFrames = static_cast<std::int64_t>(0.0008f * kRateF);
    Percussion(start, kit.kickDecay * 2.2f, 0.0f, kit.kickGain * velocity, 0.02f, [&](std::int64_t n) {
        phase = Advance(phase, (kit.kickEndHz + sweep) / kRateF);
        sweep *= sweepCoef;
        float s = SinTurn(phase) * body;
        body *= bodyCoef;
        // A burst of softened noise, fading in a straight line over 4 ms, gives the beater's click
        // on top of the sine.
        if (n < clickFrames)
            s += click.Low(rng_.Next()) * kit.kickClick * (1.0f - static_cast<float>(n) / static_cast<float>(clickFrames));
        // A ramp of 35 frames at 44.1 kHz hides the step from silence without dulling the hit.
        const float attack = n < attackFrames ? static_cast<float>(n) / static_cast<float>(attackFrames) : 1.0f;
        return SoftSat(s * 1.4f) * attack;
    });
}

void Song::Snare(const DrumKit& kit, double beat, float velocity) {
    Svf band;
    band.Set(3200.0f, 0.2f);
    OnePole hp(900.0f);
    float p1 = 0.0f, p2 = 0.0f;
    const float d1 = kit.snareToneHz / kRateF, d2 = kit.snareToneHz * 1.62f / kRateF;
    // Shifts the balance from drum head to snare wires: a snareNoise of 0.8 starts the tone at 0.6
    // and the noise at 0.8. The tone also dies in under half the time, so the hit ends in noise.
    float toneEnv = 1.0f - kit.snareNoise * 0.5f, noiseEnv = kit.snareNoise;
    const float toneCoef = Decay(kit.snareDecay * 0.45f), noiseCoef = Decay(kit.snareDecay);
    const auto attackFrames = static_cast<std::int64_t>(0.0006f * kRateF);
    Percussion(BeatToFrame(beat), kit.snareDecay * 4.0f, 0.05f, kit.snareGain * velocity, kit.snareSend, [&](std::int64_t n) {
        const float tone = (SinTurn(p1) * 0.6f + SinTurn(p2) * 0.35f) * toneEnv;
        p1 = Advance(p1, d1);
        p2 = Advance(p2, d2);
        const float x = hp.High(rng_.Next());
        const float noise = (band.Band(x) * 1.2f + x * 0.35f) * noiseEnv;
        toneEnv *= toneCoef;
        noiseEnv *= noiseCoef;
        const float attack = n < attackFrames ? static_cast<float>(n) / static_cast<float>(attackFrames) : 1.0f;
        return (tone + noise) * attack;
    });
}

void Song::Clap(const DrumKit& kit, double beat, float velocity) {
    Svf band;
    band.Set(1150.0f, 0.35f);
    // Three quick slaps, then the room.
    const std::array<std::int64_t, 4> at{0, static_cast<std::int64_t>(0.011f * kRateF), static_cast<std::int64_t>(0.023f * kRateF),
                                         static_cast<std::int64_t>(0.031f * kRateF)};
    const float slapCoef = Decay(0.006f), tailCoef = Decay(0.11f);
    float env = 0.0f;
    Percussion(BeatToFrame(beat), 0.45f, -0.05f, kit.clapGain * velocity, kit.clapSend, [&](std::int64_t n) {
        // Each slap lifts the envelope back to 1. With a 6 ms decay it falls to about 0.16 in the
        // 11 ms before the second, so the slaps are heard apart. At the fourth mark it is raised
        // to at least 0.7 and the slower 110 ms tail takes over.
        if (n == at[0] || n == at[1] || n == at[2]) env = 1.0f;
        if (n == at[3]) env = std::max(env, 0.7f);
        env *= n >= at[3] ? tailCoef : slapCoef;
        return band.Band(rng_.Next()) * env * 2.2f;
    });
}

void Song::HiHat(const DrumKit& kit, double beat, float velocity, bool open) {
    // Two highpasses in series double the slope, leaving little below 6.5 kHz. Open and closed
    // hats differ here in nothing but the decay, which also sets the length.
    OnePole hp1(6500.0f), hp2(6500.0f);
    const float decay = open ? kit.openHatDecay : kit.hatDecay;
    const float coef = Decay(decay);
    float env = 1.6f;
    Percussion(BeatToFrame(beat), decay * 5.0f, kit.hatPan, kit.hatGain * velocity, 0.06f, [&](std::int64_t) {
        const float s = hp2.High(hp1.High(rng_.Next())) * env;
        env *= coef;
        return s;
    });
}

void Song::Ride(const DrumKit& kit, double beat, float velocity) {
    // Square partials at bell-like ratios give the ping; noise gives the wash.
    static constexpr std::array<float, 5> kPartials{1.0f, 1.48f, 1.93f, 2.57f, 3.14f};
    std::array<float, 5> phase{};
    OnePole hp(4000.0f);
    float ping = 1.0f, wash = 0.3f;
    const float pingCoef = Decay(0.4f), washCoef = Decay(0.18f);
    Percussion(BeatToFrame(beat), 0.9f, kit.ridePan, kit.rideGain * velocity, 0.12f, [&](std::int64_t n) {
        float metal = 0.0f;
        for (std::size_t k = 0; k < kPartials.size(); ++k) {
            metal += phase[k] < 0.5f ? 0.2f : -0.2f;
            phase[k] = Advance(phase[k], 520.0f * kPartials[k] / kRateF);
        }
        const float s = hp.High(metal) * ping + hp.High(rng_.Next()) * wash;
        ping *= pingCoef;
        wash *= washCoef;
        return n < 22 ? s * static_cast<float>(n) / 22.0f : s;
    });
}

void Song::Shaker(const DrumKit& kit, double beat, float velocity) {
    OnePole hp(5000.0f);
    const auto attack = static_cast<std::int64_t>(0.008f * kRateF);
    const float coef = Decay(0.035f);
    float env = 1.0f;
    Percussion(BeatToFrame(beat), 0.12f, 0.35f, kit.shakerGain * velocity, 0.05f, [&](std::int64_t n) {
        // Rises in a straight line for 8 ms, then decays. env is multiplied in the second branch
        // alone, so it is still 1 when the attack ends and the two parts join.
        const float e = n < attack ? static_cast<float>(n) / static_cast<float>(attack) : (env *= coef);
        return hp.High(rng_.Next()) * e;
    });
}

// ---- [texture and mix]

void Song::Crackle(float level) {
    OnePole hiss(5000.0f);
    float pop = 0.0f;
    Percussion(0, static_cast<float>(frames_) / kRateF, 0.0f, level, 0.0f, [&](std::int64_t) {
        if (rng_.Next() > 0.99985f) pop = rng_.Range(0.3f, 1.0f) * (rng_.Next() > 0.0f ? 1.0f : -1.0f);
        const float s = hiss.Low(rng_.Next()) * 0.25f + pop;
        // A pop shrinks to about 2% in 20 samples, short enough to be heard as a tick.
        pop *= 0.82f;
        return s;
    });
}

void Song::Riser(double beat, double endBeat, float level) {
    const float seconds = static_cast<float>(std::max(0.0, endBeat - beat) * SecondsPerBeat());
    if (seconds <= 0.0f) return;
    const float frames = seconds * kRateF;
    Svf band;
    Percussion(BeatToFrame(beat), seconds, 0.0f, level, 0.6f, [&](std::int64_t n) {
        const float x = static_cast<float>(n) / frames;
        // The centre climbs exponentially, which sounds like a steady rise, from 300 Hz to about
        // 5.9 kHz. Every 16th sample is often enough to sound smooth and saves the costly tan()
        // and exp2(); n = 0 is among them, so the filter is set before its first use.
        if (n % 16 == 0) band.Set(300.0f * std::exp2(4.3f * x), 0.5f);
        return band.Band(rng_.Next()) * x * x;
    });
}

void Song::SetKickDucking(float depth, float recoverSeconds) {
    // Hits written before the drum bus existed would already be mixed into the music and would be
    // ducked with it.
    if (drumsWritten_) throw std::logic_error("Song::SetKickDucking must come before the first drum hit");
    duckDepth_ = std::clamp(depth, 0.0f, 1.0f);
    // The minimum of 10 ms keeps the recovery at several hundred frames, so Render does not divide
    // by a zero span.
    duckRecover_ = std::max(0.01f, recoverSeconds);
    // Drums get their own bus so the ducking leaves them alone.
    if (duckDepth_ > 0.0f && drumL_.empty()) {
        drumL_.assign(frames_, 0.0f);
        drumR_.assign(frames_, 0.0f);
    }
}

// ---- [rendering]

ClipPtr Song::Render(std::string name, const MixSettings& mix) {
    // An empty music bus marks a finished song, since the constructor refuses a length of zero.
    if (musicL_.empty()) throw std::logic_error("Song::Render: \"" + name + "\" was already rendered");
    const std::size_t n = frames_;
    if (duckDepth_ > 0.0f && !kicks_.empty()) {
        // Deepest dip wins where kicks overlap: a running gain, reset at each kick.
        std::vector<float> duck(n, 1.0f);
        const auto span = static_cast<std::int64_t>(duckRecover_ * kRateF);
        for (std::int64_t k : kicks_) {
            std::int64_t slot = Slot(k);
            for (std::int64_t j = 0; j < span && slot >= 0; ++j, slot = Next(slot)) {
                const float x = static_cast<float>(j) / static_cast<float>(span);
                const auto i = static_cast<std::size_t>(slot);
                // The gain starts at 1 - depth and recovers along a parabola: a depth of 0.6 gives
                // 0.4 at the kick and 0.85 halfway. Next carries a dip over the loop point, so a
                // kick near the end also ducks the start.
                duck[i] = std::min(duck[i], 1.0f - duckDepth_ * (1.0f - x) * (1.0f - x));
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            musicL_[i] *= duck[i];
            musicR_[i] *= duck[i];
        }
    }
    // Drums join after the ducking and before the level is measured, so they count toward peak and
    // RMS.
    if (!drumL_.empty()) {
        for (std::size_t i = 0; i < n; ++i) {
            musicL_[i] += drumL_[i];
            musicR_[i] += drumR_[i];
        }
        std::vector<float>().swap(drumL_);
        std::vector<float>().swap(drumR_);
    }

    // Reverb at half rate (delays halved): a tail needs no treble above 11 kHz, and this halves
    // the most expensive stage of the mix. The wet signal replaces the send in place.
    Reverb reverb(std::clamp(mix.reverbRoom, 0.0f, 0.98f), std::clamp(mix.reverbDamp, 0.0f, 1.0f));
    const std::size_t half = sendL_.size();
    if (loop_) {
        // Prime with the song's end so its tail is already ringing at frame 0.
        const std::size_t prime = std::min(half, static_cast<std::size_t>(1.5 * kRate));
        for (std::size_t j = half - prime; j < half; ++j) {
            reverb.Process(0, sendL_[j]);
            reverb.Process(1, sendR_[j]);
        }
    }
    for (std::size_t j = 0; j < half; ++j) {
        sendL_[j] = reverb.Process(0, sendL_[j]) * mix.reverbWet;
        sendR_[j] = reverb.Process(1, sendR_[j]) * mix.reverbWet;
    }
    // Back to full rate: wet[j] sits between frames 2j and 2j+1.
    auto up = [&](const std::vector<float>& w, std::size_t i) {
        // Linear interpolation: a frame lies a quarter slot from its own wet value and three
        // quarters from the neighbour on its side. Frame 4 mixes slots 2 and 1, frame 5 slots 2
        // and 3. At the ends a loop takes the slot from the other end, and a one-shot repeats its
        // own.
        const std::size_t j = i / 2;
        std::size_t other;
        if (i % 2 == 0)
            other = j > 0 ? j - 1 : (loop_ ? half - 1 : j);
        else
            other = j + 1 < half ? j + 1 : (loop_ ? 0 : j);
        return 0.75f * w[j] + 0.25f * w[other];
    };
    double sumSquares = 0.0;
    float peak = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float l = musicL_[i] += up(sendL_, i);
        const float r = musicR_[i] += up(sendR_, i);
        sumSquares += static_cast<double>(l) * l + static_cast<double>(r) * r;
        peak = std::max({peak, std::abs(l), std::abs(r)});
    }
    std::vector<float>().swap(sendL_);
    std::vector<float>().swap(sendR_);

    const double rms = std::sqrt(sumSquares / (2.0 * static_cast<double>(n)));
    float scale = 1.0f;
    // A positive targetPeak takes priority over the RMS target. The thresholds leave a nearly
    // silent song at a scale of 1 instead of dividing by almost zero.
    if (mix.targetPeak > 0.0f) {
        if (peak > 1e-9f) scale = mix.targetPeak / peak;
    } else if (rms > 1e-9) {
        scale = static_cast<float>(mix.targetRms / rms);
    }
    // Soft knee above 0.6 so the loud hits round off instead of clipping.
    auto limit = [](float x) {
        const float a = std::abs(x);
        if (a <= 0.6f) return x;
        const float y = 0.6f + 0.4f * std::tanh((a - 0.6f) / 0.4f);
        return x < 0.0f ? -y : y;
    };
    std::vector<std::int16_t> pcm(n * 2);
    const std::size_t fade = loop_ ? 0 : std::min<std::size_t>(n, 441);  // 10 ms, so a one-off ends without a click
    for (std::size_t i = 0; i < n; ++i) {
        float g = scale;
        // The factor runs from 1 at the first faded frame to 1/441 at the last. A loop has no
        // fade, as it would leave a dip at the seam.
        if (fade > 0 && i >= n - fade) g *= static_cast<float>(n - i) / static_cast<float>(fade);
        const float l = std::clamp(limit(musicL_[i] * g), -1.0f, 1.0f);
        const float r = std::clamp(limit(musicR_[i] * g), -1.0f, 1.0f);
        // Scaling by 32767 after the clamp keeps both signs within the 16-bit range. Samples are
        // interleaved, left first.
        pcm[2 * i] = static_cast<std::int16_t>(std::lrint(l * 32767.0f));
        pcm[2 * i + 1] = static_cast<std::int16_t>(std::lrint(r * 32767.0f));
    }
    std::vector<float>().swap(musicL_);
    std::vector<float>().swap(musicR_);
    return AudioClip::FromSamples(std::move(name), std::move(pcm), 2);
}

}  // namespace hw::synth
