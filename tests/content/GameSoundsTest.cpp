/*
 * Renders the built-in clips and measures their samples: loudness, length, clipping, the loop seam
 * and how alike two songs are. The fixture registers the game's recipes, after which a test takes
 * a clip either from BuiltInClips::Generate, which renders a new one on each call, or from
 * ClipLibrary::BuiltIn, which hands back a shared one. Rms and Correlation reduce 16-bit samples
 * to single numbers that the tests hold against limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/GameSounds.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/audio/ClipLibrary.h"

namespace hw {
namespace {

class GameSounds : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so registering again in the same process has to leave
    // the clips usable.
    void SetUp() override { RegisterGameSounds(); }
};

// Level over all channels together, as a fraction of full scale: samples that are all 3277 give
// about 0.1. A window reaching past the end is cut short, and one with no samples gives 0 instead
// of a division by zero.
double Rms(const AudioClip& clip, std::size_t firstFrame, std::size_t frames) {
    const auto& s = clip.Samples();
    const std::size_t ch = static_cast<std::size_t>(clip.Channels());
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = firstFrame * ch; i < std::min(s.size(), (firstFrame + frames) * ch); ++i, ++n)
        sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) / 32768.0 : 0.0;
}

// Pearson correlation of the left channels over the first `frames` frames.
double Correlation(const AudioClip& a, const AudioClip& b, std::size_t frames) {
    // Both clips must be stereo and hold at least `frames` frames, since index 2 * i is read
    // directly. Neither may be constant, or the divisor below becomes zero.
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double x = a.Samples()[2 * i], y = b.Samples()[2 * i];
        sa += x;
        sb += y;
        saa += x * x;
        sbb += y * y;
        sab += x * y;
    }
    const double n = static_cast<double>(frames);
    // Taking out the means first keeps a constant offset in either clip from passing as likeness.
    return (sab - sa * sb / n) / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
}

TEST_F(GameSounds, EveryNameRendersAnAudibleClipOfItsKind) {
    struct Case {
        std::string_view name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{clip_names::kClick, 0.02, 0.2},        {clip_names::kCoin, 0.2, 1.0},
                          {clip_names::kCheckpoint, 0.3, 1.5},    {clip_names::kTaskComplete, 1.0, 3.0},
                          {clip_names::kMainTheme, 30.0, 60.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const ClipPtr clip = ClipLibrary::BuiltIn(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_GE(clip->LengthSeconds(), c.minSeconds);
        EXPECT_LE(clip->LengthSeconds(), c.maxSeconds);
        EXPECT_EQ(clip->SampleRate(), AudioClip::kSampleRate);
        EXPECT_FALSE(clip->IsStreamed());
        EXPECT_GT(Rms(*clip, 0, clip->Frames()), 0.02);  // about -34 dBFS or louder
    }
    EXPECT_EQ(BuiltInClips::Generate("no such clip"), nullptr);
    EXPECT_EQ(ClipLibrary::BuiltIn("no such clip"), nullptr);
}

// A clip's length is handed out before it renders (a voice ends by it): every recipe must make
// exactly the frames its form declares.
TEST_F(GameSounds, EveryRecipeMakesTheLengthItDeclares) {
    // Walks the whole registry instead of a fixed table, so a newly registered clip is covered
    // without a change here.
    for (std::string_view name : BuiltInClips::Names()) {
        SCOPED_TRACE(std::string(name));
        const ClipPtr made = BuiltInClips::Generate(name);
        ASSERT_NE(made, nullptr);
        EXPECT_GT(BuiltInClips::DeclaredFrames(name), 0u);
        EXPECT_EQ(made->Frames(), BuiltInClips::DeclaredFrames(name));
        EXPECT_EQ(made->Samples().size(), 2 * BuiltInClips::DeclaredFrames(name));
        EXPECT_EQ(made->SampleRate(), AudioClip::kSampleRate);
    }
}

TEST_F(GameSounds, RadioTracksAreDistinctSeamlessSongs) {
    const auto& titles = BuiltInClips::RadioTracks();
    ASSERT_GE(titles.size(), 3u);
    ClipLibrary::Prewarm(titles);
    std::vector<ClipPtr> tracks;
    for (std::string_view t : titles) tracks.push_back(ClipLibrary::BuiltIn(t));

    for (const ClipPtr& track : tracks) {
        SCOPED_TRACE(track->Name());
        EXPECT_GE(track->LengthSeconds(), 30.0);
        EXPECT_LE(track->LengthSeconds(), 60.0);
        EXPECT_EQ(track->Channels(), 2);
        // Music all the way through: every five seconds is audible, none clips hard.
        const std::size_t window = 5 * AudioClip::kSampleRate;
        // Only whole windows are measured: a 32-second track is checked from 0, 5, 10, 15, 20 and
        // 25 s, and its last 2 s are left out.
        for (std::size_t start = 0; start + window <= track->Frames(); start += window)
            EXPECT_GT(Rms(*track, start, window), 0.05) << "silent near " << start / AudioClip::kSampleRate << " s";
        const auto& s = track->Samples();
        // The sample is widened to int before its sign is dropped, so -32768 becomes 32768 and is
        // counted too.
        const auto fullScale = std::count_if(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) >= 32767; });
        // One sample in 10,000 is the limit: a stereo track of 2,646,000 samples must have fewer
        // than 264 at full scale.
        EXPECT_LT(fullScale, static_cast<long>(s.size() / 10000));
        // Looping: the jump from the last frame back to the first is no bigger than the song's
        // own loudest step from one frame to the next.
        int biggestStep = 0;
        // Samples alternate left and right, so the same channel's previous value lies two places
        // back; a distance of one would compare left with right.
        for (std::size_t i = 2; i < s.size(); ++i) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 2]));
        for (std::size_t ch = 0; ch < 2; ++ch)
            EXPECT_LE(std::abs(s[ch] - s[s.size() - 2 + ch]), biggestStep);
    }
    // Different songs, not one song renamed: unlike waveforms, unlike lengths.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        for (std::size_t j = i + 1; j < tracks.size(); ++j) {
            SCOPED_TRACE(tracks[i]->Name() + " / " + tracks[j]->Name());
            EXPECT_NE(tracks[i]->Name(), tracks[j]->Name());
            // The sign is dropped because an inverted copy, at -1, is as much the same song as an
            // exact one. Ten seconds are available, as each track is expected to last at least 30.
            EXPECT_LT(std::abs(Correlation(*tracks[i], *tracks[j], 10 * AudioClip::kSampleRate)), 0.3);
        }
}

TEST_F(GameSounds, RenderingIsRepeatableAndCachedOncePerProcess) {
    const ClipPtr a = BuiltInClips::Generate(clip_names::kTaskComplete);
    const ClipPtr b = BuiltInClips::Generate(clip_names::kTaskComplete);
    // These are pointers: two separate objects prove that the sample comparison below is between
    // two renders, not one clip and itself.
    ASSERT_NE(a, b);
    EXPECT_EQ(a->Samples(), b->Samples());  // no clock, no unseeded noise

    const ClipPtr first = ClipLibrary::BuiltIn(clip_names::kCoin);
    EXPECT_EQ(ClipLibrary::BuiltIn(clip_names::kCoin), first);
    ClipLibrary library("");
    // A separate library returns the very same object, so the cache is shared and not held per
    // library.
    EXPECT_EQ(library.Get(clip_names::kCoin), first);
}

}  // namespace
}  // namespace hw
