/*
 * Drives the audio service through its public calls and checks what reaches the device, using a
 * recording back end in place of real sound. A test creates a source on a mixer group, sets its
 * clip and volume, plays it, and then reads the voices and events the device kept. The service
 * owns the device while the fixture keeps a plain pointer to it, so that pointer is good for as
 * long as the service lives. Time moves only when a test calls `Update`, which makes clip endings
 * exact.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"

namespace hw {
namespace {

ClipPtr ToneClip(const std::string& name, double seconds) {
    // The cast drops a partial frame; 0.5 s gives 22050 frames, which is 44100 stereo samples.
    const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
    std::vector<std::int16_t> samples(frames * 2);
    // A sawtooth from -5000 to 4900 that repeats every 100 samples, well inside the 16-bit range.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i % 100) * 100 - 5000);
    return AudioClip::FromSamples(name, std::move(samples), 2);
}

class AudioServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing the log lets a test search it without finding lines left by an earlier test.
        Log::SetEcho(false);
        Log::Clear();
        auto device = std::make_unique<RecordingBackend>();
        // The pointer has to be taken before the move, because `device` is null afterwards.
        rec = device.get();
        audio = std::make_unique<AudioService>(std::move(device));
    }
    void TearDown() override { Log::SetEcho(true); }

    // Gain of the one voice playing `clip`; fails the test when not exactly one plays it.
    float GainOf(const std::string& clip) const {
        const RecordingBackend::VoiceState* found = nullptr;
        int count = 0;
        for (const auto& v : rec->Playing())
            if (v.clip->Name() == clip) {
                found = &v;
                ++count;
            }
        // EXPECT doesn't leave the function, so a return value is still needed; -1 matches no gain
        // the tests expect.
        EXPECT_EQ(count, 1) << clip;
        return found ? found->gain : -1.0f;
    }

    // Borrowed from `audio`, which owns the device; it dangles once the service is reset.
    RecordingBackend* rec = nullptr;
    std::unique_ptr<AudioService> audio;
    // Thirty seconds outlasts the time any test here lets pass while the song plays, so it never
    // ends by itself; the half-second coin is the one used for endings.
    ClipPtr song = ToneClip("song", 30.0);
    ClipPtr other = ToneClip("other", 30.0);
    ClipPtr coin = ToneClip("coin", 0.5);
};

TEST_F(AudioServiceTest, VolumeChangeReachesThePlayingClip) {
    const AudioSourceHandle music = audio->CreateSource("BG");
    audio->SetClip(music, song);
    audio->SetVolume(music, 0.8f);
    audio->Play(music);
    EXPECT_FLOAT_EQ(GainOf("song"), 0.8f);

    audio->SetVolume(music, 0.25f);
    EXPECT_FLOAT_EQ(GainOf("song"), 0.25f);
    // Out-of-range volumes clamp; the radio's "off" is volume 0 and the clip keeps playing.
    audio->SetVolume(music, -3.0f);
    EXPECT_FLOAT_EQ(GainOf("song"), 0.0f);
    EXPECT_TRUE(audio->IsPlaying(music));
    audio->SetVolume(music, 7.0f);
    EXPECT_FLOAT_EQ(GainOf("song"), 1.0f);

    // Three changes were made while the song played: 0.25, 0 and 1. The first volume of 0.8 was
    // set before `Play`, so it travels with the start and adds no Gain event.
    const auto gains = rec->EventsOf(AudioEvent::Kind::Gain);
    ASSERT_EQ(gains.size(), 3u);
    EXPECT_EQ(gains[0].source, music);
    EXPECT_FALSE(gains[0].oneShot);
}

TEST_F(AudioServiceTest, MixerChangeReachesPlayingSoundsOfItsGroupOnly) {
    const AudioSourceHandle music = audio->CreateSource("BG");
    const AudioSourceHandle sfx = audio->CreateSource("SFX");
    audio->SetClip(music, song);
    audio->SetVolume(music, 0.5f);
    audio->Play(music);
    audio->PlayOneShot(sfx, coin, 0.5f);

    ASSERT_TRUE(audio->Mixer().SetFloat("BG", -20.0f));
    // -20 dB is a factor of 10^(-20/20) = 0.1, and 0.5 * 0.1 = 0.05.
    EXPECT_NEAR(GainOf("song"), 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(GainOf("coin"), 0.5f);

    ASSERT_TRUE(audio->Mixer().SetFloat("SFX", -6.0f));
    // -6 dB is a factor of 10^(-6/20), about 0.501187, so the coin's 0.5 drops to about 0.2506
    // while the song keeps its gain.
    EXPECT_NEAR(GainOf("coin"), 0.5f * 0.501187f, 1e-4f);
    EXPECT_NEAR(GainOf("song"), 0.05f, 1e-6f);

    // -100 dB silences, and a sound started afterwards starts silent.
    ASSERT_TRUE(audio->Mixer().SetFloat("SFX", -100.0f));
    // Compared exactly on purpose: the plain formula would give 0.00001 for -100 dB, so true
    // silence needs the mixer to cut to 0.
    EXPECT_EQ(GainOf("coin"), 0.0f);
    audio->PlayOneShot(sfx, ToneClip("click", 0.1));
    EXPECT_EQ(GainOf("click"), 0.0f);
}

TEST_F(AudioServiceTest, OneShotsOverlapEachOnItsOwnVoice) {
    const AudioSourceHandle sfx = audio->CreateSource("SFX");
    audio->SetVolume(sfx, 0.6f);
    audio->PlayOneShot(sfx, coin);
    audio->PlayOneShot(sfx, coin, 0.5f);
    audio->PlayOneShot(sfx, ToneClip("click", 0.1));

    ASSERT_EQ(rec->Playing().size(), 3u);
    EXPECT_EQ(audio->PlayingOneShots(sfx), 3u);
    EXPECT_FALSE(audio->IsPlaying(sfx));  // one-shots are not the source's clip
    EXPECT_NE(rec->Playing()[0].id, rec->Playing()[1].id);
    for (const auto& v : rec->Playing()) {
        EXPECT_TRUE(v.oneShot);
        EXPECT_FALSE(v.loop);
        EXPECT_EQ(v.source, sfx);
    }
    // Gain is source volume times the one-shot's own scale: 0.6 * 1 for the first coin and 0.6 *
    // 0.5 = 0.3 for the second.
    EXPECT_FLOAT_EQ(rec->Playing()[0].gain, 0.6f);
    EXPECT_FLOAT_EQ(rec->Playing()[1].gain, 0.3f);

    // The volume scales every one-shot, each by its own scale.
    audio->SetVolume(sfx, 1.0f);
    EXPECT_FLOAT_EQ(rec->Playing()[0].gain, 1.0f);
    EXPECT_FLOAT_EQ(rec->Playing()[1].gain, 0.5f);

    // The click ends first, the two coins together.
    audio->Update(0.2);
    // At 0.2 s the 0.1 s click is over and the 0.5 s coins still play; at 0.6 s they are over too.
    EXPECT_EQ(audio->PlayingOneShots(sfx), 2u);
    audio->Update(0.4);
    EXPECT_EQ(audio->PlayingOneShots(sfx), 0u);
    // Running out is recorded as End and being cut off as Stop, so three natural endings leave no
    // Stop.
    EXPECT_EQ(rec->EventsOf(AudioEvent::Kind::End).size(), 3u);
    EXPECT_TRUE(rec->EventsOf(AudioEvent::Kind::Stop).empty());
}

TEST_F(AudioServiceTest, PlayRestartsAndReplacesTheClipButNotTheOneShots) {
    const AudioSourceHandle music = audio->CreateSource("BG");
    audio->SetClip(music, song);
    audio->Play(music);
    audio->PlayOneShot(music, coin);
    // Five frames of playing give the song a nonzero position; without them the restart check
    // below would pass even if nothing restarted.
    audio->Update(5.0 / 60.0);

    audio->Play(music);  // from the start again
    ASSERT_EQ(rec->EventsOf(AudioEvent::Kind::Stop).size(), 1u);
    EXPECT_EQ(rec->EventsOf(AudioEvent::Kind::Stop)[0].clip, "song");
    // Voices are listed in start order, so the restarted song is at the back, behind the coin.
    EXPECT_EQ(rec->Voice(rec->Playing().back().id)->elapsed, 0.0);

    audio->SetClip(music, other);  // a new clip stops the old one at once
    EXPECT_FALSE(audio->IsPlaying(music));
    audio->Play(music);
    EXPECT_TRUE(audio->IsPlaying(music));

    std::vector<std::string> playing;
    for (const auto& v : rec->Playing()) playing.push_back(v.clip->Name());
    // The coin has played for only 5/60 s of its 0.5 s and survives both the restart and the
    // change of clip.
    EXPECT_EQ(playing, (std::vector<std::string>{"coin", "other"}));
    const auto starts = rec->EventsOf(AudioEvent::Kind::Start);
    // The four starts are song, coin, song again and other; the last is the source's clip, not a
    // one-shot.
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_FALSE(starts[3].oneShot);
}

TEST_F(AudioServiceTest, StopSilencesEverythingOfTheSourceAndLoopsRunUntilStopped) {
    const AudioSourceHandle music = audio->CreateSource("BG");
    const AudioSourceHandle sfx = audio->CreateSource("SFX");
    audio->SetClip(music, coin);
    audio->SetLoop(music, true);
    audio->Play(music);
    audio->PlayOneShot(music, coin);
    audio->PlayOneShot(sfx, coin);
    audio->Update(10.0);  // far past the clip's length: only the loop is left
    EXPECT_TRUE(audio->IsPlaying(music));
    ASSERT_EQ(rec->Playing().size(), 1u);
    EXPECT_TRUE(rec->Playing()[0].loop);

    audio->PlayOneShot(music, coin);
    audio->PlayOneShot(sfx, coin);
    audio->Stop(music);
    EXPECT_FALSE(audio->IsPlaying(music));
    EXPECT_EQ(audio->PlayingOneShots(music), 0u);
    EXPECT_EQ(audio->PlayingOneShots(sfx), 1u);
    // One Stop for the loop and one for the one-shot just added to `music`. The one-shots from
    // before the ten-second update ended by themselves and don't count.
    EXPECT_EQ(rec->EventsOf(AudioEvent::Kind::Stop).size(), 2u);
}

TEST_F(AudioServiceTest, ClipEndsByItselfWhenNotLooping) {
    const AudioSourceHandle music = audio->CreateSource("BG");
    audio->SetClip(music, coin);
    audio->Play(music);
    // 29 frames are about 0.483 s, just short of the coin's 0.5 s. The next step covers two
    // frames, to about 0.517 s, so the result doesn't hang on how thirty additions of 1/60 round.
    for (int frame = 0; frame < 29; ++frame) audio->Update(1.0 / 60.0);
    EXPECT_TRUE(audio->IsPlaying(music));
    audio->Update(2.0 / 60.0);
    EXPECT_FALSE(audio->IsPlaying(music));
    ASSERT_EQ(rec->EventsOf(AudioEvent::Kind::End).size(), 1u);
    // Stopping after the end is harmless and records nothing.
    audio->Stop(music);
    EXPECT_TRUE(rec->EventsOf(AudioEvent::Kind::Stop).empty());
}

TEST_F(AudioServiceTest, DestroyedSourceStopsAndItsHandleStaysDeadAfterReuse) {
    const AudioSourceHandle first = audio->CreateSource("BG");
    audio->SetClip(first, song);
    audio->Play(first);
    audio->DestroySource(first);
    EXPECT_TRUE(rec->Playing().empty());
    EXPECT_FALSE(audio->IsAlive(first));

    const AudioSourceHandle second = audio->CreateSource("SFX");
    EXPECT_EQ(second.slot, first.slot);  // the slot is reused...
    EXPECT_FALSE(audio->IsAlive(first));  // ...under a new generation
    EXPECT_TRUE(audio->IsAlive(second));
    // The reused slot must not hand the old source's song to the new one.
    EXPECT_EQ(audio->Clip(second), nullptr);
    EXPECT_THROW(audio->Play(first), DeadHandleError);
    // A default-made handle counts as dead, just like one whose source was destroyed.
    EXPECT_THROW(audio->SetVolume(AudioSourceHandle{}, 1.0f), DeadHandleError);
    // Destroying through a dead handle doesn't throw, unlike `Play`, and must not hit the source
    // that now holds the same slot.
    audio->DestroySource(first);  // ignored
    EXPECT_TRUE(audio->IsAlive(second));
}

TEST_F(AudioServiceTest, UnknownGroupIsLoggedAndPlaysUnattenuated) {
    const AudioSourceHandle s = audio->CreateSource("Voices");
    EXPECT_TRUE(Log::Contains("\"Voices\", which the mixer does not expose"));
    // Silencing a known group shows that the unknown one doesn't fall back to it: the song would
    // then play at 0, not at 0.7.
    ASSERT_TRUE(audio->Mixer().SetFloat("BG", -100.0f));
    audio->SetVolume(s, 0.7f);
    audio->SetClip(s, song);
    audio->Play(s);
    EXPECT_FLOAT_EQ(GainOf("song"), 0.7f);
}

// Lends a recording device that outlives the service, to read what the service did on its way out.
class LentDevice final : public AudioDevice {
public:
    // Keeps a reference and owns nothing, so the recorder must outlive this device and the service
    // that owns it.
    explicit LentDevice(RecordingBackend& to) : to_(to) {}
    std::string Name() const override { return to_.Name(); }
    VoiceId Start(const VoiceStart& start) override { return to_.Start(start); }
    void SetGain(VoiceId voice, float gain) override { to_.SetGain(voice, gain); }
    void Modulate(VoiceId voice, float gain, float pitch) override { to_.Modulate(voice, gain, pitch); }
    void Stop(VoiceId voice) override { to_.Stop(voice); }
    bool IsPlaying(VoiceId voice) const override { return to_.IsPlaying(voice); }
    void Update(double dt) override { to_.Update(dt); }

private:
    RecordingBackend& to_;
};

TEST_F(AudioServiceTest, DestroyingTheServiceStopsWhatPlays) {
    RecordingBackend outside;
    {
        // The inner block destroys the service while `outside` is still alive, so the record can
        // be read afterwards.
        AudioService service(std::make_unique<LentDevice>(outside));
        const AudioSourceHandle s = service.CreateSource("SFX");
        service.PlayOneShot(s, coin);
        service.SetClip(s, song);
        service.Play(s);
        EXPECT_EQ(outside.Playing().size(), 2u);
    }
    EXPECT_TRUE(outside.Playing().empty());
    // Both the one-shot and the source's clip must be stopped on the way out, not merely
    // forgotten.
    EXPECT_EQ(outside.EventsOf(AudioEvent::Kind::Stop).size(), 2u);
}

}  // namespace
}  // namespace hw
