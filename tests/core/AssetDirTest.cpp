// Where the assets folder is found: an installed game, a developer's variable, the source tree.
#include "platform/core/AssetDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

// One arrangement of the three places. Each flag says whether that place gets a scenes folder, and
// `expect` names the one that should be chosen.
struct Layout {
    const char* name;
    bool installed, env, tree;
    const char* expect;  // "installed", "env", "tree" or "" for none
};

class AssetDirTest : public ::testing::TestWithParam<Layout> {};

TEST_P(AssetDirTest, TheFirstPlaceWithScenesWins) {
    const Layout& l = GetParam();
    test::TempDir root;
    const fs::path exe = root.Path() / "prefix" / "bin" / "haulway";
    const fs::path installed = root.Path() / "prefix" / "share" / "haulway";
    const fs::path env = root.Path() / "dev-assets";
    const fs::path tree = root.Path() / "src" / "assets";
    if (l.installed) fs::create_directories(installed / "scenes");
    else fs::create_directories(installed);  // a share/haulway without scenes does not count
    if (l.env) fs::create_directories(env / "scenes");
    if (l.tree) fs::create_directories(tree / "scenes");

    // The installed folder is worked out from the program's path: prefix/bin/haulway leads to
    // prefix/share/haulway. No file is ever created at `exe`, so the path alone must do.
    const auto candidates = AssetDirCandidates(exe, env.c_str(), tree);
    const std::string expect = l.expect;
    if (expect.empty()) {
        try {
            FindAssetDir(candidates);
            FAIL() << "no place has scenes, yet a folder was found";
        } catch (const AssetDirError& e) {
            const std::string what = e.what();
            for (const fs::path& p : {installed, env, tree}) EXPECT_NE(what.find(p.string()), std::string::npos) << what;
            // Both wordings appear in one message: the installed folder exists without scenes,
            // while the other two were never created.
            EXPECT_NE(what.find("has no scenes folder"), std::string::npos) << what;
            EXPECT_NE(what.find("(not there)"), std::string::npos) << what;
        }
        // Without this return an empty `expect` would fall through to the choice below, which
        // takes anything but "installed" and "env" as the source tree.
        return;
    }
    const fs::path want = expect == "installed" ? installed : expect == "env" ? env : tree;
    EXPECT_EQ(FindAssetDir(candidates), want);
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, AssetDirTest,
                         ::testing::Values(Layout{"InstalledBeatsTheRest", true, true, true, "installed"},
                                           Layout{"VariableBeatsTheSourceTree", false, true, true, "env"},
                                           Layout{"SourceTreeLast", false, false, true, "tree"},
                                           Layout{"NoneSaysWhereItLooked", false, false, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AssetDirCandidates, AnUnsetVariableIsSaidToBeUnset) {
    const auto c = AssetDirCandidates("/opt/x/bin/haulway", nullptr, "/src/assets");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].path, fs::path("/opt/x/share/haulway"));
    // An unset variable keeps its place in the list with an empty path, so the source tree stays
    // third.
    EXPECT_TRUE(c[1].path.empty());
    try {
        // Passing this candidate alone makes the search fail whatever the machine has installed.
        FindAssetDir({c[1]});
        FAIL();
    } catch (const AssetDirError& e) {
        EXPECT_NE(std::string(e.what()).find("$HAULWAY_ASSET_DIR: not set"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace hw
