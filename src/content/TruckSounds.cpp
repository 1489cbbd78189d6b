// The truck's own sounds, made by code: the engine's two loops, tyre scrub, the reverse beeper,
// the horn, the air brakes, the coupling and three kinds of knock, centred; the loops are
// seamless (whatever rings past a loop's end is added to its start, filters run round the loop
// until their state meets itself), so the vehicle can hold them for as long as it likes and
// change their pitch while they play.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/GameSounds.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/audio/Synth.h"

namespace hw {
namespace {

constexpr int kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<float>;

constexpr std::size_t FramesOf(double seconds) { return static_cast<std::size_t>(seconds * kRate + 0.5); }

// How long each sound is, in frames: the registry knows a clip's length before it renders.
constexpr std::size_t kEngineFrames = FramesOf(1.0);  // 60 firings of 735 frames
constexpr std::size_t kScrubFrames = FramesOf(1.5);
constexpr std::size_t kBeeperFrames = FramesOf(1.0);
constexpr std::size_t kHornFrames = FramesOf(1.0);
constexpr std::size_t kAirBrakeFrames = FramesOf(0.95);
constexpr std::size_t kCouplingFrames = FramesOf(0.6);
constexpr std::size_t kImpactLightFrames = FramesOf(0.45);
constexpr std::size_t kImpactMetalFrames = FramesOf(1.0);
constexpr std::size_t kImpactHeavyFrames = FramesOf(1.4);

// Adds a damped sine from frame `start` for five decay times; a loop wraps what runs past its end.
void Ring(Buffer& b, std::size_t start, double hz, double decaySeconds, float amp, bool wrap) {
    const std::size_t n = std::min(FramesOf(decaySeconds * 5.0), b.size());
    // A turning phasor and a falling envelope by recurrence: no sin or exp per sample.
    const double w = kTwoPi * hz / kRate, k = std::exp(-1.0 / (decaySeconds * kRate));
    const double cw = std::cos(w), sw = std::sin(w);
    double re = 1.0, im = 0.0, env = amp;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = start + i;
        if (at >= b.size()) {
            if (!wrap) return;
            at %= b.size();
        }
        b[at] += static_cast<float>(env * im);
        const double r = re * cw - im * sw;
        im = re * sw + im * cw;
        re = r;
        env *= k;
    }
}

// Adds white noise falling by e every `decaySeconds`, for five of them.
void Burst(Buffer& b, std::size_t start, double decaySeconds, float amp, synth::Noise& rng, bool wrap) {
    const std::size_t n = FramesOf(decaySeconds * 5.0);
    const double k = std::exp(-1.0 / (decaySeconds * kRate));
    double env = amp;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = start + i;
        if (at >= b.size()) {
            if (!wrap) return;
            at %= b.size();
        }
        b[at] += static_cast<float>(env) * rng.Next();
        env *= k;
    }
}

// One-pole filters. Over a loop they run round it twice, so the state at its start is the state
// its end leaves.
void Lowpass(Buffer& b, double hz, bool loop) {
    const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate));
    float y = 0;
    if (loop)
        for (float v : b) y += a * (v - y);
    for (float& v : b) v = y += a * (v - y);
}

void Highpass(Buffer& b, double hz, bool loop) {
    Buffer low = b;
    Lowpass(low, hz, loop);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] -= low[i];
}

// A band of noise: a two-pole resonator (constant peak gain) over white noise.
void BandNoise(Buffer& b, double hz, double q, float amp, synth::Noise& rng) {
    const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
    const double b0 = alpha / a0, a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : b) {
        const double x = rng.Next();
        const double y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        v += static_cast<float>(y) * amp;
    }
}

// Makes the last `fade` frames of `b` flow into its first, then drops them: a seamless loop of
// noise that was not made periodic.
void CrossfadeLoop(Buffer& b, std::size_t fade) {
    const std::size_t length = b.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(fade);
        b[i] = b[i] * t + b[length + i] * (1.0f - t);
    }
    b.resize(length);
}

// Soft saturation at `drive` (after bringing the peak to 1): knocks that strike harder.
void Saturate(Buffer& b, float drive) {
    float most = 0;
    for (float v : b) most = std::max(most, std::abs(v));
    if (most <= 0) return;
    for (float& v : b) v = std::tanh(drive * v / most);
}

ClipPtr Finish(std::string_view name, Buffer& b, float peak) {
    float most = 0;
    for (float v : b) most = std::max(most, std::abs(v));
    const float scale = most > 0 ? peak * 32767.0f / most : 0.0f;
    // Stereo like every built-in clip, the same on both sides (the truck is in front of you).
    std::vector<std::int16_t> pcm(2 * b.size());
    for (std::size_t i = 0; i < b.size(); ++i) pcm[2 * i] = pcm[2 * i + 1] = static_cast<std::int16_t>(std::lround(b[i] * scale));
    return AudioClip::FromSamples(std::string(name), std::move(pcm), 2);
}

// ---- the engine: a six-cylinder four-stroke diesel at kEngineClipRpm, one second of it (ten
// whole engine cycles), each firing a knock that rings the block. Under load the knocks bark
// harder and brighter, a turbo whistles and the sound saturates.
ClipPtr Engine(bool load) {
    constexpr int kCylinders = 6;
    const int firingsPerSecond = static_cast<int>(kEngineClipRpm / 60.0f) * kCylinders / 2;  // 60
    const std::size_t period = static_cast<std::size_t>(kRate / firingsPerSecond);          // 735 frames
    Buffer b(period * static_cast<std::size_t>(firingsPerSecond));
    static_assert(kEngineFrames == 735 * 60);
    synth::Noise character(70);  // the same cylinders in both loops, so they blend
    float cylinder[kCylinders];
    for (float& c : cylinder) c = character.Range(0.8f, 1.15f);
    synth::Noise rng(load ? 72 : 71);
    for (int k = 0; k < firingsPerSecond; ++k) {
        const float a = cylinder[k % kCylinders] * rng.Range(0.9f, 1.1f);
        const auto jitter = static_cast<std::ptrdiff_t>(rng.Range(-8.0f, 8.0f));
        const std::size_t at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(period) * k + jitter + 16);
        Ring(b, at, 68.0, 0.032, a, true);
        Ring(b, at, 141.0, 0.02, a * 0.55f, true);
        Ring(b, at, 318.0, 0.011, a * (load ? 0.6f : 0.3f), true);
        Ring(b, at, 760.0, 0.006, a * (load ? 0.5f : 0.12f), true);
        Burst(b, at, load ? 0.006 : 0.0035, a * (load ? 0.55f : 0.18f), rng, true);
    }
    Buffer bed(b.size());
    BandNoise(bed, 420.0, 0.7, load ? 0.12f : 0.05f, rng);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += bed[i];
    // Noise meets noise at the seam; the filter, run round the loop, smooths it like any other point.
    Lowpass(b, load ? 3200.0 : 1500.0, true);
    if (load) {
        for (std::size_t i = 0; i < b.size(); ++i)  // 2400 whole cycles a second: seamless
            b[i] += 0.035f * static_cast<float>(std::sin(kTwoPi * 2400.0 * static_cast<double>(i) / kRate));
        float most = 0;
        for (float v : b) most = std::max(most, std::abs(v));
        for (float& v : b) v = std::tanh(1.8f * v / most);
    }
    return Finish(load ? clip_names::kEngineLoad : clip_names::kEngine, b, 0.8f);
}

ClipPtr EngineIdle() { return Engine(false); }
ClipPtr EngineLoad() { return Engine(true); }

// Rubber dragged across tarmac: a rough band of noise round 1.4 kHz and a wavering squeal.
ClipPtr TyreScrub() {
    const std::size_t fade = FramesOf(0.12);
    Buffer b(kScrubFrames + fade);
    synth::Noise rng(73);
    BandNoise(b, 1400.0, 1.4, 0.7f, rng);
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 820.0 * (1.0 + 0.015 * std::sin(kTwoPi * 3.1 * t) + 0.01 * std::sin(kTwoPi * 7.3 * t));
        phase += kTwoPi * hz / kRate;
        const double swell = 0.6 + 0.4 * std::sin(kTwoPi * 1.7 * t) * std::sin(kTwoPi * 0.9 * t);
        b[i] += static_cast<float>(0.22 * swell * std::sin(phase));
    }
    CrossfadeLoop(b, fade);
    return Finish(clip_names::kTyreScrub, b, 0.7f);
}

// Half a second of a 1150 Hz beep (with a touch of its third harmonic), half a second of quiet.
ClipPtr ReverseBeeper() {
    Buffer b(kBeeperFrames);
    const std::size_t on = FramesOf(0.45), edge = FramesOf(0.006);
    for (std::size_t i = 0; i < on; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float ramp = static_cast<float>(std::min({1.0, static_cast<double>(i) / edge, static_cast<double>(on - i) / edge}));
        b[i] = ramp * static_cast<float>(std::sin(kTwoPi * 1150.0 * t) + 0.25 * std::sin(kTwoPi * 3450.0 * t));
    }
    return Finish(clip_names::kReverseBeeper, b, 0.6f);
}

// An air horn: two brassy tones a third apart (whole hertz, so one second loops), rounded off.
ClipPtr Horn() {
    Buffer b(kHornFrames);
    for (const double hz : {185.0, 233.0, 311.0}) {
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double cycle = hz * static_cast<double>(i) / kRate;
            const double saw = 2.0 * (cycle - std::floor(cycle)) - 1.0;
            b[i] += static_cast<float>(hz == 311.0 ? 0.4 * saw : saw);
        }
    }
    Lowpass(b, 2600.0, true);
    Lowpass(b, 4200.0, true);
    for (float& v : b) v = std::tanh(0.9f * v);
    return Finish(clip_names::kHorn, b, 0.75f);
}

// The valve clicks and the air hisses out, bright, falling away over most of a second.
ClipPtr AirBrake() {
    Buffer b(kAirBrakeFrames);
    synth::Noise rng(74);
    Ring(b, 0, 190.0, 0.012, 0.8f, false);
    Burst(b, 0, 0.002, 0.6f, rng, false);
    const std::size_t start = FramesOf(0.02), attack = FramesOf(0.015), hold = FramesOf(0.09);
    for (std::size_t i = start; i < b.size(); ++i) {
        const double t = static_cast<double>(i - start);
        const double env = t < attack ? t / attack : t < attack + hold ? 1.0 : std::exp(-(t - attack - hold) / (0.2 * kRate));
        b[i] += static_cast<float>(0.9 * env) * rng.Next();
    }
    Highpass(b, 2200.0, false);
    Highpass(b, 1200.0, false);
    return Finish(clip_names::kAirBrake, b, 0.8f);
}

// Steel jaws closing on a pin: a click, a dull body and short metallic rings, then a smaller knock.
ClipPtr Coupling() {
    Buffer b(kCouplingFrames);
    synth::Noise rng(75);
    Burst(b, 0, 0.002, 1.0f, rng, false);
    Ring(b, 0, 95.0, 0.09, 0.8f, false);
    Ring(b, 0, 310.0, 0.05, 0.5f, false);
    Ring(b, 0, 1270.0, 0.03, 0.35f, false);
    Ring(b, 0, 2830.0, 0.012, 0.25f, false);
    const std::size_t second = FramesOf(0.075);
    Burst(b, second, 0.0015, 0.4f, rng, false);
    Ring(b, second, 420.0, 0.03, 0.3f, false);
    Ring(b, second, 1450.0, 0.02, 0.2f, false);
    return Finish(clip_names::kCoupling, b, 0.9f);
}

// A hollow plastic knock: a cone or a barrel bowled over.
ClipPtr ImpactLight() {
    Buffer b(kImpactLightFrames);
    synth::Noise rng(76);
    Ring(b, 0, 72.0, 0.07, 1.0f, false);
    Ring(b, 0, 265.0, 0.045, 0.55f, false);
    Ring(b, FramesOf(0.004), 610.0, 0.02, 0.2f, false);
    Burst(b, 0, 0.015, 0.45f, rng, false);
    Lowpass(b, 2600.0, false);
    Saturate(b, 2.5f);
    return Finish(clip_names::kImpactLight, b, 0.85f);
}

// Steel struck hard: a thud and an inharmonic clang, with a bounce.
ClipPtr ImpactMetal() {
    Buffer b(kImpactMetalFrames);
    synth::Noise rng(77);
    for (const double scale : {1.0, 0.4}) {
        const std::size_t at = scale == 1.0 ? 0 : FramesOf(0.11);
        const auto a = static_cast<float>(scale);
        Burst(b, at, 0.02, 0.5f * a, rng, false);
        Ring(b, at, 95.0, 0.08, 1.0f * a, false);
        Ring(b, at, 430.0, 0.35, 0.35f * a, false);
        Ring(b, at, 1120.0, 0.28, 0.25f * a, false);
        Ring(b, at, 1770.0, 0.22, 0.2f * a, false);
        Ring(b, at, 2630.0, 0.15, 0.15f * a, false);
        Ring(b, at, 3900.0, 0.08, 0.1f * a, false);
    }
    Saturate(b, 2.5f);
    return Finish(clip_names::kImpactMetal, b, 0.9f);
}

// A crash into something that does not give: a deep boom, a roar of noise and debris rattling.
ClipPtr ImpactHeavy() {
    Buffer b(kImpactHeavyFrames);
    synth::Noise rng(78);
    Ring(b, 0, 48.0, 0.3, 1.0f, false);
    Ring(b, 0, 90.0, 0.15, 0.6f, false);
    Buffer roar(b.size());
    Burst(roar, 0, 0.35, 0.9f, rng, false);
    Lowpass(roar, 1300.0, false);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] += roar[i];
    for (int k = 0; k < 14; ++k) {
        const std::size_t at = FramesOf(rng.Range(0.05f, 0.75f));
        Burst(b, at, 0.004, rng.Range(0.12f, 0.3f), rng, false);
        Ring(b, at, rng.Range(800.0f, 2600.0f), 0.02, rng.Range(0.05f, 0.15f), false);
    }
    Saturate(b, 2.5f);
    return Finish(clip_names::kImpactHeavy, b, 0.95f);
}

}  // namespace

void RegisterTruckSounds() {
    using R = ClipRole;
    BuiltInClips::Register(clip_names::kEngine, R::Effect, &EngineIdle, kEngineFrames);
    BuiltInClips::Register(clip_names::kEngineLoad, R::Effect, &EngineLoad, kEngineFrames);
    BuiltInClips::Register(clip_names::kTyreScrub, R::Effect, &TyreScrub, kScrubFrames);
    BuiltInClips::Register(clip_names::kReverseBeeper, R::Effect, &ReverseBeeper, kBeeperFrames);
    BuiltInClips::Register(clip_names::kHorn, R::Effect, &Horn, kHornFrames);
    BuiltInClips::Register(clip_names::kAirBrake, R::Effect, &AirBrake, kAirBrakeFrames);
    BuiltInClips::Register(clip_names::kCoupling, R::Effect, &Coupling, kCouplingFrames);
    BuiltInClips::Register(clip_names::kImpactLight, R::Effect, &ImpactLight, kImpactLightFrames);
    BuiltInClips::Register(clip_names::kImpactMetal, R::Effect, &ImpactMetal, kImpactMetalFrames);
    BuiltInClips::Register(clip_names::kImpactHeavy, R::Effect, &ImpactHeavy, kImpactHeavyFrames);
}

}  // namespace hw
