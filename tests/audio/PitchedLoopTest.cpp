#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioService.h"
#include "platform/audio/PitchedLoop.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace hw {
namespace {

// One second of a sine of whole hertz: a seamless loop.
ClipPtr SineLoop(const std::string& name, double hz, int channels = 1) {
    const std::size_t frames = AudioClip::kSampleRate;
    std::vector<std::int16_t> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / AudioClip::kSampleRate));
    return AudioClip::FromSamples(name, std::move(s), channels);
}

// Cycles per second of the left channel of interleaved stereo frames [first, first + count).
double Frequency(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count, int rate) {
    int crossings = 0;
    for (std::size_t i = first + 1; i < first + count; ++i)
        if ((stereo[2 * (i - 1)] < 0) != (stereo[2 * i] < 0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(count) / rate);
}

TEST(PitchedLoop, PlaysTheLoopFasterOrSlowerAndGlidesBetween) {
    const ClipPtr tone = SineLoop("tone", 441.0);
    struct Case {
        float pitch;
        double hz;
    };
    for (const Case c : {Case{1.0f, 441}, Case{2.0f, 882}, Case{0.5f, 220.5}, Case{1.5f, 661.5}}) {
        SCOPED_TRACE(c.pitch);
        PitchedLoop loop(tone, AudioClip::kSampleRate, c.pitch);
        std::vector<std::int16_t> out(2 * 2 * AudioClip::kSampleRate);  // two seconds: the loop wraps
        for (std::size_t frame = 0; frame < out.size() / 2; frame += 512)
            loop.Render(out.data() + 2 * frame, std::min<std::size_t>(512, out.size() / 2 - frame));
        EXPECT_NEAR(Frequency(out, 0, 2 * AudioClip::kSampleRate, AudioClip::kSampleRate), c.hz, c.hz * 0.01);
        // No click where the loop wraps: no step bigger than the tone's own biggest.
        const double biggest = 12000.0 * 2 * 3.14159265 * c.hz / AudioClip::kSampleRate * 1.05 + 2;
        for (std::size_t i = 1; i < out.size() / 2; ++i) ASSERT_LE(std::abs(out[2 * i] - out[2 * i - 2]), biggest) << i;
        EXPECT_EQ(out[0], out[1]);  // mono fills both sides
    }
    // A change of pitch takes effect over the next block, not within the sample.
    PitchedLoop loop(tone, AudioClip::kSampleRate, 1.0f);
    std::vector<std::int16_t> block(2 * 4410);
    loop.Render(block.data(), 4410);
    loop.SetPitch(2.0f);
    const double before = loop.position();
    loop.Render(block.data(), 4410);
    EXPECT_NEAR(loop.position() - before, 4410 * 1.5, 2.0);  // the mean of 1 and 2
    loop.SetPitch(100.0f);
    EXPECT_FLOAT_EQ(loop.pitch(), kMaxPitch);
    loop.SetPitch(std::nanf(""));
    EXPECT_FLOAT_EQ(loop.pitch(), kMaxPitch);
    // A clip at another rate plays at its own speed at pitch 1.
    PitchedLoop slowDevice(tone, 22050, 1.0f);
    std::vector<std::int16_t> half(2 * 22050);
    slowDevice.Render(half.data(), 22050);
    EXPECT_NEAR(Frequency(half, 0, 22050, 22050), 441.0, 4.5);
}

TEST(PitchedVoices, TheRecordingBackEndKeepsGainAndPitchWithoutFillingItsRecord) {
    Log::SetEcho(false);
    auto device = std::make_unique<RecordingBackend>();
    RecordingBackend* rec = device.get();
    AudioService audio(std::move(device));
    const AudioSourceHandle engine = audio.CreateSource("SFX");
    audio.SetClip(engine, SineLoop("engine", 100));
    audio.SetLoop(engine, true);
    audio.SetPitch(engine, 0.6f);
    audio.Play(engine);
    ASSERT_EQ(rec->Playing().size(), 1u);
    EXPECT_FLOAT_EQ(rec->Playing()[0].pitch, 0.6f);
    const std::size_t events = rec->Events().size();
    for (int i = 0; i < 10000; ++i) audio.Modulate(engine, 0.5f, 0.6f + 1e-4f * static_cast<float>(i));
    EXPECT_EQ(rec->Events().size(), events);
    EXPECT_NEAR(rec->Playing()[0].pitch, 1.6f, 1e-3f);
    EXPECT_FLOAT_EQ(rec->Playing()[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(audio.Volume(engine), 0.5f);
    // Through the mixer group, as any gain; out-of-range pitches clamp.
    ASSERT_TRUE(audio.Mixer().SetFloat("SFX", -6.0f));
    EXPECT_NEAR(rec->Playing()[0].gain, 0.5f * AudioMixer::DecibelsToGain(-6.0f), 1e-6f);
    audio.Modulate(engine, 2.0f, 50.0f);
    EXPECT_FLOAT_EQ(audio.Pitch(engine), kMaxPitch);
    EXPECT_FLOAT_EQ(audio.Volume(engine), 1.0f);

    // A one-off clip at pitch 2 ends in half its length; one started without a pitch keeps 1.
    const AudioSourceHandle fx = audio.CreateSource("SFX");
    audio.SetClip(fx, AudioClip::FromSamples("half", std::vector<std::int16_t>(AudioClip::kSampleRate, 0), 1));
    audio.SetPitch(fx, 2.0f);
    audio.Play(fx);
    audio.Update(0.3);
    EXPECT_TRUE(audio.IsPlaying(fx));
    audio.Update(0.25);
    EXPECT_FALSE(audio.IsPlaying(fx));
    audio.PlayOneShot(fx, SineLoop("shot", 100));
    audio.Modulate(fx, 1.0f, 3.0f);
    for (const auto& v : rec->Playing())
        if (v.clip->Name() == "shot") {
            EXPECT_FLOAT_EQ(v.pitch, 1.0f);
        }
    Log::SetEcho(true);
}

// SDL's disk driver writes the mix to a file, as fast as a sound card would take it: the loop is
// heard at its pitch, and a new pitch reaches the sound while it plays.
TEST(PitchedVoices, SdlMixerResamplesTheLoopItPlays) {
    Log::SetEcho(false);
    test::TempDir dir;
    const std::string file = (dir.Path() / "mix.raw").string();
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        auto device = std::make_unique<SdlMixerBackend>(SdlMixerOptions{.bufferFrames = 512, .driver = "disk"});
        ASSERT_TRUE(device->IsOpen());
        if (device->DriverName() != "disk") GTEST_SKIP() << "no disk audio driver in this SDL";
        AudioService audio(std::move(device));
        const AudioSourceHandle engine = audio.CreateSource("SFX");
        audio.SetClip(engine, SineLoop("engine", 441.0, 2));
        audio.SetLoop(engine, true);
        audio.SetPitch(engine, 2.0f);
        audio.Play(engine);
        ASSERT_TRUE(audio.IsPlaying(engine));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        audio.Modulate(engine, 1.0f, 0.5f);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(audio.IsPlaying(engine));
        audio.Stop(engine);
        EXPECT_FALSE(audio.IsPlaying(engine));
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    // 16-bit stereo at the device's rate, as the back end opened it.
    std::vector<std::int16_t> stereo(std::filesystem::file_size(file) / sizeof(std::int16_t));
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(stereo.data()), static_cast<std::streamsize>(stereo.size() * sizeof(std::int16_t)));
    const std::size_t frames = stereo.size() / 2, tenth = AudioClip::kSampleRate / 10;
    ASSERT_GT(frames, 8 * tenth) << "the disk driver wrote too little";
    EXPECT_NEAR(Frequency(stereo, tenth, 2 * tenth, AudioClip::kSampleRate), 882.0, 10.0);
    EXPECT_NEAR(Frequency(stereo, frames - 3 * tenth, 2 * tenth, AudioClip::kSampleRate), 220.5, 5.0);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace hw
