// The radio: the button steps through the playlist and switches off after the last track, next
// and previous wrap and never touch the volume, empty entries move the index and play nothing,
// and the off state (volume 0) carries into the next scene's music.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SoundRig.h"
#include "platform/core/Log.h"
#include "state/PersistedKeys.h"

namespace hw::soundtest {
namespace {

using Probe = SoundManagerProbe;

// One radio press as data, so a table row can hold it. Press carries it out and Name labels it in
// failure messages.
enum class Op { Radio, Next, Prev };
const char* Name(Op op) { return op == Op::Radio ? "AllSoundPlay" : op == Op::Next ? "NextSound" : "PrevSound"; }
void Press(SoundManager& m, Op op) {
    switch (op) {
        case Op::Radio: m.AllSoundPlay(); break;
        case Op::Next: m.NextSound(); break;
        case Op::Prev: m.PrevSound(); break;
    }
}

// The play scene's start: gameplay music, as its controller does before its first frame.
struct RadioRig : SoundRig {
    explicit RadioRig(ManagerScene scene = {}) {
        WriteScene("Play", scene.Json());
        // gtest's ASSERT macros cannot be used in a constructor, so a scene that fails to load
        // throws instead.
        if (!Load("Play")) throw std::runtime_error("the play scene did not load");
        manager().StartGamePlaySound();
        // Drops the first track's own start event, so the events a test reads come from its
        // presses.
        recording().ClearEvents();
    }
    // An empty string means the music source has no voice. A track at volume 0 still has one and
    // gives its name.
    std::string Playing() {
        auto v = MusicVoice();
        return v ? v->clip->Name() : "";
    }
    // -1 stands for no voice, because 0 is a real answer: the radio is off and its track runs on.
    float Gain() {
        auto v = MusicVoice();
        return v ? v->gain : -1.0f;
    }
};

// Music at the default 0.7 stored volume: the radio's own volume times the "BG" group's -6 dB.
float Audible(float radioVolume) { return radioVolume * AudioMixer::DecibelsToGain(-6.0f); }

// The index runs 1, 2, -1 for off, then 0 and 1 again. The third press changes the index and the
// volume but not the track; the fourth brings back both track 0 and volume 1.
TEST(Radio, TheButtonStepsThroughThreeTracksThenSwitchesOff) {
    RadioRig rig;
    SoundManager& m = rig.manager();
    ASSERT_EQ(rig.Playing(), "coin");
    struct Step {
        std::int32_t i;
        std::string playing;
        float volume;
        std::string title;
    };
    const Step steps[] = {
        {1, "checkpoint", 1.0f, "checkpoint"},
        {2, "task_complete", 1.0f, "task_complete"},
        {-1, "task_complete", 0.0f, "task_complete"},  // off: the track goes on, inaudible
        {0, "coin", 1.0f, "coin"},
        {1, "checkpoint", 1.0f, "checkpoint"},
    };
    int press = 0;
    for (const Step& s : steps) {
        ++press;
        // Cleared before each press, so the comparison with a single "click" also catches one that
        // sounds twice.
        rig.recording().ClearEvents();
        m.AllSoundPlay();
        EXPECT_EQ(Probe::Index(m), s.i) << "press " << press;
        EXPECT_EQ(rig.Playing(), s.playing) << "press " << press;
        EXPECT_EQ(m.audio_SourceBG->volume(), s.volume) << "press " << press;
        EXPECT_FLOAT_EQ(rig.Gain(), Audible(s.volume)) << "press " << press;
        EXPECT_EQ(rig.Title(), s.title) << "press " << press;
        EXPECT_EQ(rig.EffectStarts(), std::vector<std::string>{"click"}) << "each press clicks first, press " << press;
        rig.Frame();
    }
}

// Stepping back from -1 gives 2, the same as from 0, and stepping on from -1 gives 0. Each of the
// eight moves runs at volume 1 and at 0, on a fresh rig each time, so no case inherits state from
// another.
TEST(Radio, NextAndPreviousWrapWithoutTouchingTheVolume) {
    struct Case {
        std::int32_t from;
        Op op;
        std::int32_t to;
    };
    const Case cases[] = {
        {0, Op::Prev, 2}, {-1, Op::Prev, 2}, {2, Op::Prev, 1}, {1, Op::Prev, 0},
        {2, Op::Next, 0}, {0, Op::Next, 1},  {1, Op::Next, 2}, {-1, Op::Next, 0},
    };
    const std::string tracks[] = {"coin", "checkpoint", "task_complete"};
    for (const Case& c : cases)
        for (const float volume : {1.0f, 0.0f}) {
            RadioRig rig;
            SoundManager& m = rig.manager();
            // This moves the index without changing the track: "coin" still plays from the rig's
            // start. Index and clip may disagree until the press picks a track by the index.
            Probe::Index(m) = c.from;
            m.audio_SourceBG->SetVolume(volume);
            Press(m, c.op);
            const std::string what = std::string(Name(c.op)) + " from " + std::to_string(c.from) + " at volume " + std::to_string(volume);
            EXPECT_EQ(Probe::Index(m), c.to) << what;
            EXPECT_EQ(rig.Playing(), tracks[c.to]) << what;
            EXPECT_TRUE(m.audio_SourceBG->isPlaying()) << what;
            EXPECT_EQ(m.audio_SourceBG->volume(), volume) << what;
            EXPECT_FLOAT_EQ(rig.Gain(), Audible(volume)) << what;
            EXPECT_EQ(rig.Title(), tracks[c.to]) << what;
            EXPECT_EQ(rig.EffectStarts(), std::vector<std::string>{"click"}) << what;
        }
}

TEST(Radio, NextWhileOffPlaysTrackZeroInaudiblyUntilTheButton) {
    RadioRig rig;
    SoundManager& m = rig.manager();
    for (int k = 0; k < 3; ++k) m.AllSoundPlay();
    ASSERT_EQ(Probe::Index(m), -1);
    ASSERT_EQ(m.audio_SourceBG->volume(), 0.0f);

    rig.recording().ClearEvents();
    m.NextSound();
    EXPECT_EQ(Probe::Index(m), 0);
    EXPECT_EQ(rig.Playing(), "coin");
    const auto starts = rig.recording().EventsOf(AudioEvent::Kind::Start);
    // Stops the test here if a start is missing, since the lines below read both elements. The
    // click has to come before the track.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].clip, "click");
    EXPECT_EQ(starts[1].clip, "coin") << "started again from the top";
    // A one-shot would count as an effect, and MusicVoice would not find it.
    EXPECT_FALSE(starts[1].oneShot);
    EXPECT_EQ(rig.Gain(), 0.0f);

    // The button restores the volume and also steps on from 0 to 1. A player who presses Next
    // while off and then the button therefore hears "checkpoint", not "coin".
    m.AllSoundPlay();
    EXPECT_EQ(Probe::Index(m), 1);
    EXPECT_EQ(rig.Playing(), "checkpoint");
    EXPECT_EQ(m.audio_SourceBG->volume(), 1.0f);
    EXPECT_FLOAT_EQ(rig.Gain(), Audible(1.0f));
}

// Empty entries count as places in the list. With four entries the button passes 3 before it
// reaches -1, and Prev from 0 lands on 3, where the track and title before it stay.
TEST(Radio, EmptyEntriesMoveTheIndexAndPlayNothing) {
    ManagerScene scene;
    scene.playlist = R"(["coin", null, "checkpoint", null])";
    RadioRig rig(scene);
    SoundManager& m = rig.manager();
    struct Step {
        Op op;
        std::int32_t i;
        std::string playing, title;
        float volume;
    };
    // The "-" in the first row is the scene file's own text: starting the gameplay music leaves
    // the title alone, and no press has reached a filled entry yet.
    const Step steps[] = {
        {Op::Radio, 1, "coin", "-", 1.0f},  // entry 1 is empty: track 0 plays on, title untouched
        {Op::Radio, 2, "checkpoint", "checkpoint", 1.0f},
        {Op::Radio, 3, "checkpoint", "checkpoint", 1.0f},
        {Op::Radio, -1, "checkpoint", "checkpoint", 0.0f},
        {Op::Radio, 0, "coin", "coin", 1.0f},
        {Op::Prev, 3, "coin", "coin", 1.0f},
        {Op::Next, 0, "coin", "coin", 1.0f},
    };
    Log::Clear();
    // No frame runs inside this loop, so no track can end and move the index by itself.
    for (const Step& s : steps) {
        Press(m, s.op);
        EXPECT_EQ(Probe::Index(m), s.i) << Name(s.op) << " to " << s.i;
        EXPECT_EQ(rig.Playing(), s.playing) << Name(s.op) << " to " << s.i;
        EXPECT_EQ(rig.Title(), s.title) << Name(s.op) << " to " << s.i;
        EXPECT_EQ(m.audio_SourceBG->volume(), s.volume) << Name(s.op) << " to " << s.i;
    }
    EXPECT_TRUE(Log::Lines().empty()) << "empty entries are no error";
}

// The rows run in order on one rig. With no entries, Next wraps to 0, Prev goes to count - 1,
// which is -1, and the button switches off each time. The last Next leaves the volume at 0.
TEST(Radio, AnEmptyPlaylistMovesTheIndexOnly) {
    ManagerScene scene;
    scene.playlist = "[]";
    RadioRig rig(scene);
    SoundManager& m = rig.manager();
    EXPECT_EQ(rig.Playing(), "") << "gameplay music without a playlist is silence";
    struct Step {
        Op op;
        std::int32_t i;
        float volume;
    };
    for (const Step s : {Step{Op::Next, 0, 1.0f}, Step{Op::Prev, -1, 1.0f}, Step{Op::Radio, -1, 0.0f},
                         Step{Op::Radio, -1, 0.0f}, Step{Op::Next, 0, 0.0f}}) {
        Press(m, s.op);
        EXPECT_EQ(Probe::Index(m), s.i) << Name(s.op);
        EXPECT_EQ(m.audio_SourceBG->volume(), s.volume) << Name(s.op);
        EXPECT_EQ(rig.Playing(), "") << Name(s.op);
    }
    EXPECT_EQ(rig.EffectStarts().size(), 5u) << "the click still plays";
}

TEST(Radio, TheRadioStateCarriesAcrossScenes) {
    RadioRig rig;
    // This reference stays good across the loads below, because the first manager survives them
    // and later copies destroy themselves.
    SoundManager& m = rig.manager();
    m.AllSoundPlay();
    m.AllSoundPlay();
    ASSERT_EQ(Probe::Index(m), 2);

    // Gameplay again (restart): entry 0 starts, the index is kept, and the next press counts
    // from it.
    ASSERT_TRUE(rig.Load("Play"));
    // The clip and the index now disagree: entry 0 plays while the index is 2. One press therefore
    // switches the radio off instead of going on to "checkpoint".
    m.StartGamePlaySound();
    EXPECT_EQ(rig.Playing(), "coin");
    EXPECT_EQ(Probe::Index(m), 2);
    m.AllSoundPlay();
    EXPECT_EQ(Probe::Index(m), -1);
    EXPECT_EQ(m.audio_SourceBG->volume(), 0.0f);

    // Home with the radio off: the menu theme starts, at volume 0.
    rig.WriteScene("Menu", ManagerScene().Json());
    ASSERT_TRUE(rig.Load("Menu"));
    rig.recording().ClearEvents();
    m.StartMainMenuSound();
    const auto starts = rig.recording().EventsOf(AudioEvent::Kind::Start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clip, "Open Road");
    // Off is a volume, not a stop: the theme has a running voice at gain 0, so starting the menu
    // music must not reset the source's volume.
    EXPECT_EQ(starts[0].gain, 0.0f);
    EXPECT_TRUE(m.audio_SourceBG->isPlaying());

    // The theme again from the top, when the menu starts it a second time.
    rig.Frame(4);
    rig.recording().ClearEvents();
    m.StartMainMenuSound();
    const auto again = rig.recording().EventsOf(AudioEvent::Kind::Start);
    const auto stops = rig.recording().EventsOf(AudioEvent::Kind::Stop);
    ASSERT_EQ(again.size(), 1u);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].clip, "Open Road");
    EXPECT_EQ(again[0].clip, "Open Road");
    // A new voice shows that the theme was started afresh and did not just play on.
    EXPECT_NE(again[0].voice, starts[0].voice);
}

// Frames until another clip plays on the music source (or `limit` frames pass); that clip.
std::string NextTrackAfterTheEnd(RadioRig& rig, int limit = 2000) {
    // Between the end and the next frame nothing plays for a moment.
    const std::string from = rig.Playing();
    // A frame is 1/16 s, so the default limit is 125 s of play. On a timeout the old name or an
    // empty string comes back, and the caller's comparison fails. The next track must differ from
    // the current one, or its start goes unseen.
    for (int f = 0; f < limit && (rig.Playing() == from || rig.Playing().empty()); ++f) rig.Frame();
    return rig.Playing();
}

TEST(Radio, ATrackThatEndsGivesWayToTheNextInThePlaylistsOrderAndRoundAgain) {
    RadioRig rig;
    SoundManager& m = rig.manager();
    ASSERT_EQ(rig.Playing(), "coin");
    // The scene file sets this source to loop, so starting the gameplay music has to turn that
    // off. A looping track would never end and never give way to the next.
    EXPECT_FALSE(m.audio_SourceBG->loop()) << "a radio track plays once";
    const char* order[] = {"checkpoint", "task_complete", "coin", "checkpoint"};
    for (const char* next : order) {
        rig.recording().ClearEvents();
        EXPECT_EQ(NextTrackAfterTheEnd(rig), next);
        EXPECT_EQ(rig.Title(), next);
        EXPECT_TRUE(rig.EffectStarts().empty()) << "no click: nobody pressed anything";
    }
    // The radio button counts on from the track now playing.
    m.AllSoundPlay();
    // The index has followed the tracks: "checkpoint" is entry 1, so the press goes to 2. Had it
    // stayed at 0, this press would give "checkpoint" again.
    EXPECT_EQ(rig.Playing(), "task_complete");
}

TEST(Radio, SwitchedOffOrBackInTheMenuNothingMovesOn) {
    RadioRig rig;
    SoundManager& m = rig.manager();
    m.AllSoundPlay();
    m.AllSoundPlay();
    m.AllSoundPlay();  // off after the last track
    ASSERT_EQ(Probe::Index(m), -1);
    // 600 frames are 37.5 s, long enough for the inaudible track to run out.
    rig.Frame(600);
    EXPECT_EQ(Probe::Index(m), -1);
    EXPECT_EQ(rig.Playing(), "") << "the last track ended and nothing followed";
    // The menu's music loops and never steps the radio.
    m.StartMainMenuSound();
    // The same source was set not to loop for the radio, so the menu has to turn looping back on.
    EXPECT_TRUE(m.audio_SourceBG->loop());
    rig.Frame(600);
    EXPECT_EQ(Probe::Index(m), -1);
}

TEST(Radio, ShuffleOnPicksAnotherTrackEachTimeOneEnds) {
    RadioRig rig;
    // Stored when the manager already exists and music plays, so the setting must take effect
    // without a new scene or manager.
    rig.store->SetInt(keys::RadioShuffle, 1);
    std::set<std::string> heard;
    std::string last = rig.Playing();
    for (int k = 0; k < 30; ++k) {
        const std::string next = NextTrackAfterTheEnd(rig);
        ASSERT_NE(next, last) << "shuffle never repeats the track that ended";
        heard.insert(next);
        last = next;
    }
    // The "coin" playing at the start is not in the set, so it has to come back to make three.
    EXPECT_EQ(heard.size(), 3u) << "every track comes round";
}

}  // namespace
}  // namespace hw::soundtest
