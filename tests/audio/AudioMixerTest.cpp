/*
 * Sets decibel values through the mixer's named parameters and checks the linear gain of the
 * groups. A refused write must leave the stored value alone, be logged if the name is unknown, and
 * not reach the change listener. The log is shared by the whole program, so the fixture clears it
 * before each test and turns its echo back on afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace hw {
namespace {

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(AudioMixerTest, DecibelsMapToLinearGain) {
    struct Case {
        float db;
        float gain;
    };
    // 20 log10(gain) = dB; at or below -80 dB the group is silent.
    const Case cases[] = {{0.0f, 1.0f},       {-6.0f, 0.501187f}, {-10.0f, 0.316228f}, {-20.0f, 0.1f},
                          {-60.0f, 0.001f},   {-79.9f, 0.000101f}, {-80.0f, 0.0f},      {-100.0f, 0.0f},
                          {6.0f, 1.995262f},  {40.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        // The fixed 1e-7 gives the silent rows some room and covers the rounded table values: at
        // -79.9 dB the gain is about 1.0116e-4, off by 1.6e-7 with 2.0e-7 allowed.
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, c.gain * 1e-3f + 1e-7f);
    }
    EXPECT_EQ(AudioMixer::DecibelsToGain(std::nanf("")), 0.0f);
}

TEST_F(AudioMixerTest, GroupGainFollowsItsParameter) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.SetFloat("BG", -6.0f));
    ASSERT_TRUE(mixer.SetFloat("SFX", -100.0f));
    EXPECT_NEAR(mixer.GroupGain("BG"), 0.501187f, 1e-4f);
    EXPECT_EQ(mixer.GroupGain("SFX"), 0.0f);
    // The stored value is what was set, even below the silence floor.
    float db = 0.0f;
    ASSERT_TRUE(mixer.GetFloat("SFX", db));
    EXPECT_EQ(db, -100.0f);
    // Unrouted sound is not attenuated.
    EXPECT_EQ(mixer.GroupGain(""), 1.0f);
}

TEST_F(AudioMixerTest, UnknownParameterIsRefusedAndLogged) {
    AudioMixer mixer;
    int changes = 0;
    mixer.SetChangeListener([&](const std::string&) { ++changes; });

    EXPECT_FALSE(mixer.SetFloat("Music", -3.0f));
    EXPECT_TRUE(Log::Contains("no exposed parameter \"Music\""));
    // An arbitrary start value, to show that a failed GetFloat leaves its output untouched.
    float db = 42.0f;
    EXPECT_FALSE(mixer.GetFloat("Volume", db));
    EXPECT_EQ(db, 42.0f);
    EXPECT_TRUE(Log::Contains("no exposed parameter \"Volume\""));

    // NaN is refused even for a known name, so BG keeps its initial 0 dB.
    EXPECT_FALSE(mixer.SetFloat("BG", std::nanf("")));
    ASSERT_TRUE(mixer.GetFloat("BG", db));
    EXPECT_EQ(db, 0.0f);
    EXPECT_EQ(changes, 0);

    EXPECT_TRUE(mixer.SetFloat("BG", -10.0f));
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace hw
