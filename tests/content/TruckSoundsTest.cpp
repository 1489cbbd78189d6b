#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "content/GameSounds.h"
#include "platform/audio/ClipLibrary.h"

namespace hw {
namespace {

class TruckSounds : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameSounds(); }
};

// The left channel (the truck's sounds are the same on both sides).
std::vector<std::int16_t> Left(const AudioClip& clip) {
    std::vector<std::int16_t> out(clip.Frames());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = clip.Samples()[2 * i];
    return out;
}

double Rms(const AudioClip& clip, std::size_t first, std::size_t frames) {
    const auto s = Left(clip);
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = first; i < std::min(s.size(), first + frames); ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) / 32768.0 : 0.0;
}

// How alike the clip is to itself `lag` frames later (1: the same), over the whole loop.
double SelfSimilarity(const AudioClip& clip, std::size_t lag) {
    const auto s = Left(clip);
    double ab = 0, aa = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double a = s[i], b = s[(i + lag) % s.size()];
        ab += a * b;
        aa += a * a;
    }
    return ab / aa;
}

// Brightness: the mean size of a step from one sample to the next over the mean size of a sample.
double Brightness(const AudioClip& clip) {
    const auto s = Left(clip);
    double steps = 0, level = 0;
    for (std::size_t i = 1; i < s.size(); ++i) steps += std::abs(s[i] - s[i - 1]), level += std::abs(s[i]);
    return steps / level;
}

TEST_F(TruckSounds, EveryTruckSoundRendersAudibleAndCentred) {
    struct Case {
        std::string_view name;
        double minSeconds, maxSeconds;
        bool loop;
    };
    const Case cases[] = {
        {clip_names::kEngine, 0.99, 1.01, true},       {clip_names::kEngineLoad, 0.99, 1.01, true},
        {clip_names::kTyreScrub, 1.0, 2.0, true},      {clip_names::kReverseBeeper, 0.99, 1.01, true},
        {clip_names::kHorn, 0.99, 1.01, true},         {clip_names::kAirBrake, 0.5, 1.2, false},
        {clip_names::kCoupling, 0.3, 0.8, false},      {clip_names::kImpactLight, 0.2, 0.8, false},
        {clip_names::kImpactMetal, 0.5, 1.5, false},   {clip_names::kImpactHeavy, 0.8, 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const ClipPtr clip = ClipLibrary::BuiltIn(c.name);
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->Channels(), 2);
        for (std::size_t i = 0; i < clip->Frames(); i += 97) ASSERT_EQ(clip->Samples()[2 * i], clip->Samples()[2 * i + 1]);
        EXPECT_GE(clip->LengthSeconds(), c.minSeconds);
        EXPECT_LE(clip->LengthSeconds(), c.maxSeconds);
        EXPECT_GT(Rms(*clip, 0, clip->Frames()), 0.03);
        const auto s = Left(*clip);
        EXPECT_LT(std::count_if(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) >= 32767; }), 1);
        if (c.loop) {
            // The seam is no bigger a step than the loop's own biggest one.
            int biggest = 0;
            for (std::size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), biggest);
        } else {
            // A one-off sound dies away: its last 50 ms are far quieter than its loudest.
            const std::size_t tail = static_cast<std::size_t>(AudioClip::kSampleRate / 20);
            EXPECT_LT(Rms(*clip, clip->Frames() - tail, tail), 0.1 * Rms(*clip, 0, tail * 4));
        }
    }
}

TEST_F(TruckSounds, TheEngineFiresSixtyTimesASecondAndBarksUnderLoad) {
    const ClipPtr idle = ClipLibrary::BuiltIn(clip_names::kEngine);
    const ClipPtr load = ClipLibrary::BuiltIn(clip_names::kEngineLoad);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(load, nullptr);
    // Six cylinders at kEngineClipRpm: a firing every 1/60 s, 735 frames. The sound repeats at
    // that period and not halfway between.
    const std::size_t firing = static_cast<std::size_t>(AudioClip::kSampleRate * 60.0 / (kEngineClipRpm * 3.0));
    ASSERT_EQ(firing, 735u);
    for (const ClipPtr& clip : {idle, load}) {
        SCOPED_TRACE(clip->Name());
        EXPECT_GT(SelfSimilarity(*clip, firing), 0.6);
        EXPECT_LT(SelfSimilarity(*clip, firing / 2), SelfSimilarity(*clip, firing) - 0.3);
    }
    EXPECT_GT(Brightness(*load), 1.5 * Brightness(*idle));
    EXPECT_GT(Rms(*load, 0, load->Frames()), Rms(*idle, 0, idle->Frames()));
}

TEST_F(TruckSounds, TheBeeperBeepsHalfTheTime) {
    const ClipPtr beeper = ClipLibrary::BuiltIn(clip_names::kReverseBeeper);
    ASSERT_NE(beeper, nullptr);
    const std::size_t tenth = static_cast<std::size_t>(AudioClip::kSampleRate / 10);
    for (int k = 0; k < 4; ++k) EXPECT_GT(Rms(*beeper, tenth * static_cast<std::size_t>(k), tenth), 0.2) << k;
    for (int k = 5; k < 10; ++k) EXPECT_EQ(Rms(*beeper, tenth * static_cast<std::size_t>(k), tenth), 0.0) << k;
}

}  // namespace
}  // namespace hw
