#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/Log.h"

namespace hw {
namespace {

std::vector<std::int16_t> Sine(double seconds, int channels = 2) {
    const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
    std::vector<std::int16_t> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * static_cast<double>(i) / AudioClip::kSampleRate));
    return s;
}

// Waits (up to a generous cap, never as a timing check) for the dummy driver to play a sound out.
bool WaitUntilEnded(AudioService& audio, AudioSourceHandle source) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        audio.Update(0.01);
        if (!audio.IsPlaying(source) && audio.PlayingOneShots(source) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(SdlMixerBackendTest, PlaysOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // before any thread exists
    auto device = std::make_unique<SdlMixerBackend>();
    ::unsetenv("SDL_AUDIODRIVER");
    SdlMixerBackend* sdl = device.get();
    ASSERT_TRUE(sdl->IsOpen());
    EXPECT_EQ(sdl->DriverName(), "dummy");
    EXPECT_FALSE(sdl->UsedDummyFallback());

    AudioService audio(std::move(device));
    const AudioSourceHandle music = audio.CreateSource("BG");
    const AudioSourceHandle sfx = audio.CreateSource("SFX");
    audio.SetClip(music, AudioClip::FromSamples("theme", Sine(2.0), 2));
    audio.SetLoop(music, true);
    audio.Play(music);
    EXPECT_TRUE(audio.IsPlaying(music));
    audio.SetVolume(music, 0.3f);
    ASSERT_TRUE(audio.Mixer().SetFloat("BG", -10.0f));

    // Mono at another rate is converted for the device; one-shots overlap on their own channels.
    const ClipPtr blip = AudioClip::FromSamples("blip", Sine(0.15, 1), 1, 22050);
    for (int i = 0; i < 40; ++i) audio.PlayOneShot(sfx, blip, 0.5f);  // more than the 32 channels it starts with
    EXPECT_EQ(audio.PlayingOneShots(sfx), 40u);
    EXPECT_TRUE(WaitUntilEnded(audio, sfx));
    EXPECT_TRUE(audio.IsPlaying(music));  // the loop goes on

    audio.Stop(music);
    EXPECT_FALSE(audio.IsPlaying(music));
    audio.Update(0.0);
    EXPECT_EQ(sdl->TrackedVoices(), 0u);
}

// A clip that is still to be rendered is rendered off the calling thread: Start returns before
// the render is done, the voice counts as playing, takes gain changes, and sounds once ready.
TEST_F(SdlMixerBackendTest, AClipStillToBeRenderedIsRenderedOffTheCallersThread) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // before any thread exists
    SdlMixerBackend sdl;
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(sdl.IsOpen());
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> renderedOnCaller{false};
    const ClipPtr song = AudioClip::Deferred("song", 2 * AudioClip::kSampleRate, [&] {
        renderedOnCaller = std::this_thread::get_id() == caller;
        released.wait();  // the render takes as long as the test says
        return AudioClip::FromSamples("song", Sine(2.0), 2);
    });
    const VoiceId voice = sdl.Start({song, 0.5f, true, false, {}});
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(sdl.IsPlaying(voice));
    sdl.SetGain(voice, 0.2f);
    sdl.Update(0.01);
    EXPECT_TRUE(sdl.IsPlaying(voice)) << "still rendering";
    EXPECT_FALSE(song->IsRendered());
    release.set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!song->IsRendered() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(song->IsRendered());
    EXPECT_FALSE(renderedOnCaller);
    sdl.Update(0.01);
    EXPECT_TRUE(sdl.IsPlaying(voice)) << "now on a channel, looping";
    sdl.Stop(voice);
    EXPECT_FALSE(sdl.IsPlaying(voice));
    // Stopped while still rendering: nothing sounds later, and the back end's end waits for it.
    std::promise<void> second;
    std::shared_future<void> secondReleased = second.get_future().share();
    const ClipPtr other = AudioClip::Deferred("other", AudioClip::kSampleRate, [secondReleased] {
        secondReleased.wait();
        return AudioClip::FromSamples("other", Sine(1.0), 2);
    });
    const VoiceId late = sdl.Start({other, 1.0f, false, false, {}});
    sdl.Stop(late);
    second.set_value();
    sdl.Update(0.01);
    EXPECT_FALSE(sdl.IsPlaying(late));
    EXPECT_EQ(sdl.TrackedVoices(), 0u);
}

TEST_F(SdlMixerBackendTest, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    SdlMixerBackend sdl(SdlMixerOptions{.driver = "no-such-driver"});
    ASSERT_TRUE(sdl.IsOpen());
    EXPECT_TRUE(sdl.UsedDummyFallback());
    EXPECT_EQ(sdl.DriverName(), "dummy");
    EXPECT_TRUE(Log::Contains("with driver no-such-driver"));

    // Only one SDL mixer at a time; another stays closed and plays nothing.
    SdlMixerBackend second(SdlMixerOptions{.driver = "dummy"});
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Start({AudioClip::FromSamples("x", Sine(0.1), 2), 1.0f, false, false, {}}), 0u);
}

TEST_F(SdlMixerBackendTest, StreamsThePlayersMusicFile) {
    test::TempDir dir;
    test::WriteFlac(dir.Path() / "Evening Drive.flac", Sine(0.4));
    dir.Write("Broken.ogg", "this is not an ogg file");
    ClipLibrary library(dir.Path());
    ASSERT_EQ(library.UserTracks().size(), 2u);

    AudioService audio(std::make_unique<SdlMixerBackend>(SdlMixerOptions{.driver = "dummy"}));
    const AudioSourceHandle music = audio.CreateSource("BG");
    audio.SetClip(music, library.Get("Evening Drive"));
    audio.Play(music);
    ASSERT_TRUE(audio.IsPlaying(music)) << "the FLAC file did not decode";
    // A second file while the stream is busy is decoded whole onto a channel.
    const AudioSourceHandle other = audio.CreateSource("BG");
    audio.SetClip(other, library.Get("Evening Drive"));
    audio.Play(other);
    EXPECT_TRUE(audio.IsPlaying(other));
    EXPECT_TRUE(WaitUntilEnded(audio, music));
    EXPECT_TRUE(WaitUntilEnded(audio, other));

    // A file that does not decode is logged and plays nothing.
    audio.SetClip(music, library.Get("Broken"));
    audio.Play(music);
    EXPECT_FALSE(audio.IsPlaying(music));
    EXPECT_TRUE(Log::Contains("cannot open \"Broken\""));
}

}  // namespace
}  // namespace hw
