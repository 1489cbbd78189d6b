/*
 * Checks where a DeviceInfo comes from: a JSON profile laid over a base, a profile file on disk,
 * the text of /proc/meminfo, or the machine running the test. A profile is merged field by field,
 * and a bad one throws a DeviceProfileError whose text starts with the file's name. The parsing
 * tests pass their text in directly, so their results don't depend on the machine; only the last
 * test reads real hardware, and it checks ranges instead of fixed values.
 */
#include "platform/services/DeviceInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "support/TempDir.h"

namespace hw {
namespace {

// The values differ from those the profiles set, so a field that was kept can be told from one
// that was replaced.
const DeviceInfo kBase{.model = "Desk", .memoryMB = 16000, .apiLevel = 34, .apiReadFails = false};

TEST(DeviceInfo, ProfileReplacesTheFieldsItNamesAndKeepsTheRest) {
    struct Case {
        const char* json;
        DeviceInfo expected;
    };
    // A memory size of 0 is a legal value and must replace the base's 16000, not be taken for an
    // absent field. Comments inside the JSON are accepted, and an empty object leaves the base
    // unchanged.
    const Case cases[] = {
        {R"({"model": "SM-J250F", "memoryMB": 599, "apiLevel": 27, "apiReadFails": false})", {"SM-J250F", 599, 27, false}},
        {R"({"apiLevel": 27})", {"Desk", 16000, 27, false}},
        {R"({"apiReadFails": true, "memoryMB": 0})", {"Desk", 0, 34, true}},
        {"// a small phone\n{ \"memoryMB\": 600 /* just enough */ }", {"Desk", 600, 34, false}},
        {"{}", kBase},
    };
    for (const Case& c : cases) {
        const DeviceInfo d = DeviceInfo::ParseProfile(c.json, "phone.json", kBase);
        EXPECT_EQ(d.model, c.expected.model) << c.json;
        EXPECT_EQ(d.memoryMB, c.expected.memoryMB) << c.json;
        EXPECT_EQ(d.apiLevel, c.expected.apiLevel) << c.json;
        EXPECT_EQ(d.apiReadFails, c.expected.apiReadFails) << c.json;
    }
}

TEST(DeviceInfo, BadProfileIsRefusedNamingFileAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Field names are case-sensitive, so "memoryMb" is refused instead of being ignored. The
    // number 99999999999 does not fit an int, yet the message quotes it in full, so the range has
    // to be checked before the value is narrowed.
    const Case cases[] = {
        {R"({"memoryMB": "599"})", "phone.json: memoryMB: expected a whole number, got text"},
        {R"({"memoryMB": 599.5})", "phone.json: memoryMB: expected a whole number, got a fractional number"},
        {R"({"memoryMB": -1})", "phone.json: memoryMB: must be between 0 and 2147483647, got -1"},
        {R"({"memoryMB": 99999999999})", "phone.json: memoryMB: must be between 0 and 2147483647, got 99999999999"},
        {R"({"apiLevel": 0})", "phone.json: apiLevel: must be between 1 and 2147483647, got 0"},
        {R"({"apiLevel": true})", "phone.json: apiLevel: expected a whole number, got true/false"},
        {R"({"model": 5})", "phone.json: model: expected text, got a whole number"},
        {R"({"apiReadFails": "yes"})", "phone.json: apiReadFails: expected true/false, got text"},
        {R"({"memoryMb": 599})", "phone.json: memoryMb: not a device profile field"},
        {R"([1, 2])", "phone.json: a device profile is an object, got a list"},
        {"{\"model\": \"x\",\n \"apiLevel\" 27}", "phone.json: parse error at line 2, column"},
    };
    for (const Case& c : cases) {
        try {
            DeviceInfo::ParseProfile(c.json, "phone.json", kBase);
            // Reached only if the profile was accepted, since a refusal leaves the try block by
            // its exception.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DeviceProfileError& e) {
            // Only the start of the text is compared, which leaves the column of the parse error
            // open.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(DeviceInfo, ProfileFileIsReadAndAMissingOneNamed) {
    test::TempDir dir;
    const auto file = dir.Path() / "low.json";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before it is loaded.
    std::ofstream(file) << R"({"model": "Low", "memoryMB": 512, "apiLevel": 27})";
    const DeviceInfo d = DeviceInfo::LoadProfile(file, kBase);
    EXPECT_EQ(d.model, "Low");
    EXPECT_EQ(d.memoryMB, 512);
    EXPECT_EQ(d.apiLevel, 27);

    const auto missing = dir.Path() / "nope.json";
    // The inner handler checks the message and throws the exception on, so that EXPECT_THROW can
    // still check its type.
    EXPECT_THROW(
        {
            try {
                DeviceInfo::LoadProfile(missing, kBase);
            } catch (const DeviceProfileError& e) {
                EXPECT_EQ(std::string(e.what()), missing.string() + ": no such file (a device profile is a JSON file of at most 1048576 bytes)");
                throw;
            }
        },
        DeviceProfileError);
}

TEST(DeviceInfo, MemoryIsReadInTheMegabytesTheAdGatingComparesWith) {
    // /proc/meminfo counts in kB; the gating keeps phones under 600 MB ad-free.
    struct Case {
        const char* meminfo;
        int mb;
    };
    // The division by 1024 rounds down. 614400 kB is exactly 600 MB, but 613375 kB is one short of
    // 599 * 1024 = 613376 and gives 598. MemTotal is found on whichever line it stands, and text
    // without it gives 0.
    const Case cases[] = {
        {"MemTotal:         614400 kB\nMemFree:          1024 kB\n", 600},
        {"MemTotal:         613375 kB\n", 598},
        {"MemFree:  1024 kB\nMemTotal:       24678064 kB\n", 24099},
        {"MemFree:  1024 kB\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceInfo::MemoryMBFromMeminfo(c.meminfo), c.mb) << c.meminfo;
}

TEST(DeviceInfo, MachineDefaultsHaveAModelMemoryAndTheDesktopApiLevel) {
    const DeviceInfo d = DeviceInfo::FromMachine();
    EXPECT_FALSE(d.model.empty());
    // Between 64 MB and the machine's physical memory in MB: memory read as kB or bytes would
    // be a thousand or a million times too large.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 when it cannot tell a value, and the bound computed below would then mean
    // nothing.
    ASSERT_GT(pages, 0);
    ASSERT_GT(pageSize, 0);
    // Converted to double before multiplying, so the product in bytes cannot overflow a long.
    const double physicalMB = static_cast<double>(pages) * static_cast<double>(pageSize) / (1024.0 * 1024.0);
    EXPECT_GE(d.memoryMB, 64);
    EXPECT_LE(d.memoryMB, physicalMB + 1.0);
    EXPECT_EQ(d.apiLevel, DeviceInfo::kDesktopApiLevel);
    EXPECT_FALSE(d.apiReadFails);
}

}  // namespace
}  // namespace hw
