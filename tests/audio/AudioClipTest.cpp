/*
 * These tests pin down two things: how a clip's length follows from its samples, channels and
 * rate, and how the recording back end times the voices that play such clips. Voices are started
 * by hand and time passes only through `Update`, so each result is exact and no sound device is
 * needed. The last test joins both halves: a deferred clip is timed by its declared frames, and
 * its samples are made when they are asked for.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/audio/RecordingBackend.h"

namespace hw {
namespace {

TEST(AudioClip, LengthFollowsFramesAndRate) {
    struct Case {
        std::size_t samples;
        int channels, rate;
        double seconds;
    };
    // Samples count all channels together: 88200 stereo samples are 44100 frames, one second at
    // 44100. An empty clip is valid and lasts 0 seconds.
    const Case cases[] = {{88200, 2, 44100, 1.0}, {44100, 1, 44100, 1.0}, {22050, 1, 22050, 1.0}, {0, 2, 44100, 0.0}};
    for (const Case& c : cases) {
        const ClipPtr clip = AudioClip::FromSamples("x", std::vector<std::int16_t>(c.samples), c.channels, c.rate);
        EXPECT_DOUBLE_EQ(clip->LengthSeconds(), c.seconds);
        EXPECT_EQ(clip->Frames(), c.samples / static_cast<std::size_t>(c.channels));
    }
}

TEST(AudioClip, BadLayoutsAreRefused) {
    EXPECT_THROW(AudioClip::FromSamples("x", std::vector<std::int16_t>(3), 2), std::invalid_argument);
    EXPECT_THROW(AudioClip::FromSamples("x", std::vector<std::int16_t>(4), 3), std::invalid_argument);
    EXPECT_THROW(AudioClip::FromSamples("x", std::vector<std::int16_t>(4), 2, 0), std::invalid_argument);
    EXPECT_THROW(AudioClip::FromFile("x", ""), std::invalid_argument);
}

TEST(RecordingBackend, KeepsOnlyTheNewestEvents) {
    RecordingBackend rec;
    const ClipPtr clip = AudioClip::FromSamples("blip", std::vector<std::int16_t>(882), 2);
    // One hundred starts more than the record holds, so the starts alone overflow it before any
    // End arrives.
    const std::size_t starts = RecordingBackend::kMaxKept + 100;
    for (std::size_t i = 0; i < starts; ++i) rec.Start({clip, 1.0f, false, true, {}});
    rec.Update(1.0);  // every blip ends
    EXPECT_TRUE(rec.Playing().empty());
    ASSERT_EQ(rec.Events().size(), RecordingBackend::kMaxKept);
    EXPECT_EQ(rec.Events().back().kind, AudioEvent::Kind::End);
    // Voice ids count up from 1, so the last voice to end carries the number of starts.
    EXPECT_EQ(rec.Events().back().voice, starts);
    // The record never lets a voice id repeat, even after the voices are gone.
    EXPECT_EQ(rec.Start({clip, 1.0f, false, true, {}}), starts + 1);
    // A start without a clip is refused with id 0, which no real voice gets.
    EXPECT_EQ(rec.Start({nullptr, 1.0f, false, true, {}}), 0u);
}

// A song's voice ends when its length has passed, and nothing renders it to learn that length
// (a render is a whole song's synthesis).
TEST(RecordingBackend, TimesADeferredClipByItsDeclaredLengthWithoutRenderingIt) {
    int renders = 0;
    const ClipPtr song = AudioClip::Deferred("song", 2 * AudioClip::kSampleRate, [&renders] {
        ++renders;
        return AudioClip::FromSamples("song", std::vector<std::int16_t>(4 * AudioClip::kSampleRate), 2);
    });
    RecordingBackend rec;
    const VoiceId voice = rec.Start({song, 1.0f, false, false, {}});
    // 1.5 s is short of the declared 2 s; the next 0.6 s makes 2.1 s and passes it.
    rec.Update(1.5);
    EXPECT_TRUE(rec.IsPlaying(voice));
    rec.Update(0.6);
    EXPECT_FALSE(rec.IsPlaying(voice));
    ASSERT_FALSE(rec.Events().empty());
    EXPECT_EQ(rec.Events().back().kind, AudioEvent::Kind::End);
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(song->IsRendered());
    EXPECT_EQ(song->Samples().size(), 4u * AudioClip::kSampleRate);  // the render when samples are needed
    EXPECT_EQ(renders, 1);
}

}  // namespace
}  // namespace hw
