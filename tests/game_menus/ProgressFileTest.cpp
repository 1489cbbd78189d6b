// Progress saved to a file and read back: the text form, every way a file is refused, and the
// settings page on the real store, which changes all or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "MenuRig.h"
#include "menus/MenuScreen.h"
#include "menus/ProgressTransfer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hw::menutest {
namespace {

using Entries = std::vector<KeyValueStore::Entry>;

// Progress text makes a round trip here, first as plain strings through Format and Parse, then
// through a store, and last through the settings page, which writes and reads a file beside the
// store's own. The sample below feeds the string tests, the store test and one damaged file. It
// mixes whole numbers and floats with the lowest 32-bit integer and a key holding a space and a
// percent sign, so escaping and range are exercised too. Tests that need a store build their own
// rig, so no balance passes from one to the next.
const Entries kSample = {
    {"Coins", 1001}, {"Truck1", 1}, {"Volume", 0.7f}, {"SFX", 0.05f}, {"Odd key%", -2147483647 - 1},
};

TEST(ProgressFile, ReadsBackWhatItWroteToTheBit) {
    const std::string text = progress::Format(kSample);
    // rfind with position 0 can match only at the start, so this is a starts-with check.
    EXPECT_EQ(text.rfind("haulway progress 1\n", 0), 0u);
    const progress::Parsed p = progress::Parse(text);
    ASSERT_TRUE(p.entries) << p.error;
    // Compared without tolerance: 0.7f and 0.05f have no exact binary form, so the text must carry
    // enough digits to give the same float back.
    EXPECT_EQ(*p.entries, kSample);
    // An empty list is a valid file: entries is set but holds nothing, unlike a refusal, where
    // entries is unset.
    ASSERT_TRUE(progress::Parse(progress::Format({})).entries);
    EXPECT_TRUE(progress::Parse(progress::Format({})).entries->empty());
}

// Changes the first match only. A pattern that is not found fails the test and returns the text
// untouched, so a case cannot quietly run on undamaged text.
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
    // Where several complaints would fit, the expected fragment fixes which one is given: the run
    // of x is no progress file either but must be called too large, and a lost line must be
    // reported by count. The %25 stands for the percent sign in the sample's last key, and cutting
    // it to %2 leaves the escape a digit short.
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
    EXPECT_FALSE(rig.store->ReplaceAll({{"Coins", 7}, {"Volume", std::nanf("")}})) << "a NaN refuses the lot";
    // Coins came before the NaN in the list, so 5 here shows that nothing is written until the
    // whole list is accepted.
    EXPECT_EQ(rig.store->GetInt("Coins"), 5);
    ASSERT_TRUE(rig.store->ReplaceAll(kSample));
    EXPECT_FALSE(rig.store->HasKey("Truck3")) << "keys the file does not hold are gone";
    // The store lists entries by key, so the sample is put in the order Coins, Odd key%, SFX,
    // Truck1, Volume before comparing.
    Entries sorted = kSample;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    EXPECT_EQ(rig.store->Entries(), sorted);
    const auto reopened = KeyValueStore::Open(rig.store->File().parent_path());
    EXPECT_EQ(reopened->Entries(), sorted);
}

// ---- the settings page

constexpr const char* kPage = "Canvas/Settings/Panel/Progress";

struct ProgressPage {
    MenuRig rig;
    ProgressTransfer* page = nullptr;
    ProgressPage() {
        EXPECT_TRUE(rig.Load("MainMenu"));
        rig.Get<MenuScreen>("Canvas/Settings").Open();
        rig.Frame();
        rig.Find("Canvas/Settings/Panel/Sound").SetActive(false);
        rig.Find(kPage).SetActive(true);
        page = &rig.Get<ProgressTransfer>(kPage);
    }
    std::filesystem::path File() const { return rig.store->File().parent_path() / progress::kFileName; }
    // Binary mode keeps line ends as formatted, and the temporary stream closes at the end of the
    // statement, so an Import right after it reads the complete file.
    void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
};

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

    // One key changed and one added: the import has to restore the first and remove the second.
    p.rig.store->SetInt("Coins", 3);
    p.rig.store->SetInt("Truck3", 1);
    p.page->Import();
    EXPECT_EQ(p.rig.store->Entries(), saved) << p.page->status();
    EXPECT_EQ(p.page->status().rfind("Read ", 0), 0u) << p.page->status();
    // The settings panel shows what was read.
    EXPECT_FLOAT_EQ(p.rig.Get<Slider>("Canvas/Settings/Panel/Sound/Music/Slider").value(), 0.25f);
}

TEST(ProgressPage, ARefusedFileChangesNothingAndSaysWhy) {
    ProgressPage p;
    p.rig.store->SetInt("Coins", 77);
    const Entries before = p.rig.store->Entries();
    // No file has been written yet, so this import meets the missing-file answer.
    p.page->Import();
    EXPECT_NE(p.page->status().find("no progress file"), std::string::npos) << p.page->status();
    // The first text lacks the header; the second is well formed with one digit changed, which the
    // checksum has to catch.
    for (const std::string& text : {std::string("PK\x03\x04 not ours"), Replace(progress::Format(kSample), "1001", "1002")}) {
        p.WriteFile(text);
        p.page->Import();
        EXPECT_EQ(p.rig.store->Entries(), before);
        EXPECT_NE(p.page->status().find("Nothing changed."), std::string::npos) << p.page->status();
    }
}

}  // namespace
}  // namespace hw::menutest
