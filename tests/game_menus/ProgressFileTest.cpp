// Progress saved to a file and read back: the text form, every way a file is refused, and the
// settings page on the real store, which changes all or nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

#include "MenuRig.h"
#include "menus/LevelSelection.h"
#include "menus/ProgressTransfer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hw::menutest {
namespace {

using Entries = std::vector<KeyValueStore::Entry>;

// 0.7f and 0.05f have no exact binary form, "Odd key%" holds a space and the escape sign, and the
// last value is the smallest int, written as a subtraction because 2147483648 does not fit an int.
// The keys are not in sorted order.
const Entries kSample = {
    {"Coins", 1001}, {"Truck1", 1}, {"Volume", 0.7f}, {"SFX", 0.05f}, {"Odd key%", -2147483647 - 1},
};

TEST(ProgressFile, ReadsBackWhatItWroteToTheBit) {
    const std::string text = progress::Format(kSample);
    EXPECT_EQ(text.rfind("haulway progress 1\n", 0), 0u);
    const progress::Parsed p = progress::Parse(text);
    ASSERT_TRUE(p.entries) << p.error;
    EXPECT_EQ(*p.entries, kSample);
    // An empty list makes a valid file: the result then holds a list with nothing in it, which
    // differs from holding no list, the mark of a refusal.
    ASSERT_TRUE(progress::Parse(progress::Format({})).entries);
    EXPECT_TRUE(progress::Parse(progress::Format({})).entries->empty());
}

// Changes the first match only. A `from` that is not found fails the test and returns the text as
// it was, so a case cannot pass unnoticed on undamaged text once the format changes.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(ProgressFile, RefusesOtherGamesNewerVersionsAndDamageSayingWhy) {
    const std::string good = progress::Format(kSample);
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // Some texts break more than one rule, and the expected words fix which one is reported. The
    // row of x has no header either, yet its size is what gets named. Coins 9001 is well formed
    // and leaves the number of lines alone, so only the checksum can tell. %25 stands for the
    // percent sign in "Odd key%", and %2 cuts that escape short.
    const Case cases[] = {
        {"Empty", "", "not a Haulway progress file"},
        {"AnotherGame", Replace(good, "haulway progress", "roadtrip save"), "not a Haulway progress file"},
        {"Newer", Replace(good, "haulway progress 1", "haulway progress 2"), "newer version"},
        {"ValueChanged", Replace(good, "Coins 1001", "Coins 9001"), "checksum"},
        {"LineLost", Replace(good, "int Truck1 1\n", ""), "count"},
        {"CutShort", good.substr(0, good.size() - 10), "line"},
        {"NoEnd", good.substr(0, good.find("end ")), "no end line"},
        {"TextAfterTheEnd", good + "int Coins 5\n", "after the end"},
        {"UnknownKind", Replace(good, "int Truck1", "bool Truck1"), "no kind"},
        {"NotANumber", Replace(good, "Truck1 1\n", "Truck1 x\n"), "whole number"},
        {"BadEscape", Replace(good, "%25", "%2"), "key"},
        {"TooLarge", std::string(progress::kMaxBytes + 1, 'x'), "too large"},
    };
    for (const Case& c : cases) {
        const progress::Parsed p = progress::Parse(c.text);
        EXPECT_FALSE(p.entries) << c.name;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.name << ": " << p.error;
    }
}

TEST(ProgressFile, TheStoreIsReplacedAllAtOnceAndKeepsItAfterReopening) {
    MenuRig rig;
    rig.store->SetInt("Coins", 5);
    rig.store->SetInt("Truck3", 1);
    // Coins comes before the NaN in the list, so finding 5 afterwards and not 7 shows that no part
    // of a refused list stays in the store.
    EXPECT_FALSE(rig.store->ReplaceAll({{"Coins", 7}, {"Volume", std::nanf("")}})) << "a NaN refuses the lot";
    EXPECT_EQ(rig.store->GetInt("Coins"), 5);
    ASSERT_TRUE(rig.store->ReplaceAll(kSample));
    EXPECT_FALSE(rig.store->HasKey("Truck3")) << "keys the file does not hold are gone";
    Entries sorted = kSample;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    EXPECT_EQ(rig.store->Entries(), sorted);
    // A second store on the same folder reads the file, so this compares what was written out and
    // not what the first store holds in memory.
    const auto reopened = KeyValueStore::Open(rig.store->File().parent_path());
    EXPECT_EQ(reopened->Entries(), sorted);
}

TEST(ProgressFile, WhatTheSaveWritesItsReadingTakesBackRightUpToTheSizeBound) {
    // Values whose file is a little under, and a little over, the bound.
    const auto valuesOfBytes = [](std::size_t target) {
        Entries entries;
        std::size_t bytes = progress::Format({}).size();
        // An estimate: "int Key0 123456" with its newline adds 4 + 4 + 8 = 16 bytes to the size of
        // an empty file. Other text that grows with the number of entries is not counted, so the
        // real size can be a little larger.
        while (bytes < target) {
            entries.push_back({"Key" + std::to_string(entries.size()), 123456});
            bytes += std::string("int ").size() + entries.back().key.size() + std::string(" 123456\n").size();
        }
        return entries;
    };
    // Aims 64 bytes below the bound by the estimate, then drops entries until the real text fits.
    const Entries under = [&] {
        Entries e = valuesOfBytes(progress::kMaxBytes - 64);
        while (progress::Format(e).size() > progress::kMaxBytes) e.pop_back();
        return e;
    }();
    const Entries over = valuesOfBytes(progress::kMaxBytes + 1);
    struct Case {
        const char* name;
        Entries entries;
        const char* unwritable;  // "" when the save writes it
    };
    const Case cases[] = {
        {"just under the bound", under, ""},
        {"just over the bound", over, "more than the 1048576 a progress file may hold"},
        {"an empty key", {{"Coins", 5}, {"", 1}}, "has no name"},
        {"an infinite float", {{"Far", std::numeric_limits<float>::infinity()}}, "\"Far\" is not a finite number"},
        {"a float that is not a number", {{"Odd", std::nanf("")}}, "\"Odd\" is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = progress::Format(c.entries);
        // Format makes text even of entries that may not be saved; Unwritable judges them from the
        // entries and the size of that text. Parse then gets the same text, which holds the two to
        // the same rules: no reason means it reads back equal, and a reason means it is refused.
        const std::string why = progress::Unwritable(c.entries, text.size());
        const progress::Parsed back = progress::Parse(text);
        if (std::string(c.unwritable).empty()) {
            EXPECT_EQ(why, "");
            ASSERT_TRUE(back.entries) << back.error;
            EXPECT_EQ(*back.entries, c.entries);
        } else {
            EXPECT_NE(why.find(c.unwritable), std::string::npos) << why;
            EXPECT_FALSE(back.entries) << "the save refuses exactly what the reading would";
        }
    }
}

// ---- the settings page

constexpr const char* kPage = "Canvas/Settings/Panel/Progress";

// The main menu with its progress page open. `page` points into the loaded scene, so it must not
// be used after another scene is loaded.
struct ProgressPage {
    MenuRig rig;
    ProgressTransfer* page = nullptr;
    ProgressPage() {
        EXPECT_TRUE(rig.Load("MainMenu"));
        rig.OpenSettingsPage("Progress");
        page = &rig.Get<ProgressTransfer>(kPage);
    }
    std::filesystem::path File() const { return rig.store->File().parent_path() / progress::kFileName; }
    void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
};

// A file that cannot be opened reads as an empty string. The empty braces are the end-of-stream
// iterator.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ProgressPage, SavesEveryKeyWhereItSaysAndReadsItBack) {
    ProgressPage p;
    EXPECT_EQ(p.rig.Get<Text>(std::string(kPage) + "/Path").text, p.File().string());
    p.rig.store->SetInt("Coins", 4321);
    p.rig.store->SetInt("Truck2", 1);
    p.rig.store->SetFloat("Volume", 0.25f);
    const Entries saved = p.rig.store->Entries();
    p.page->Export();
    EXPECT_NE(p.page->status().find(p.File().string()), std::string::npos) << p.page->status();
    EXPECT_FALSE(std::filesystem::exists(p.File().string() + ".part"));

    // One key is changed and one added after the save, so the import must both bring 4321 back and
    // remove Truck3.
    p.rig.store->SetInt("Coins", 3);
    p.rig.store->SetInt("Truck3", 1);
    p.page->Import();
    EXPECT_EQ(p.rig.store->Entries(), saved) << p.page->status();
    EXPECT_EQ(p.page->status().rfind("Read ", 0), 0u) << p.page->status();
    // The settings panel shows what was read.
    EXPECT_FLOAT_EQ(p.rig.Get<Slider>("Canvas/Settings/Panel/Sound/Music/Slider").value(), 0.25f);
}

TEST(ProgressPage, AnImportShowsAtOnceOnTheLevelsThePanelsAlreadyShow) {
    ProgressPage p;
    p.rig.Find("Canvas/LevelSelection").SetActive(true);  // the level panel has been made and shows
    p.rig.Frame();
    LevelSelection& levels = p.rig.Get<LevelSelection>("Canvas/LevelSelection");
    // Counts the children whose button can be pressed and passes over those without a button. It
    // reads the buttons as they stand and refreshes nothing.
    const auto openLevels = [&] {
        int open = 0;
        for (const GameObject* b : levels.LevelsParent->children())
            if (const Button* button = b->GetComponent<Button>(); button && button->interactable) ++open;
        return open;
    };
    levels.RefreshLocks();
    ASSERT_EQ(openLevels(), 1);
    p.WriteFile(progress::Format({{"UnlockLevels", 5}, {"Coins", 10}}));
    // RefreshLocks is not called again from here on, so the count of 5 below has to come from the
    // import itself.
    p.page->Import();
    EXPECT_EQ(p.page->status().rfind("Read 2 values", 0), 0u) << p.page->status();
    EXPECT_EQ(openLevels(), 5) << "the level panel shows the imported levels without being opened again";
}

TEST(ProgressPage, ARefusedFileChangesNothingAndSaysWhy) {
    ProgressPage p;
    p.rig.store->SetInt("Coins", 77);
    const Entries before = p.rig.store->Entries();
    p.page->Import();
    EXPECT_NE(p.page->status().find("no progress file"), std::string::npos) << p.page->status();
    // The second text is well formed but has Coins 1002 under a checksum taken over 1001.
    for (const std::string& text : {std::string("PK\x03\x04 not ours"), Replace(progress::Format(kSample), "1001", "1002")}) {
        p.WriteFile(text);
        p.page->Import();
        EXPECT_EQ(p.rig.store->Entries(), before);
        EXPECT_NE(p.page->status().find("Nothing changed."), std::string::npos) << p.page->status();
    }
}

TEST(ProgressPage, ASaveTheReadingWouldRefuseIsNotWrittenAndSaysWhy) {
    ProgressPage p;
    p.WriteFile(progress::Format(kSample));
    const std::string kept = Slurp(p.File());
    Entries many;
    // The line for a five-digit key such as Key59999 takes 19 bytes. All 60000 lines come to
    // 1,117,780 bytes, over the bound of 1,048,576.
    for (int i = 0; i < 60000; ++i) many.push_back({"Key" + std::to_string(i), i});
    ASSERT_TRUE(p.rig.store->SetMany(many));
    p.page->Export();
    EXPECT_NE(p.page->status().find("Progress was not saved: 600"), std::string::npos) << p.page->status();
    EXPECT_NE(p.page->status().find("more than the 1048576 a progress file may hold"), std::string::npos) << p.page->status();
    EXPECT_EQ(Slurp(p.File()), kept) << "the kept file is left as it was";
}

TEST(ProgressPage, TheSaveNeverWritesThroughALinkPlantedAtItsTemporaryName) {
    ProgressPage p;
    const std::filesystem::path victim = p.File().parent_path() / "victim.txt";
    std::ofstream(victim) << "keep me";
    // A save that opened this name and wrote to it would send its text through the link into
    // victim.txt.
    std::filesystem::create_symlink(victim, p.File().string() + ".part");
    p.rig.store->SetInt("Coins", 4321);
    p.page->Export();
    EXPECT_EQ(p.page->status().rfind("Saved ", 0), 0u) << p.page->status();
    EXPECT_EQ(Slurp(victim), "keep me");
    // symlink_status looks at the name itself and not at where it leads, so a leftover link would
    // count as existing here, and a link at the final name would not pass as a regular file below.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(p.File().string() + ".part")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(p.File())));
    p.rig.store->SetInt("Coins", 1);
    p.page->Import();
    EXPECT_EQ(p.rig.store->GetInt("Coins"), 4321) << p.page->status();
}

TEST(ProgressPage, SomethingOtherThanAFileAtTheProgressPathIsRefusedSayingWhatItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    // /dev/zero has no end and a pipe without a writer keeps its reader waiting, so these cases
    // finish only if the kind of file is found out before reading. For a link that leads
    // somewhere, the message names both the target and its kind.
    const Case cases[] = {
        {"a link to /dev/zero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "is a link to /dev/zero, a device, not a progress file"},
        {"a FIFO", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "is a pipe (FIFO), not a progress file"},
        {"a folder", [](const auto& f) { std::filesystem::create_directory(f); }, "is a folder, not a progress file"},
        {"a link to a folder", [](const auto& f) { std::filesystem::create_directory_symlink("/tmp", f); },
         "is a link to /tmp, a folder, not a progress file"},
        {"a link that leads nowhere", [](const auto& f) { std::filesystem::create_symlink("/nonexistent/x", f); },
         "is a link that leads nowhere, not a progress file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, since the create calls fail when something is already at the
        // path.
        ProgressPage p;
        p.rig.store->SetInt("Coins", 77);
        const Entries before = p.rig.store->Entries();
        c.make(p.File());
        p.page->Import();
        EXPECT_NE(p.page->status().find(c.says), std::string::npos) << p.page->status();
        EXPECT_NE(p.page->status().find("Nothing changed."), std::string::npos) << p.page->status();
        EXPECT_EQ(p.rig.store->Entries(), before);
    }
}

}  // namespace
}  // namespace hw::menutest
