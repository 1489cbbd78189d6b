// The sound manager's creation, its volumes and effects: the first manager becomes Instance and
// survives loads, later copies destroy themselves while the stored volumes are applied again, and
// the 0..100 volumes map to decibels in whole-number steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SoundRig.h"
#include "ads/AdsTypes.h"
#include "content/GameSounds.h"
#include "effects/EffectsTypes.h"
#include "menus/MenuTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenTypes.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/core/Log.h"
#include "state/PersistedKeys.h"

namespace hw::soundtest {
namespace {

TEST(SoundManagerVolumes, StoredVolumesReachTheMixerOnCreation) {
    struct Case {
        std::optional<float> stored;  // none: the key is absent
        float decibels;
    };
    const Case cases[] = {
        {std::nullopt, -6.0f}, {0.7f, -6.0f}, {0.0f, -100.0f}, {1.0f, 0.0f},
        {0.5f, -10.0f},        {0.05f, -19.0f}, {0.01f, -20.0f}, {0.04f, -20.0f},
    };
    for (const Case& c : cases) {
        const std::string what = c.stored ? std::to_string(*c.stored) : std::string("absent");
        SoundRig rig;
        if (c.stored) rig.store->SetFloat(keys::Volume, *c.stored);
        rig.WriteScene("Menu", ManagerScene().Json());
        ASSERT_TRUE(rig.Load("Menu"));
        EXPECT_EQ(rig.Decibels("BG"), c.decibels) << "stored Volume " << what;
        EXPECT_EQ(rig.Decibels("SFX"), -6.0f) << "the absent SFX key reads as 0.7";

        // A second manager is destroyed, but applies the volumes stored now: each from its own key.
        if (c.stored) rig.store->SetFloat(keys::SFX, *c.stored);
        rig.store->SetFloat(keys::Volume, 1.0f);
        ASSERT_TRUE(rig.Load("Menu"));
        EXPECT_EQ(rig.Decibels("SFX"), c.decibels) << "stored SFX " << what;
        EXPECT_EQ(rig.Decibels("BG"), 0.0f);
    }
}

TEST(SoundManagerVolumes, DecibelStepsFollowTheLowestLevel) {
    struct Case {
        std::int32_t lowest, volume;
        float decibels;
    };
    const Case cases[] = {
        {-20, 100, 0.0f}, {-20, 70, -6.0f}, {-20, 5, -19.0f}, {-20, 4, -20.0f}, {-20, 1, -20.0f}, {-20, 0, -100.0f},
        {-30, 100, 0.0f}, {-30, 70, -9.0f}, {-30, 50, -15.0f}, {-30, 5, -29.0f}, {-30, 1, -30.0f}, {-30, 0, -100.0f},
        // -(-7) / 5 is 1: only whole decibels per step, truncated.
        {-7, 70, -4.0f}, {-7, 19, -7.0f},
        // Under 5 dB of range there are no steps at all.
        {-3, 100, -3.0f},
        // A positive level: -7 / 5 truncates toward zero to -1, and -30 / 20 to -1.
        {7, 30, 6.0f}, {10, 50, 5.0f},
        // Volumes outside 0..100 are not clamped.
        {-20, 150, 10.0f}, {-20, -50, -30.0f},
        // The most negative level wraps in 32-bit steps instead of overflowing: -L stays
        // -2^31, / 5 = -429496729, x 100 wraps to 60, / 20 = 3.
        {std::numeric_limits<std::int32_t>::min(), 100, static_cast<float>(std::numeric_limits<std::int32_t>::min() + 3)},
    };
    {
        SoundRig rig;
        rig.WriteScene("Menu", ManagerScene().Json());
        ASSERT_TRUE(rig.Load("Menu"));
        SoundManager& m = rig.manager();
        for (const Case& c : cases) {
            m.lowestDeciblesBeforeMute = c.lowest;
            m.SetVolume("BG", c.volume);
            m.SetVolume("SFX", c.volume);
            EXPECT_EQ(rig.Decibels("BG"), c.decibels) << "lowest " << c.lowest << ", volume " << c.volume;
            EXPECT_EQ(rig.Decibels("SFX"), c.decibels) << "lowest " << c.lowest << ", volume " << c.volume;
        }
    }
    // A scene may set another level; creation then uses it for the stored volumes.
    SoundRig other;
    ManagerScene quiet;
    quiet.lowest = -30;
    other.WriteScene("Menu", quiet.Json());
    ASSERT_TRUE(other.Load("Menu"));
    EXPECT_EQ(other.Decibels("BG"), -9.0f);
    EXPECT_EQ(other.Decibels("SFX"), -9.0f);
}

TEST(SoundManagerVolumes, OnlyExposedParametersChangeAndNothingIsLogged) {
    SoundRig rig;
    rig.WriteScene("Menu", ManagerScene().Json());
    ASSERT_TRUE(rig.Load("Menu"));
    Log::Clear();
    rig.manager().SetVolume("Engine", 50);
    rig.manager().SetVolume("bg", 50);
    EXPECT_EQ(rig.Decibels("BG"), -6.0f);
    EXPECT_EQ(rig.Decibels("SFX"), -6.0f);
    EXPECT_TRUE(Log::Lines().empty());

    // A manager without a mixer applies nothing.
    rig.manager().masterMixer = {};
    rig.manager().SetVolume("BG", 100);
    EXPECT_EQ(rig.Decibels("BG"), -6.0f);
}

TEST(SoundManagerCreation, ALaterManagerIsDestroyedAndTheFirstPlaysOn) {
    SoundRig rig;
    rig.WriteScene("Menu", ManagerScene().Json());
    ManagerScene later;
    later.lowest = -30;  // the copy's own settings never take effect
    later.playlist = R"(["click"])";
    rig.WriteScene("Play", later.Json());

    ASSERT_TRUE(rig.Load("Menu"));
    Ref<SoundManager> first = SoundManager::Instance;
    ASSERT_TRUE(first);
    first->StartMainMenuSound();
    const auto theme = rig.MusicVoice();
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->clip->Name(), "Open Road");

    rig.store->SetFloat(keys::Volume, 0.5f);
    rig.store->SetFloat(keys::SFX, 0.05f);
    rig.recording().ClearEvents();
    ASSERT_TRUE(rig.Load("Play"));

    EXPECT_TRUE(first);
    EXPECT_TRUE(SoundManager::Instance == first);
    int managers = 0;
    for (GameObject* root : rig.world->Roots()) managers += root->name == "SoundManager";
    EXPECT_EQ(managers, 1) << "the copy is destroyed at the end of its first frame";
    EXPECT_TRUE(rig.world->Find("Title")) << "the rest of the later scene stays";

    // The theme plays on, on the same voice, at the newly stored music volume.
    const auto now = rig.MusicVoice();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->id, theme->id);
    EXPECT_TRUE(first->audio_SourceBG->isPlaying());
    EXPECT_TRUE(rig.recording().EventsOf(AudioEvent::Kind::Stop).empty());
    EXPECT_EQ(rig.Decibels("BG"), -10.0f) << "applied through the first manager's -20 dB level";
    EXPECT_EQ(rig.Decibels("SFX"), -19.0f);
    EXPECT_FLOAT_EQ(now->gain, AudioMixer::DecibelsToGain(-10.0f));
    EXPECT_EQ(first->sound__hipHopClips.size(), 3u);

    // A scene without a manager leaves the first alone too.
    rig.WriteScene("Bare", R"({"objects": [{"name": "Title", "components": [{"type": "Text"}]}]})");
    ASSERT_TRUE(rig.Load("Bare"));
    EXPECT_TRUE(SoundManager::Instance == first);
    EXPECT_TRUE(first->audio_SourceBG->isPlaying());
}

TEST(SoundManagerCreation, CreationStartsNoMusic) {
    SoundRig rig;
    rig.WriteScene("Menu", ManagerScene().Json());
    ASSERT_TRUE(rig.Load("Menu"));
    rig.Frame(2);
    EXPECT_TRUE(rig.recording().EventsOf(AudioEvent::Kind::Start).empty());
    EXPECT_FALSE(rig.manager().audio_SourceBG->isPlaying());
}

TEST(SoundManagerEffects, EffectsOverlapOnTheEffectsSourceAtTheEffectsVolume) {
    SoundRig rig;
    rig.store->SetFloat(keys::SFX, 0.5f);
    rig.WriteScene("Menu", ManagerScene().Json());
    ASSERT_TRUE(rig.Load("Menu"));
    SoundManager& m = rig.manager();
    m.StartMainMenuSound();
    m.ButtonSound();
    m.PlaySFXSound(m.sound_CoinsCollectClip);
    m.PlaySFXSound(m.sound_CheckPointClip);
    m.PlaySFXSound(nullptr);  // a caller without a clip: nothing, silently
    EXPECT_EQ(rig.EffectStarts(), (std::vector<std::string>{"click", "coin", "checkpoint"}));
    int overlapping = 0;
    for (const auto& v : rig.recording().Playing())
        if (v.source == m.audio_SourceSFX->handle()) {
            ++overlapping;
            EXPECT_FLOAT_EQ(v.gain, AudioMixer::DecibelsToGain(-10.0f));
        }
    EXPECT_EQ(overlapping, 3);
    ASSERT_TRUE(rig.MusicVoice());
    EXPECT_EQ(rig.MusicVoice()->clip->Name(), "Open Road") << "effects never interrupt the music";
    EXPECT_FLOAT_EQ(rig.MusicVoice()->gain, AudioMixer::DecibelsToGain(-6.0f));

    m.StopGamePlaySound();
    EXPECT_FALSE(rig.MusicVoice());
    EXPECT_FALSE(Log::Contains("Audio:")) << "nothing here logs";
}

// The real main menu: its manager comes first, holds the theme, the effects and the built-in
// radio tracks, and gets the player's music appended when it becomes Instance.
TEST(SoundManagerCreation, TheMainMenuSceneHoldsTheManager) {
    SoundRig rig;
    // The rest of the menu scene: its panels, the garage hall, the turning stand and the drifting camera.
    RegisterTweenTypes();
    RegisterGraphicsTypes();
    RegisterAdsTypes();
    RegisterMenuTypes();
    RegisterEffectsTypes();
    SceneLibrary real;  // the game's own assets
    rig.world->SetSceneSource(&real);
    ASSERT_TRUE(rig.world->LoadScene("MainMenu"));
    rig.Frame();
    ASSERT_FALSE(rig.world->Roots().empty());
    EXPECT_EQ(rig.world->Roots().front()->name, "SoundManager")
        << "first in the file, so the menu's creation code finds Instance";
    SoundManager& m = rig.manager();
    EXPECT_EQ(m.sound_MainMenuClip->Name(), clip_names::kMainTheme);
    EXPECT_EQ(m.sound_ButtonClip->Name(), clip_names::kClick);
    EXPECT_EQ(m.sound_CoinsCollectClip->Name(), clip_names::kCoin);
    EXPECT_EQ(m.sound_CheckPointClip->Name(), clip_names::kCheckpoint);
    EXPECT_EQ(m.lowestDeciblesBeforeMute, -20);
    std::vector<std::string> titles;
    for (const ClipPtr& c : m.sound__hipHopClips) titles.push_back(c ? c->Name() : "");
    std::vector<std::string> expected(BuiltInClips::RadioTracks().begin(), BuiltInClips::RadioTracks().end());
    expected.push_back(kPlayerTrack);
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(m.audio_SourceBG->group(), "BG");
    EXPECT_EQ(m.audio_SourceSFX->group(), "SFX");
    EXPECT_EQ(rig.Decibels("BG"), -6.0f);
    EXPECT_EQ(rig.Decibels("SFX"), -6.0f);

    // Back to the menu: the player's music is not appended a second time.
    ASSERT_TRUE(rig.world->LoadScene("MainMenu"));
    rig.Frame();
    EXPECT_EQ(rig.manager().sound__hipHopClips.size(), expected.size());
    rig.world->SetSceneSource(rig.scenes.get());
}

}  // namespace
}  // namespace hw::soundtest
