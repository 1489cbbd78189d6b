// Clips registered by code: listed by role, handed out deferred, rendered once on first need.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/audio/BuiltInClips.h"
#include "platform/audio/ClipLibrary.h"

namespace hw {
namespace {

// Atomic because clips also render on other threads. It counts for the whole process, so tests
// compare it with a value taken at their start instead of with 0.
std::atomic<int> renders{0};

// One second of a quiet stereo ramp; every call counts.
ClipPtr Ramp(const char* name) {
    ++renders;
    // Two samples per frame, so this makes 44100 frames, one second.
    std::vector<std::int16_t> s(2 * AudioClip::kSampleRate);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(i % 1000);
    return AudioClip::FromSamples(name, std::move(s), 2);
}
ClipPtr TestBeep() { return Ramp("test beep"); }
ClipPtr TestSongA() { return Ramp("test song a"); }
ClipPtr TestSongB() { return Ramp("test song b"); }
ClipPtr TestTheme() { return Ramp("test theme"); }
// Stands for a recipe that fails by returning no clip; the error must surface when samples are
// needed, not at registration.
ClipPtr Broken() { return nullptr; }
ClipPtr TooShort() { return Ramp("test too short"); }

// Counted in frames, as registration expects; the stereo sample count is twice this.
constexpr std::size_t kSecond = AudioClip::kSampleRate;

class BuiltInClipsTest : public ::testing::Test {
protected:
    // Runs once for the suite because the registry is shared by the process, and a repeated name
    // would be ignored anyway.
    static void SetUpTestSuite() {
        // Radio first and the effect last: the lists order by role, then by registration.
        BuiltInClips::Register("test song a", ClipRole::Radio, &TestSongA, kSecond);
        BuiltInClips::Register("test song b", ClipRole::Radio, &TestSongB, kSecond);
        BuiltInClips::Register("test theme", ClipRole::Theme, &TestTheme, kSecond);
        BuiltInClips::Register("test beep", ClipRole::Effect, &TestBeep, kSecond);
        // Differs from the first in role, recipe and length, so any part of it that took effect
        // would show: as a third radio track or as a length of 88200 frames.
        BuiltInClips::Register("test beep", ClipRole::Radio, &TestSongA, 2 * kSecond);  // a second recipe is ignored
        BuiltInClips::Register("test broken", ClipRole::Effect, &Broken, kSecond);
        // Declares two seconds, makes one.
        BuiltInClips::Register("test too short", ClipRole::Effect, &TooShort, 2 * kSecond);
    }
};

// This suite's names only: other tests of the program register their own.
std::vector<std::string_view> Ours(const std::vector<std::string_view>& names) {
    std::vector<std::string_view> out;
    for (std::string_view n : names)
        if (n.starts_with("test ")) out.push_back(n);
    return out;
}

TEST_F(BuiltInClipsTest, NamesAreListedByRoleInRegistrationOrder) {
    // Effects come first, then the theme, then the radio songs, although the songs were registered
    // first. Within a role the order of registration holds.
    EXPECT_EQ(Ours(BuiltInClips::Names()), (std::vector<std::string_view>{"test beep", "test broken", "test too short",
                                                                          "test theme", "test song a", "test song b"}));
    EXPECT_EQ(Ours(BuiltInClips::RadioTracks()), (std::vector<std::string_view>{"test song a", "test song b"}));
    EXPECT_TRUE(BuiltInClips::Has("test theme"));
    EXPECT_FALSE(BuiltInClips::Has("no such clip"));
    EXPECT_EQ(BuiltInClips::Generate("no such clip"), nullptr);
    EXPECT_EQ(ClipLibrary::BuiltIn("no such clip"), nullptr);
}

TEST_F(BuiltInClipsTest, AClipRendersOnFirstNeedAndOnlyOnce) {
    // Taken first because an earlier test may already have rendered something.
    const int before = renders;
    const ClipPtr clip = ClipLibrary::BuiltIn("test theme");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "test theme");
    EXPECT_FALSE(clip->IsStreamed());
    EXPECT_FALSE(clip->IsRendered());
    EXPECT_EQ(renders, before) << "handing a clip out renders nothing";
    // Its length comes from its recipe: a voice can be timed without the samples.
    EXPECT_EQ(clip->Frames(), kSecond);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 1.0);
    EXPECT_EQ(BuiltInClips::DeclaredFrames("test beep"), kSecond) << "the first recipe's length stays";
    EXPECT_EQ(BuiltInClips::DeclaredFrames("no such clip"), 0u);
    EXPECT_FALSE(clip->IsRendered());
    EXPECT_EQ(renders, before) << "asking the length renders nothing";
    ClipLibrary library("");
    // Compares pointers: the library must return the same clip object, or each holder would render
    // its own copy.
    EXPECT_EQ(library.Get("test theme"), clip) << "one clip per name for the whole process";

    // Many threads needing it at once: one render, everyone sees its samples.
    std::vector<std::thread> threads;
    std::atomic<int> sawFrames{0};
    // Each thread adds 1 if it sees all 88200 samples, so a thread let through before the render
    // is complete would leave the sum below 8.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { sawFrames += clip->Samples().size() == 2 * kSecond ? 1 : 0; });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(sawFrames, 8);
    EXPECT_TRUE(clip->IsRendered());
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 1.0);
    EXPECT_EQ(clip->Channels(), 2);
    // One render for all eight threads; a second would mean that two of them ran the recipe side
    // by side.
    EXPECT_EQ(renders, before + 1);
}

TEST_F(BuiltInClipsTest, PrewarmRendersInTheBackgroundAndThePlaylistWaitsForNothing) {
    const int before = renders;
    ClipLibrary library("");
    const std::vector<ClipPtr> playlist = library.RadioPlaylist();
    // A lower bound, since other tests in the same program may register radio tracks of their own.
    ASSERT_GE(playlist.size(), 2u);
    // The unknown name must be passed over without an error and without holding up the two songs.
    ClipLibrary::Prewarm({"test song a", "test song b", "no such clip"});
    for (const ClipPtr& track : playlist) {
        // Tracks from elsewhere are skipped, so their recipes aren't run here and their lengths
        // don't matter.
        if (!track->Name().starts_with("test ")) continue;
        EXPECT_EQ(track->Samples().size(), 2 * kSecond);
    }
    // Whether the background work or `Samples` reaches a song first, it renders once. Clips are
    // shared by the process, so a new test that renders either song before this one would lower
    // the count.
    EXPECT_EQ(renders, before + 2);
}

TEST_F(BuiltInClipsTest, ARecipeThatMakesNothingIsReportedByName) {
    const ClipPtr clip = ClipLibrary::BuiltIn("test broken");
    // Handing the clip out succeeds even though its recipe makes nothing, because the recipe
    // hasn't run yet.
    ASSERT_NE(clip, nullptr);
    try {
        (void)clip->Samples();
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        // The message must name the clip, as the recipe returned nothing that could tell which one
        // failed.
        EXPECT_NE(std::string(e.what()).find("\"test broken\""), std::string::npos) << e.what();
    }
}

TEST_F(BuiltInClipsTest, ARecipeThatMakesAnotherLengthThanItDeclaresIsReportedByName) {
    const ClipPtr clip = ClipLibrary::BuiltIn("test too short");
    ASSERT_NE(clip, nullptr);
    // Before the render the declared length is what counts: 88200 frames at 44100 is 2 s.
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 2.0);
    try {
        (void)clip->Samples();
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        // The message has to give the name and both lengths, the 44100 frames made and the 88200
        // declared, so the wrong recipe can be found from the text alone.
        const std::string what = e.what();
        EXPECT_NE(what.find("\"test too short\""), std::string::npos) << what;
        EXPECT_NE(what.find("44100 frames"), std::string::npos) << what;
        EXPECT_NE(what.find("declares 88200"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace hw
