/*
 * Follows a player's own music files from the folder they lie in to the radio playlist. Two tests
 * fill a temporary folder with tiny files, read it through ListUserMusic or ClipLibrary, and
 * compare clip titles in order with the help of Names. The other two settle which folder that is:
 * ParseXdgMusicDir gets the settings text directly, while UserMusicDir gets a temporary home whose
 * settings files appear step by step. Empty files serve as songs, because titles and paths are
 * compared here, not sound.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/UserMusic.h"
#include "platform/core/Log.h"

namespace hw {
namespace {

// A null clip becomes "<null>", so it shows up as a mismatch in the list instead of crashing the
// test.
std::vector<std::string> Names(const std::vector<ClipPtr>& clips) {
    std::vector<std::string> out;
    for (const ClipPtr& c : clips) out.push_back(c ? c->Name() : "<null>");
    return out;
}

TEST(UserMusic, MusicFilesAreListedSortedAndStreamed) {
    test::TempDir dir;
    dir.Write("c.flac", "");
    dir.Write("notes.txt", "not a song");
    dir.Write("b.mp3", "");
    dir.Write("a.ogg", "");
    dir.Write("Dawn Run.OGG", "");        // extensions in any case
    dir.Write(".hidden.mp3", "");         // another system's metadata
    dir.Write("nested/d.mp3", "");        // sub-folders are not searched
    // A folder with a music extension must stay off the list, so the name alone cannot decide what
    // counts as a song.
    std::filesystem::create_directories(dir.Path() / "folder.flac");

    const std::vector<ClipPtr> tracks = ListUserMusic(dir.Path());
    // Case does not count in this order: by plain character codes "Dawn Run" would come before
    // "a".
    EXPECT_EQ(Names(tracks), (std::vector<std::string>{"a", "b", "c", "Dawn Run"}));
    for (const ClipPtr& t : tracks) {
        EXPECT_TRUE(t->IsStreamed());
        EXPECT_EQ(t->File().parent_path(), dir.Path());
        EXPECT_EQ(t->LengthSeconds(), 0.0);  // not decoded until played
    }
    EXPECT_TRUE(ListUserMusic(dir.Path() / "missing").empty());
}

// Two samples over two channels make one frame, which agrees with the 1 passed last to Register
// below.
ClipPtr Silence() { return AudioClip::FromSamples("silence", std::vector<std::int16_t>(2), 2); }

TEST(UserMusic, PlayerTracksFollowTheBuiltInRadio) {
    BuiltInClips::Register("zz built-in song", ClipRole::Radio, &Silence, 1);
    BuiltInClips::Register("zz built-in effect", ClipRole::Effect, &Silence, 1);
    test::TempDir dir;
    for (const char* f : {"a.ogg", "b.mp3", "c.flac", "notes.txt"}) dir.Write(f, "");
    ClipLibrary library(dir.Path());
    const std::vector<ClipPtr> playlist = library.RadioPlaylist();

    // Taken from the registry rather than written out, so radio songs registered elsewhere in the
    // same test program do not upset the comparison.
    std::vector<std::string> expected(BuiltInClips::RadioTracks().begin(), BuiltInClips::RadioTracks().end());
    expected.insert(expected.end(), {"a", "b", "c"});
    EXPECT_EQ(Names(playlist), expected);
    // A player's track is found by its title too; a title that is nowhere is logged.
    ASSERT_NE(library.Get("b"), nullptr);
    EXPECT_EQ(library.Get("b")->File(), dir.Path() / "b.mp3");
    Log::SetEcho(false);
    // "zz" begins two registered names, yet finds nothing: a title has to match as a whole.
    EXPECT_EQ(library.Get("zz"), nullptr);
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Contains("no clip named \"zz\""));

    dir.Write("0 first.mp3", "");
    EXPECT_EQ(library.UserTracks().size(), 3u);  // kept until rescanned
    library.RescanUserMusic();
    EXPECT_EQ(Names(library.UserTracks()), (std::vector<std::string>{"0 first", "a", "b", "c"}));
}

TEST(UserMusic, MusicFolderComesFromUserDirsFile) {
    struct Case {
        const char* file;
        const char* expected;  // relative to home; "" = no folder set
    };
    // The last of two assignments wins, a backslash keeps the quote after it, and spaces around a
    // line are dropped. A value that is just the home folder, a relative path or a commented line
    // gives an empty path.
    const Case cases[] = {
        {"XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "Musik"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Sound Files\"\n", "Sound Files"},
        {"XDG_MUSIC_DIR=\"$HOME/Old\"\nXDG_MUSIC_DIR=\"$HOME/New\"\n", "New"},
        {"XDG_MUSIC_DIR=\"$HOME/Q\\\"uote\"\n", "Q\"uote"},
        {"  XDG_MUSIC_DIR=\"/srv/music\"  \n", "/srv/music"},
        {"XDG_MUSIC_DIR=\"$HOME/\"\n", ""},        // the desktop's way of turning a folder off
        {"XDG_MUSIC_DIR=\"$HOME\"\n", ""},
        {"XDG_MUSIC_DIR=\"relative/path\"\n", ""},
        {"#XDG_MUSIC_DIR=\"$HOME/Commented\"\n", ""},
        {"", ""},
    };
    const std::string home = "/home/driver";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path got = ParseXdgMusicDir(c.file, home);
        const std::string want = c.expected;
        // A wanted path with a leading slash is compared as it is; others are put under home, so
        // "Musik" means /home/driver/Musik.
        if (want.empty())
            EXPECT_TRUE(got.empty()) << got;
        else
            EXPECT_EQ(got, want.front() == '/' ? std::filesystem::path(want) : std::filesystem::path(home) / want);
    }
}

TEST(UserMusic, MusicFolderFallsBackToHomeMusic) {
    test::TempDir home;
    const std::string h = home.Path().string();
    EXPECT_EQ(UserMusicDir({h, "", ""}), home.Path() / "Music" / "Haulway");

    home.Write(".config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Musique\"\n");
    EXPECT_EQ(UserMusicDir({h, "", ""}), home.Path() / "Musique" / "Haulway");

    // The file under .config still exists at this point, so the result shows that a given settings
    // folder is read in its place.
    home.Write("cfg/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Elsewhere\"\n");
    EXPECT_EQ(UserMusicDir({h, (home.Path() / "cfg").string(), ""}), home.Path() / "Elsewhere" / "Haulway");
    EXPECT_EQ(UserMusicDir({h, "", "/mnt/tunes"}), std::filesystem::path("/mnt/tunes/Haulway"));
    EXPECT_TRUE(UserMusicDir({"", "", ""}).empty());
}

}  // namespace
}  // namespace hw
