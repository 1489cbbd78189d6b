// The AudioSource component and the audio scene fields: a source lives on the service from its
// behaviour's creation to its destruction, applies volume and group changes to what plays, and
// scene files name clips and the mixer by name, with clear errors for names that do not exist.
#include <gtest/gtest.h>

#include "SoundRig.h"
#include "platform/audio/AudioSource.h"
#include "content/GameSounds.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/core/Log.h"

namespace hw::soundtest {
namespace {

// The frame count is truncated to a whole number before it is doubled, so the buffer always holds
// complete pairs of samples: 0.1 seconds gives 0.1 * kSampleRate frames and twice as many values.
ClipPtr Tone(const std::string& name, double seconds) {
    return AudioClip::FromSamples(name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * AudioClip::kSampleRate) * 2, 100), 2);
}

// One source can have its clip and one-shots sounding at the same time, so the handle alone does
// not pick out a voice and the oneShot flag decides. The result is null when nothing matches,
// which is why the tests assert on it before they read a gain.
const RecordingBackend::VoiceState* VoiceOf(SoundRig& rig, const AudioSource& s, bool oneShot) {
    for (const auto& v : rig.recording().Playing())
        if (v.source == s.handle() && v.oneShot == oneShot) return &v;
    return nullptr;
}

TEST(AudioSource, LivesOnTheServiceFromCreationToDestruction) {
    SoundRig rig;
    GameObject& hidden = rig.world->CreateObject("Hidden");
    hidden.SetActive(false);
    auto* later = hidden.AddComponent<AudioSource>();
    EXPECT_FALSE(later->handle()) << "an inactive object's source is not made before its creation";

    GameObject& o = rig.world->CreateObject("Speaker");
    auto* s = o.AddComponent<AudioSource>();
    // The handle is copied out because the component goes away with its object, and the checks
    // after the frame still need something to ask the service about.
    const AudioSourceHandle h = s->handle();
    ASSERT_TRUE(rig.audio->service().IsAlive(h));
    s->SetClip(Tone("hum", 10));
    s->Play();
    ASSERT_NE(VoiceOf(rig, *s, false), nullptr);

    rig.world->Destroy(o);
    EXPECT_TRUE(rig.audio->service().IsAlive(h)) << "destroy is deferred to the end of the frame";
    rig.Frame();
    EXPECT_FALSE(rig.audio->service().IsAlive(h));
    EXPECT_TRUE(rig.recording().Playing().empty()) << "destroying the source stops its sound";

    // Activation alone makes the source; no frame is run in between.
    hidden.SetActive(true);
    EXPECT_TRUE(rig.audio->service().IsAlive(later->handle()));
}

TEST(AudioSource, VolumeAndMixerGroupApplyToWhatPlays) {
    SoundRig rig;
    // Set before anything plays, so the voice's very first gain must already include the group's
    // level.
    ASSERT_TRUE(rig.mixer().SetFloat("SFX", -20.0f));
    GameObject& o = rig.world->CreateObject("Speaker");
    auto* s = o.AddComponent<AudioSource>();
    s->SetGroup("SFX");
    s->SetClip(Tone("hum", 10));
    s->SetLoop(true);
    s->Play();
    const float sfx = AudioMixer::DecibelsToGain(-20.0f);
    ASSERT_NE(VoiceOf(rig, *s, false), nullptr);
    EXPECT_FLOAT_EQ(VoiceOf(rig, *s, false)->gain, sfx);
    EXPECT_TRUE(VoiceOf(rig, *s, false)->loop);

    // The 0.5 belongs to this one-shot only. It is multiplied with the source's volume and the
    // group's gain, and the looping voice keeps its own level.
    s->PlayOneShot(Tone("blip", 0.1), 0.5f);
    ASSERT_NE(VoiceOf(rig, *s, true), nullptr);
    EXPECT_FLOAT_EQ(VoiceOf(rig, *s, true)->gain, 0.5f * sfx);

    struct Case {
        float set, expected;
    };
    // The volume is held to 0..1, so 1.5 reads back as 1 and -1 as 0. For 0.25 the looping voice
    // must have 0.25 * sfx and the one-shot 0.25 * 0.5 * sfx = 0.125 * sfx. No frame runs inside
    // the loop, so the short one-shot cannot end before it is checked.
    for (const Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}}) {
        s->SetVolume(c.set);
        EXPECT_FLOAT_EQ(s->volume(), c.expected);
        EXPECT_FLOAT_EQ(VoiceOf(rig, *s, false)->gain, c.expected * sfx) << "volume " << c.set;
        EXPECT_FLOAT_EQ(VoiceOf(rig, *s, true)->gain, c.expected * 0.5f * sfx) << "volume " << c.set;
    }
    // The last case left the volume at 0, which would hide the group's gain in the check after the
    // move to "BG".
    s->SetVolume(1.0f);

    // Moving the source to the music group stops it; played again it follows "BG" (0 dB).
    s->SetGroup("BG");
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // No scene is loaded in this test, so no manager has applied a stored volume to "BG" and its
    // gain is exactly 1.
    EXPECT_FLOAT_EQ(VoiceOf(rig, *s, false)->gain, 1.0f);
    EXPECT_EQ(rig.audio->service().Group(s->handle()), "BG");

    rig.Frame(3);  // the one-shot (0.1 s) ends; the looping clip goes on
    EXPECT_TRUE(s->isPlaying());
    o.SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "a disabled source falls silent";
}

TEST(AudioSource, PlayOnStartWaitsForTheFirstFrame) {
    SoundRig rig;
    GameObject& o = rig.world->CreateObject("Speaker");
    auto* s = o.AddComponent<AudioSource>();
    // Set after the component was created and still honoured, because the flag and the clip are
    // looked at when the first frame starts the component.
    s->playOnStart = true;
    s->SetClip(Tone("hum", 10));
    EXPECT_FALSE(s->isPlaying());
    rig.Frame();
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, OutlivingItsPlatformIsSafe) {
    SoundRig rig;
    auto first = std::make_unique<AudioPlatform>(std::make_unique<RecordingBackend>(), ClipLibrary(std::filesystem::path()));
    // The rig's constructor made its own platform current. This one has to replace it before the
    // component is added, so that the source is made on the platform about to be destroyed.
    AudioPlatform::SetCurrent(first.get());
    GameObject& o = rig.world->CreateObject("Speaker");
    auto* s = o.AddComponent<AudioSource>();
    s->SetClip(Tone("hum", 10));
    s->SetLoop(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());

    first.reset();  // the current platform goes back to none: the rig's is made current again
    AudioPlatform::SetCurrent(rig.audio.get());
    // The component still holds a handle from the destroyed platform, and must answer false
    // although the rig's platform is now current.
    EXPECT_FALSE(s->isPlaying());
    s->SetVolume(0.5f);  // kept, and used when the source is made again on the current platform
    // Neither the clip nor the loop flag is set again: the component keeps its settings itself and
    // passes them on when Play makes a new source.
    s->Play();
    ASSERT_NE(VoiceOf(rig, *s, false), nullptr);
    EXPECT_FLOAT_EQ(VoiceOf(rig, *s, false)->gain, 0.5f);
}

TEST(AudioFields, ScenesNameClipsAndTheMixer) {
    SoundRig rig;
    ManagerScene scene;
    // The playlist is raw JSON text. The null keeps its place in the list, so the size is 3 and
    // the player's track is entry 2.
    scene.playlist = std::string(R"(["coin", null, ")") + kPlayerTrack + R"("])";
    rig.WriteScene("Names", scene.Json());
    ASSERT_TRUE(rig.Load("Names"));
    SoundManager& m = rig.manager();
    // Compares pointers, not names: the scene and the library must hand out the same clip object.
    EXPECT_EQ(m.sound_ButtonClip, ClipLibrary::BuiltIn("click")) << "built-in clips are shared, rendered once";
    EXPECT_EQ(m.sound_MainMenuClip->Name(), "Open Road");
    ASSERT_EQ(m.sound__hipHopClips.size(), 3u);
    EXPECT_EQ(m.sound__hipHopClips[0]->Name(), "coin");
    EXPECT_EQ(m.sound__hipHopClips[1], nullptr);
    EXPECT_EQ(m.sound__hipHopClips[2]->Name(), kPlayerTrack);
    // This clip comes from the FLAC file the rig writes into its music directory, not from the
    // built-in set.
    EXPECT_TRUE(m.sound__hipHopClips[2]->IsStreamed());
    EXPECT_EQ(m.masterMixer.Get(), &rig.mixer());
    EXPECT_EQ(m.audio_SourceBG->group(), "BG");
    EXPECT_TRUE(m.audio_SourceBG->loop());
    EXPECT_EQ(m.audio_SourceSFX->group(), "SFX");
}

TEST(AudioFields, UnknownNamesAreLoadErrors) {
    struct Case {
        std::string find, replace, error;
    };
    // Each case swaps one piece of the default scene's text. The second one hits a name inside the
    // playlist array, the others a single field, so both ways of reading clips are covered.
    const Case cases[] = {
        {R"("sound_ButtonClip": "click")", R"("sound_ButtonClip": "Nope")", R"(no sound clip named "Nope")"},
        {R"("coin", "checkpoint")", R"("coin", "Nope")", R"(no sound clip named "Nope")"},
        {R"("sound_ButtonClip": "click")", R"("sound_ButtonClip": 3)", "expected a sound clip name or null"},
        {R"("masterMixer": "Master")", R"("masterMixer": "Music")", R"(no audio mixer named "Music")"},
    };
    for (const Case& c : cases) {
        // A new rig for each case clears the log, so an error found below cannot be left over from
        // the case before.
        SoundRig rig;
        std::string json = ManagerScene().Json();
        const std::size_t at = json.find(c.find);
        // Guards the replace below: if the default scene's wording changes, the test stops here
        // and does not go on with an unbroken scene.
        ASSERT_NE(at, std::string::npos) << c.find;
        json.replace(at, c.find.size(), c.replace);
        rig.WriteScene("Broken", json);
        EXPECT_FALSE(rig.Load("Broken")) << c.replace;
        EXPECT_TRUE(Log::Contains(c.error)) << c.replace;
        EXPECT_TRUE(Log::Contains("Broken.scene.json")) << "the error names the file";
        EXPECT_FALSE(SoundManager::Instance) << "nothing of a broken scene is built";
    }
}

}  // namespace
}  // namespace hw::soundtest
