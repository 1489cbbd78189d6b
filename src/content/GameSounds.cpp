#include "content/GameSounds.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "platform/audio/BuiltInClips.h"
#include "platform/audio/Synth.h"

// Sections:
//   [effects]  click, coin, checkpoint, task complete
//   [theme]    "Open Road" (main menu)
//   [radio]    "Sunrise Overdrive", "Night Convoy", "Boulevard Bounce", "Gravel Road Boogie"
//   [table]    registration of every name
//
// Notes are MIDI numbers (60 = middle C), times are in beats, bars are four beats. Every song is a
// whole number of bars so it loops on the bar line.

namespace hw {
namespace {

using synth::DrumKit;
using synth::Envelope;
using synth::Instrument;
using synth::MixSettings;
using synth::PluckTone;
using synth::Song;
using synth::SongForm;
using synth::Wave;

constexpr double Bar(int b) { return 4.0 * b; }

// Each clip's form (tempo and length): it builds the song and tells the clip's length before it
// is rendered.
constexpr SongForm kClickForm = SongForm::Effect(0.07);
constexpr SongForm kCoinForm = SongForm::Effect(0.65);
constexpr SongForm kCheckpointForm = SongForm::Effect(1.1);
constexpr SongForm kTaskCompleteForm = SongForm::Effect(2.2);
constexpr SongForm kOpenRoadForm = SongForm::Loop(96.0, Bar(12));
constexpr SongForm kSunriseOverdriveForm = SongForm::Loop(128.0, Bar(24));
constexpr SongForm kNightConvoyForm = SongForm::Loop(104.0, Bar(20));
constexpr SongForm kBoulevardBounceForm = SongForm::Loop(88.0, Bar(16));
constexpr SongForm kGravelRoadBoogieForm = SongForm::Loop(116.0, Bar(24));

// Delays the off-beat eighths by `amount` of a beat: 0 is straight, 1/6 is a triplet shuffle.
double Swing(double beat, double amount) {
    double whole = static_cast<double>(static_cast<long long>(beat));
    double frac = beat - whole;
    if (frac > 0.49 && frac < 0.51) return whole + 0.5 + amount;
    return beat;
}

// ---------------------------------------------------------------------------------------- [effects]

ClipPtr Click() {
    Song s(kClickForm, 11);
    Instrument tick{.wave = Wave::Sine, .amp = {0.0004f, 0.012f, 0.0f, 0.01f}, .gain = 0.6f, .reverbSend = 0.0f};
    s.Note(tick, 0.0, 0.004, 95);
    s.Note(tick, 0.0, 0.004, 107, 0.35f);
    DrumKit kit{.hatDecay = 0.004f, .hatGain = 0.3f, .hatPan = 0.0f};
    s.HiHat(kit, 0.0);
    return s.Render(std::string(clip_names::kClick), {.reverbWet = 0.0f, .targetPeak = 0.5f});
}

ClipPtr Coin() {
    Song s(kCoinForm, 12);
    Instrument blip{.wave = Wave::Square,
                    .amp = {0.001f, 0.4f, 0.0f, 0.05f},
                    .cutoffHz = 7000.0f,
                    .gain = 0.35f,
                    .reverbSend = 0.12f};
    s.Note(blip, 0.0, 0.075, 83);          // B5
    s.Note(blip, 0.075, 0.45, 88);         // E6
    Instrument sparkle{.wave = Wave::Sine, .amp = {0.001f, 0.25f, 0.0f, 0.1f}, .fmRatio = 3.0f, .fmIndex = 1.5f,
                       .fmDecay = 0.15f, .gain = 0.12f, .reverbSend = 0.3f};
    s.Note(sparkle, 0.075, 0.3, 100);
    return s.Render(std::string(clip_names::kCoin), {.reverbRoom = 0.7f, .reverbWet = 0.6f, .targetPeak = 0.6f});
}

ClipPtr Checkpoint() {
    Song s(kCheckpointForm, 13);
    Instrument bell{.wave = Wave::Sine, .amp = {0.001f, 0.6f, 0.0f, 0.3f}, .fmRatio = 3.5f, .fmIndex = 2.2f,
                    .fmDecay = 0.25f, .gain = 0.3f, .reverbSend = 0.35f};
    const std::array<int, 3> notes{84, 88, 91};  // C6 E6 G6
    for (std::size_t k = 0; k < notes.size(); ++k) {
        Instrument b = bell;
        b.pan = -0.3f + 0.3f * static_cast<float>(k);
        s.Note(b, 0.07 * static_cast<double>(k), 0.35, notes[k], 1.0f - 0.1f * static_cast<float>(k));
    }
    return s.Render(std::string(clip_names::kCheckpoint), {.reverbRoom = 0.8f, .reverbWet = 0.8f, .targetPeak = 0.6f});
}

ClipPtr TaskComplete() {
    Song s(kTaskCompleteForm, 14);
    Instrument brass{.wave = Wave::Saw,
                     .unison = 2,
                     .detuneCents = 9.0f,
                     .amp = {0.025f, 0.3f, 0.75f, 0.25f},
                     .cutoffHz = 900.0f,
                     .cutoffEnvHz = 3200.0f,
                     .filterEnv = {0.03f, 0.35f, 0.35f, 0.3f},
                     .vibratoHz = 5.5f,
                     .vibratoCents = 12.0f,
                     .vibratoDelay = 0.35f,
                     .gain = 0.22f,
                     .width = 0.5f,
                     .reverbSend = 0.3f};
    const std::array<std::pair<double, int>, 3> pickup{{{0.0, 67}, {0.13, 72}, {0.26, 76}}};  // G4 C5 E5
    for (auto [at, note] : pickup) s.Note(brass, at, 0.11, note, 0.85f);
    s.Note(brass, 0.39, 1.0, 79);                      // G5, held
    Instrument low = brass;
    low.gain = 0.14f;
    low.pan = -0.2f;
    s.Chord(low, 0.39, 1.0, {60, 64, 67, 72});         // C major under it
    DrumKit kit{.kickStartHz = 120.0f, .kickEndHz = 55.0f, .kickDecay = 0.5f, .kickGain = 0.7f, .openHatDecay = 0.6f,
                .hatGain = 0.12f, .hatPan = 0.2f};
    s.Kick(kit, 0.39);
    s.HiHat(kit, 0.39, 1.0f, true);
    return s.Render(std::string(clip_names::kTaskComplete), {.reverbRoom = 0.84f, .reverbWet = 0.8f, .targetPeak = 0.7f});
}

// ------------------------------------------------------------------------------------------ [theme]

// Warm and wide: piano arpeggios over strings, a melody on a soft lead, light drums. 96 bpm.
ClipPtr OpenRoad() {
    Song s(kOpenRoadForm, 21);
    struct Chord {
        int bass;
        std::vector<int> tones;
    };
    // D  A/C#  Bm  G
    const std::array<Chord, 4> prog{{{38, {62, 66, 69, 74}}, {37, {61, 64, 69, 73}}, {35, {62, 66, 71, 74}}, {31, {62, 67, 71, 74}}}};

    Instrument piano{.wave = Wave::Sine, .amp = {0.002f, 1.4f, 0.15f, 0.5f}, .fmRatio = 1.0f, .fmIndex = 1.3f,
                     .fmDecay = 0.5f, .gain = 0.12f, .pan = 0.15f, .reverbSend = 0.3f};
    Instrument strings{.wave = Wave::Saw, .unison = 3, .detuneCents = 14.0f, .amp = {0.7f, 1.0f, 0.85f, 1.0f},
                       .cutoffHz = 1500.0f, .gain = 0.05f, .width = 0.9f, .reverbSend = 0.45f};
    Instrument bass{.wave = Wave::Triangle, .subLevel = 0.5f, .amp = {0.01f, 0.8f, 0.6f, 0.3f}, .cutoffHz = 700.0f,
                    .gain = 0.22f, .reverbSend = 0.05f};
    Instrument lead{.wave = Wave::Triangle, .unison = 2, .detuneCents = 6.0f, .amp = {0.04f, 0.5f, 0.7f, 0.35f},
                    .cutoffHz = 3000.0f, .vibratoHz = 5.0f, .vibratoCents = 15.0f, .vibratoDelay = 0.25f,
                    .gain = 0.16f, .width = 0.3f, .reverbSend = 0.4f};
    DrumKit kit{.kickDecay = 0.3f, .kickGain = 0.6f, .snareGain = 0.0f, .clapGain = 0.22f, .clapSend = 0.45f,
                .shakerGain = 0.07f};

    for (int b = 0; b < 12; ++b) {
        const Chord& c = prog[static_cast<std::size_t>(b % 4)];
        const double t = Bar(b);
        s.Chord(strings, t, 4.0, c.tones);
        s.Note(bass, t, 2.5, c.bass);
        s.Note(bass, t + 2.5, 1.5, c.bass + 12, 0.8f);
        // Piano: rising arpeggio in eighths, one octave above the strings.
        const std::array<int, 8> arp{0, 1, 2, 3, 2, 1, 2, 3};
        for (int k = 0; k < 8; ++k)
            s.Note(piano, t + 0.5 * k, 0.6, c.tones[static_cast<std::size_t>(arp[static_cast<std::size_t>(k)])] + 12,
                   k == 0 ? 1.0f : 0.7f);
        if (b >= 4) {
            s.Kick(kit, t);
            s.Kick(kit, t + 2.0, 0.8f);
            s.Clap(kit, t + 1.0, 0.8f);
            s.Clap(kit, t + 3.0, 0.8f);
            for (int k = 0; k < 8; ++k) s.Shaker(kit, t + 0.5 * k, k % 2 ? 1.0f : 0.6f);
        }
    }
    // Melody over bars 4-11: a rising phrase, an answer, then home to D.
    struct N {
        double at, len;
        int note;
    };
    const std::array<N, 17> melody{{{0, 1, 69},   {1, 1, 74},   {2, 1.5, 76}, {3.5, 0.5, 78}, {4, 2.5, 76},
                                    {6.5, 0.5, 73}, {7, 1, 69},  {8, 1.5, 71}, {9.5, 0.5, 74}, {10, 2, 78},
                                    {12, 1, 79},  {13, 1, 78},  {14, 2, 74},  {16, 2, 76},   {18, 2, 73},
                                    {20, 2, 71},  {24, 4, 74}}};
    for (const N& n : melody) s.Note(lead, Bar(4) + n.at, n.len, n.note);
    // The answer an octave lower under the last bars, so the loop lands softly back on bar 0.
    s.Note(lead, Bar(10) + 2.0, 2.0, 66, 0.6f);
    s.Note(lead, Bar(11), 3.5, 69, 0.6f);
    return s.Render(std::string(clip_names::kMainTheme), {.reverbRoom = 0.86f, .reverbWet = 0.9f, .targetRms = 0.14f});
}

// ------------------------------------------------------------------------------------------ [radio]

// Pop rock in G, 128 bpm: chugging overdriven guitars in the verse, open chords and a synth lead
// in the chorus.
ClipPtr SunriseOverdrive() {
    Song s(kSunriseOverdriveForm, 31);
    // G  D  Em  C: guitar root (power chord), bass root, chord tones for the clean arpeggio.
    struct Chord {
        int root;
        std::array<int, 4> arp;
    };
    const std::array<Chord, 4> prog{{{43, {67, 71, 74, 79}}, {38, {66, 69, 74, 78}}, {40, {67, 71, 76, 79}}, {48, {67, 72, 76, 79}}}};

    PluckTone chug{.brightness = 0.55f, .sustain = 0.995f, .drive = 0.9f, .muteAfter = 0.45f, .gain = 0.16f,
                   .pan = -0.45f, .reverbSend = 0.08f};
    PluckTone chugR = chug;
    chugR.pan = 0.45f;
    PluckTone open{.brightness = 0.7f, .sustain = 0.998f, .drive = 0.8f, .gain = 0.13f, .pan = -0.4f, .reverbSend = 0.15f};
    PluckTone openR = open;
    openR.pan = 0.4f;
    PluckTone clean{.brightness = 0.8f, .sustain = 0.997f, .gain = 0.12f, .pan = 0.35f, .reverbSend = 0.3f};
    Instrument bass{.wave = Wave::Saw, .subLevel = 0.4f, .amp = {0.003f, 0.25f, 0.6f, 0.06f}, .cutoffHz = 500.0f,
                    .cutoffEnvHz = 900.0f, .filterEnv = {0.002f, 0.12f, 0.0f, 0.1f}, .gain = 0.2f, .reverbSend = 0.0f};
    Instrument lead{.wave = Wave::Saw, .unison = 2, .detuneCents = 10.0f, .amp = {0.01f, 0.3f, 0.75f, 0.2f},
                    .cutoffHz = 2400.0f, .cutoffEnvHz = 2500.0f, .filterEnv = {0.005f, 0.25f, 0.3f, 0.2f},
                    .resonance = 0.25f, .vibratoHz = 5.8f, .vibratoCents = 14.0f, .vibratoDelay = 0.2f,
                    .gain = 0.12f, .width = 0.4f, .reverbSend = 0.3f, .glideFromSemitones = -0.6f, .glideTime = 0.03f};
    Instrument pad{.wave = Wave::Saw, .unison = 3, .detuneCents = 12.0f, .amp = {0.3f, 1.0f, 0.8f, 0.5f},
                   .cutoffHz = 1800.0f, .gain = 0.035f, .width = 0.9f, .reverbSend = 0.4f};
    DrumKit kit{.kickStartHz = 170.0f, .kickEndHz = 52.0f, .kickDecay = 0.28f, .kickGain = 0.95f, .snareToneHz = 200.0f,
                .snareDecay = 0.15f, .snareGain = 0.6f, .snareSend = 0.3f, .openHatDecay = 0.5f, .hatGain = 0.14f};

    for (int b = 0; b < 24; ++b) {
        const Chord& c = prog[static_cast<std::size_t>(b % 4)];
        const double t = Bar(b);
        const bool chorus = b >= 8 && b < 16;
        const float vel = 0.85f + 0.15f * s.Random().Next();
        if (chorus) {
            // Two strummed hits a bar: root, fifth and octave ringing, strings a few ms apart.
            for (double at : {0.0, 2.5}) {
                for (int k = 0; k < 3; ++k) {
                    const int note = c.root + std::array<int, 3>{0, 7, 12}[static_cast<std::size_t>(k)];
                    s.Pluck(open, t + at + 0.012 * k, at == 0.0 ? 2.4 : 1.4, note, vel);
                    s.Pluck(openR, t + at + 0.018 * k, at == 0.0 ? 2.4 : 1.4, note, vel * 0.95f);
                }
            }
            s.Chord(pad, t, 4.0, std::vector<int>{c.arp[0], c.arp[1], c.arp[2]});
        } else {
            for (int k = 0; k < 8; ++k) {
                const float accent = k % 2 == 0 ? 1.0f : 0.75f;
                for (int interval : {0, 7}) {
                    s.Pluck(chug, t + 0.5 * k, 0.45, c.root + interval, accent);
                    s.Pluck(chugR, t + 0.5 * k + 0.008, 0.45, c.root + interval, accent * 0.95f);
                }
                // Clean arpeggio over the verse, one chord tone per eighth.
                if (b >= 2) s.Pluck(clean, t + 0.5 * k, 0.9, c.arp[static_cast<std::size_t>((k * 3) % 4)], 0.8f);
            }
        }
        for (int k = 0; k < 8; ++k) s.Note(bass, t + 0.5 * k, 0.42, c.root - (c.root >= 43 ? 12 : 0), k % 2 ? 0.8f : 1.0f);

        // Rock beat; the last bar of each eight fills into the next section.
        const bool fill = b % 8 == 7;
        s.Kick(kit, t);
        s.Kick(kit, t + 1.5, 0.7f);
        s.Kick(kit, t + 2.0);
        s.Snare(kit, t + 1.0);
        if (!fill) {
            s.Snare(kit, t + 3.0);
            s.Kick(kit, t + 3.5, 0.6f);
        } else {
            for (int k = 0; k < 8; ++k) s.Snare(kit, t + 2.0 + 0.25 * k, 0.5f + 0.07f * k);
        }
        for (int k = 0; k < (fill ? 4 : 8); ++k) s.HiHat(kit, t + 0.5 * k, k % 2 ? 0.6f : 1.0f);
        if (b % 8 == 0) s.HiHat(kit, t, 1.2f, true);
    }

    struct N {
        double at, len;
        int note;
    };
    // Chorus melody (bars 8-15), played again an octave up-front in the last verse (bars 20-23).
    const std::array<N, 26> chorus{{{0, 1, 71},    {1, 1, 74},     {2, 1.5, 79},  {3.5, 0.5, 78}, {4, 1.5, 81},
                                    {5.5, 0.5, 78}, {6, 2, 74},    {8, 1, 79},    {9, 0.5, 78},   {9.5, 0.5, 76},
                                    {10, 1, 71},   {11, 1, 76},    {12, 1.5, 74}, {13.5, 0.5, 72}, {14, 1, 71},
                                    {15, 1, 69},   {16, 1, 71},    {17, 1, 74},   {18, 1.5, 79},  {19.5, 0.5, 81},
                                    {20, 1.5, 83}, {21.5, 0.5, 81}, {22, 2, 78},  {24, 1.5, 79},  {25.5, 2.5, 76},
                                    {28, 4, 74}}};
    for (const N& n : chorus) s.Note(lead, Bar(8) + n.at, n.len, n.note);
    Instrument echo = lead;
    echo.gain = 0.07f;
    echo.pan = 0.3f;
    for (const N& n : chorus)
        if (n.at < 16.0) s.Note(echo, Bar(20) + n.at, n.len, n.note - 12, 0.8f);
    s.Riser(Bar(7), Bar(8), 0.12f);
    return s.Render("Sunrise Overdrive", {.reverbRoom = 0.8f, .reverbWet = 0.8f, .targetRms = 0.17f});
}

// Synthwave in A minor, 104 bpm: pumping octave bass, a sixteenth-note arpeggio, wide pads, a
// gated snare and a singing lead.
ClipPtr NightConvoy() {
    Song s(kNightConvoyForm, 41);
    s.SetKickDucking(0.55f, 0.28f);
    // Am  F  C  G
    struct Chord {
        int bass;
        std::array<int, 3> tones;
    };
    const std::array<Chord, 4> prog{{{33, {57, 60, 64}}, {29, {57, 60, 65}}, {36, {55, 60, 64}}, {31, {55, 59, 62}}}};

    Instrument bass{.wave = Wave::Saw, .unison = 2, .detuneCents = 6.0f, .amp = {0.002f, 0.18f, 0.5f, 0.05f},
                    .cutoffHz = 350.0f, .cutoffEnvHz = 1400.0f, .filterEnv = {0.002f, 0.1f, 0.0f, 0.05f},
                    .resonance = 0.3f, .gain = 0.2f, .reverbSend = 0.02f};
    Instrument pad{.wave = Wave::Saw, .unison = 3, .detuneCents = 16.0f, .amp = {0.5f, 1.5f, 0.8f, 0.9f},
                   .cutoffHz = 1400.0f, .cutoffEnvHz = 800.0f, .filterEnv = {1.0f, 2.0f, 0.3f, 1.0f}, .gain = 0.055f,
                   .width = 1.0f, .reverbSend = 0.45f};
    Instrument arp{.wave = Wave::Pulse, .amp = {0.001f, 0.16f, 0.0f, 0.08f}, .cutoffHz = 1200.0f, .cutoffEnvHz = 4200.0f,
                   .filterEnv = {0.001f, 0.12f, 0.0f, 0.05f}, .resonance = 0.35f, .gain = 0.085f, .reverbSend = 0.35f};
    Instrument lead{.wave = Wave::Saw, .unison = 2, .detuneCents = 8.0f, .amp = {0.02f, 0.4f, 0.8f, 0.35f},
                    .cutoffHz = 2800.0f, .resonance = 0.2f, .vibratoHz = 5.5f, .vibratoCents = 20.0f,
                    .vibratoDelay = 0.3f, .gain = 0.11f, .width = 0.5f, .reverbSend = 0.45f,
                    .glideFromSemitones = -1.0f, .glideTime = 0.04f};
    DrumKit kit{.kickStartHz = 150.0f, .kickEndHz = 45.0f, .kickDecay = 0.38f, .kickGain = 1.0f, .snareToneHz = 170.0f,
                .snareDecay = 0.22f, .snareNoise = 0.8f, .snareGain = 0.55f, .snareSend = 0.4f, .hatDecay = 0.03f,
                .hatGain = 0.12f, .clapGain = 0.25f, .clapSend = 0.5f};

    for (int b = 0; b < 20; ++b) {
        const Chord& c = prog[static_cast<std::size_t>(b % 4)];
        const double t = Bar(b);
        s.Chord(pad, t, 4.0, std::vector<int>{c.tones[0], c.tones[1], c.tones[2], c.tones[0] + 12});
        // Octave-jumping eighths.
        for (int k = 0; k < 8; ++k) s.Note(bass, t + 0.5 * k, 0.4, c.bass + (k % 2 ? 12 : 0), k % 2 ? 0.8f : 1.0f);
        if (b >= 4) {
            // Up and down through the chord over two octaves, sixteenths, panned side to side.
            const std::array<int, 8> shape{0, 1, 2, 3, 4, 3, 2, 1};
            for (int k = 0; k < 16; ++k) {
                int step = shape[static_cast<std::size_t>(k % 8)];
                int note = c.tones[static_cast<std::size_t>(step % 3)] + 12 * (step / 3) + 12;
                Instrument a = arp;
                a.pan = k % 2 ? 0.35f : -0.35f;
                s.Note(a, t + 0.25 * k, 0.2, note, k % 4 == 0 ? 1.0f : 0.7f);
            }
        }
        const bool intro = b < 4;
        s.Kick(kit, t);
        s.Kick(kit, t + 2.0);
        if (!intro) {
            s.Kick(kit, t + 1.0);
            s.Kick(kit, t + 3.0);
            s.Snare(kit, t + 1.0);
            s.Snare(kit, t + 3.0);
            s.Clap(kit, t + 3.0, 0.6f);
            for (int k = 0; k < 16; ++k) s.HiHat(kit, t + 0.25 * k, k % 4 == 2 ? 1.0f : 0.45f, k % 8 == 6 && b % 2);
        } else if (b == 3) {
            for (int k = 0; k < 4; ++k) s.Snare(kit, t + 3.0 + 0.25 * k, 0.4f + 0.15f * k);
        }
    }
    struct N {
        double at, len;
        int note;
    };
    const std::array<N, 15> phrase{{{0, 1.5, 76},  {1.5, 0.5, 74}, {2, 1, 72},    {3, 1, 74},  {4, 1.5, 76},
                                    {5.5, 0.5, 77}, {6, 1, 76},    {7, 1, 72},    {8, 1.5, 79}, {9.5, 0.5, 76},
                                    {10, 1, 74},   {11, 1, 72},    {12, 2, 74},   {14, 1, 71},  {15, 1, 67}}};
    // Twice over bars 8-15; the second time it lands on A instead of climbing back up.
    for (const N& n : phrase) s.Note(lead, Bar(8) + n.at, n.len, n.note);
    for (const N& n : phrase)
        if (n.at < 14.0) s.Note(lead, Bar(12) + n.at, n.len, n.note);
    s.Note(lead, Bar(12) + 14.0, 2.0, 69);
    // Bars 16-19: the lead answers an octave up, then falls home to A.
    const std::array<N, 6> answer{{{0, 2, 88}, {2, 2, 84}, {4, 2, 89}, {6, 2, 84}, {8, 4, 83}, {12, 4, 81}}};
    for (const N& n : answer) s.Note(lead, Bar(16) + n.at, n.len, n.note, 0.75f);
    s.Riser(Bar(7), Bar(8), 0.1f);
    s.Riser(Bar(3) + 2.0, Bar(4), 0.06f);
    return s.Render("Night Convoy", {.reverbRoom = 0.88f, .reverbDamp = 0.3f, .reverbWet = 1.0f, .targetRms = 0.16f});
}

// Laid-back hip hop in D minor, 88 bpm: swung boom-bap drums, electric piano on jazz chords, a
// round bass, a flute-like hook and record crackle.
ClipPtr BoulevardBounce() {
    Song s(kBoulevardBounceForm, 51);
    const double sw = 0.09;  // swing of the off-beat eighths
    // Dm9  G13  Cmaj9  A7(b9): rootless voicings, the bass plays the roots.
    struct Chord {
        int bass;
        std::array<int, 4> tones;
        int approach;  // the bass's pickup into the next bar
    };
    const std::array<Chord, 4> prog{{{38, {53, 57, 60, 64}, 42},
                                     {43, {53, 59, 64, 69}, 47},
                                     {36, {52, 55, 59, 62}, 44},
                                     {33, {55, 61, 64, 70}, 37}}};

    Instrument keys{.wave = Wave::Sine, .amp = {0.002f, 1.6f, 0.25f, 0.35f}, .fmRatio = 1.0f, .fmIndex = 2.0f,
                    .fmDecay = 0.45f, .gain = 0.11f, .pan = -0.15f, .reverbSend = 0.25f};
    Instrument bass{.wave = Wave::Sine, .subLevel = 0.0f, .amp = {0.004f, 0.6f, 0.55f, 0.12f}, .cutoffHz = 900.0f,
                    .drive = 0.8f, .gain = 0.3f, .reverbSend = 0.0f};
    Instrument flute{.wave = Wave::Triangle, .amp = {0.045f, 0.4f, 0.75f, 0.25f}, .cutoffHz = 2600.0f,
                     .vibratoHz = 5.2f, .vibratoCents = 18.0f, .vibratoDelay = 0.18f, .gain = 0.15f, .pan = 0.2f,
                     .reverbSend = 0.4f, .glideFromSemitones = -0.5f, .glideTime = 0.05f};
    DrumKit kit{.kickStartHz = 130.0f, .kickEndHz = 50.0f, .kickPitchDecay = 0.04f, .kickDecay = 0.36f, .kickGain = 1.0f,
                .kickClick = 0.4f, .snareToneHz = 190.0f, .snareDecay = 0.19f, .snareNoise = 0.75f, .snareGain = 0.65f,
                .snareSend = 0.18f, .hatDecay = 0.04f, .hatGain = 0.13f, .hatPan = 0.3f};

    for (int b = 0; b < 16; ++b) {
        const Chord& c = prog[static_cast<std::size_t>(b % 4)];
        const double t = Bar(b);
        // Keys: on the one, and pushed on the and-of-two.
        s.Chord(keys, t, 2.2, std::vector<int>(c.tones.begin(), c.tones.end()), 0.9f);
        s.Chord(keys, t + Swing(2.5, sw), 1.2, std::vector<int>(c.tones.begin(), c.tones.end()), 0.65f);
        // Bass: root, a swung pickup, the fifth, and a chromatic approach into the next bar.
        s.Note(bass, t, 0.8, c.bass);
        s.Note(bass, t + 1.75, 0.5, c.bass, 0.75f);
        s.Note(bass, t + Swing(2.5, sw), 0.8, c.bass + 7, 0.85f);
        s.Note(bass, t + Swing(3.5, sw), 0.45, c.approach, 0.7f);

        const bool sparse = b < 2;
        if (!sparse) {
            s.Kick(kit, t);
            s.Kick(kit, t + Swing(0.5, sw) + 0.25, 0.6f);
            s.Kick(kit, t + Swing(2.5, sw));
            if (b % 4 == 3) s.Kick(kit, t + 3.75, 0.55f);
        }
        s.Snare(kit, t + 1.0, sparse ? 0.7f : 1.0f);
        s.Snare(kit, t + 3.0, sparse ? 0.7f : 1.0f);
        if (!sparse && b % 2) s.Snare(kit, t + 3.75, 0.25f);  // ghost note
        for (int k = 0; k < 8; ++k) s.HiHat(kit, t + Swing(0.5 * k, sw), (k % 2 ? 0.55f : 0.9f) + 0.1f * s.Random().Next());
    }
    struct N {
        double at, len;
        int note;
    };
    // The hook over bars 4-7 and 12-15 (D minor pentatonic), an answer from the keys in 8-11.
    const std::array<N, 14> hook{{{0, 0.5, 69},  {0.5, 0.5, 72}, {1, 1.25, 74}, {2.5, 0.5, 72}, {3, 1, 69},
                                  {4.5, 0.5, 67}, {5, 0.5, 69},  {5.5, 2, 65},  {8, 0.5, 69},   {8.5, 0.5, 72},
                                  {9, 1, 74},    {10.5, 0.5, 77}, {11, 1.5, 76}, {12.5, 3, 74}}};
    for (int start : {4, 12})
        for (const N& n : hook) s.Note(flute, Bar(start) + Swing(n.at, sw), n.len, n.note);
    Instrument bell = keys;
    bell.fmRatio = 3.0f;
    bell.fmIndex = 1.2f;
    bell.gain = 0.08f;
    bell.pan = 0.35f;
    bell.reverbSend = 0.45f;
    const std::array<N, 8> answer{{{0.5, 0.5, 81}, {1, 1, 77}, {4.5, 0.5, 79}, {5, 1, 76}, {8.5, 0.5, 76},
                                   {9, 1, 72}, {12.5, 0.5, 73}, {13, 2, 76}}};
    for (const N& n : answer) s.Note(bell, Bar(8) + Swing(n.at, sw), n.len, n.note);
    s.Crackle(0.025f);
    return s.Render("Boulevard Bounce", {.reverbRoom = 0.78f, .reverbDamp = 0.5f, .reverbWet = 0.8f, .targetRms = 0.16f});
}

// A twelve-bar shuffle in E, 116 bpm, twice round: boogie guitar, walking bass, organ stabs and,
// the second time, a harmonica-like lead with bends.
ClipPtr GravelRoadBoogie() {
    Song s(kGravelRoadBoogieForm, 61);
    const double sh = 1.0 / 6.0;  // triplet shuffle
    const std::array<int, 12> form{40, 40, 40, 40, 45, 45, 40, 40, 47, 45, 40, 47};  // E E E E A A E E B A E B

    PluckTone guitar{.brightness = 0.5f, .sustain = 0.996f, .drive = 0.35f, .muteAfter = 0.7f, .gain = 0.2f,
                     .pan = -0.35f, .reverbSend = 0.12f};
    Instrument bass{.wave = Wave::Triangle, .subLevel = 0.45f, .amp = {0.004f, 0.4f, 0.5f, 0.08f}, .cutoffHz = 900.0f,
                    .gain = 0.26f, .reverbSend = 0.02f};
    Instrument organ{.wave = Wave::Sine, .subLevel = 0.4f, .amp = {0.008f, 0.3f, 0.7f, 0.08f}, .vibratoHz = 6.5f,
                     .vibratoCents = 6.0f, .fmRatio = 2.0f, .fmIndex = 0.9f, .fmDecay = 8.0f, .gain = 0.06f,
                     .pan = 0.35f, .reverbSend = 0.25f};
    Instrument harp{.wave = Wave::Pulse, .amp = {0.03f, 0.3f, 0.8f, 0.12f}, .cutoffHz = 1600.0f, .cutoffEnvHz = 1400.0f,
                    .filterEnv = {0.05f, 0.4f, 0.4f, 0.1f}, .resonance = 0.3f, .vibratoHz = 6.0f, .vibratoCents = 28.0f,
                    .vibratoDelay = 0.2f, .drive = 0.4f, .gain = 0.1f, .pan = 0.1f, .reverbSend = 0.3f};
    DrumKit kit{.kickStartHz = 120.0f, .kickEndHz = 52.0f, .kickDecay = 0.25f, .kickGain = 0.8f, .snareToneHz = 210.0f,
                .snareDecay = 0.13f, .snareNoise = 0.6f, .snareGain = 0.5f, .snareSend = 0.2f, .hatGain = 0.1f,
                .rideGain = 0.11f};

    for (int b = 0; b < 24; ++b) {
        const int root = form[static_cast<std::size_t>(b % 12)];
        const double t = Bar(b);
        const bool turnaround = b % 12 == 11;
        // Boogie: root with fifth, sixth, flat seventh, sixth; two swung strokes on each beat.
        const std::array<int, 4> upper{7, 9, 10, 9};
        for (int beat = 0; beat < 4; ++beat) {
            for (double half : {0.0, 0.5}) {
                const double at = t + Swing(beat + half, sh);
                const float v = half == 0.0 ? 1.0f : 0.8f;
                s.Pluck(guitar, at, 0.45, root, v);
                s.Pluck(guitar, at + 0.01, 0.45, root + upper[static_cast<std::size_t>(beat)], v * 0.9f);
            }
        }
        // Walking bass: up the chord one bar, down it the next.
        const std::array<int, 4> up{0, 4, 7, 9}, down{10, 9, 7, 4};
        const auto& walk = b % 2 ? down : up;
        for (int beat = 0; beat < 4; ++beat) s.Note(bass, t + beat, 0.9, root - 12 + walk[static_cast<std::size_t>(beat)]);
        // Organ: dominant-seventh stabs on the swung ands of two and four.
        const int c = root + 24;
        const std::vector<int> seventh{c - 8, c - 5, c - 2, c};  // third, fifth, flat seventh, root
        s.Chord(organ, t + Swing(1.5, sh), 0.3, seventh, 0.9f);
        s.Chord(organ, t + Swing(3.5, sh), 0.3, seventh, 0.8f);
        if (b % 4 == 3) s.Chord(organ, t, 2.0, seventh, 0.5f);

        s.Kick(kit, t);
        s.Kick(kit, t + 2.0);
        s.Kick(kit, t + Swing(2.5, sh), 0.5f);
        s.Snare(kit, t + 1.0);
        if (!turnaround) {
            s.Snare(kit, t + 3.0);
        } else {
            for (int k = 0; k < 3; ++k) s.Snare(kit, t + 3.0 + k / 3.0, 0.6f + 0.15f * k);
        }
        for (int beat = 0; beat < 4; ++beat) {
            s.Ride(kit, t + beat, 1.0f);
            s.Ride(kit, t + Swing(beat + 0.5, sh), 0.6f);
            if (beat % 2) s.HiHat(kit, t + beat, 0.9f);
        }
    }
    struct N {
        double at, len;
        int note;
        float bend;  // semitones the note is bent up from
    };
    // Second chorus: call-and-response licks from the E blues scale, with bends into the notes.
    const std::array<N, 20> licks{{{0, 0.67, 71, 0},     {0.67, 0.33, 74, 0}, {1, 1.5, 76, -1},  {2.67, 0.33, 74, 0},
                                   {3, 1, 71, 0},        {4, 1.67, 68, -1},   {5.67, 2, 64, 0},  {16, 0.67, 76, 0},
                                   {16.67, 0.33, 74, 0}, {17, 1.5, 73, -1},   {19, 1, 69, 0},    {20, 2.5, 67, -1},
                                   {22.67, 1, 64, 0},    {32, 1.67, 78, -2},  {33.67, 0.33, 76, 0}, {34, 1, 74, 0},
                                   {36, 1.5, 76, -1},    {37.67, 0.33, 74, 0}, {38, 1, 71, 0},  {40, 3, 64, 0}}};
    for (const N& n : licks) {
        Instrument h = harp;
        h.glideFromSemitones = n.bend;
        h.glideTime = n.bend != 0.0f ? 0.09f : 0.02f;
        const double whole = static_cast<double>(static_cast<int>(n.at));
        const double frac = n.at - whole;
        // Licks are written on a triplet grid (x.67 = the shuffled and).
        const double at = frac > 0.6 && frac < 0.7 ? whole + 0.5 + sh : n.at;
        s.Note(h, Bar(12) + at, n.len, n.note);
    }
    return s.Render("Gravel Road Boogie", {.reverbRoom = 0.75f, .reverbDamp = 0.45f, .reverbWet = 0.7f, .targetRms = 0.16f});
}

// ------------------------------------------------------------------------------------------ [table]

}  // namespace

void RegisterGameSounds() {
    using R = ClipRole;
    BuiltInClips::Register(clip_names::kClick, R::Effect, &Click, kClickForm.Frames());
    BuiltInClips::Register(clip_names::kCoin, R::Effect, &Coin, kCoinForm.Frames());
    BuiltInClips::Register(clip_names::kCheckpoint, R::Effect, &Checkpoint, kCheckpointForm.Frames());
    BuiltInClips::Register(clip_names::kTaskComplete, R::Effect, &TaskComplete, kTaskCompleteForm.Frames());
    BuiltInClips::Register(clip_names::kMainTheme, R::Theme, &OpenRoad, kOpenRoadForm.Frames());
    BuiltInClips::Register("Sunrise Overdrive", R::Radio, &SunriseOverdrive, kSunriseOverdriveForm.Frames());
    BuiltInClips::Register("Night Convoy", R::Radio, &NightConvoy, kNightConvoyForm.Frames());
    BuiltInClips::Register("Boulevard Bounce", R::Radio, &BoulevardBounce, kBoulevardBounceForm.Frames());
    BuiltInClips::Register("Gravel Road Boogie", R::Radio, &GravelRoadBoogie, kGravelRoadBoogieForm.Frames());
    RegisterTruckSounds();
}

}  // namespace hw
