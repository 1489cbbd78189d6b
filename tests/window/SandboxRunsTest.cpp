// Headless runs of the sandbox compared with each other: the same fixed inputs over 3,000
// physics steps leave the truck and trolley in the same pose to the bit, run after run; other
// inputs do not.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "HaulwayRun.h"

namespace hw {
namespace {

// The hashes of the "pose of ..." lines, in order.
std::vector<std::string> PoseHashes(const std::string& output) {
    std::vector<std::string> out;
    const std::regex line(R"(pose of (\S+) at [0-9.]+ s: position \([^)]*\), hash ([0-9a-f]{16}))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str() + " " + (*it)[2].str());
    return out;
}

test::RunResult RunSandbox(const test::TempDir& dir, const std::filesystem::path& script, const char* name) {
    return test::RunHaulway({"--headless", "--scene", "Sandbox", "--data-dir", (dir.Path() / name).string(), "--script",
                             script.string()},
                            dir.Path());
}

TEST(SandboxRuns, FixedInputsGiveTheSamePoseEveryRun) {
    test::TempDir dir;
    const std::filesystem::path script = std::filesystem::path(HAULWAY_E2E_DIR) / "sandbox_fixed_inputs.play";
    const test::RunResult first = RunSandbox(dir, script, "first");
    ASSERT_EQ(first.status, 0) << first.output;
    const test::RunResult second = RunSandbox(dir, script, "second");
    ASSERT_EQ(second.status, 0) << second.output;
    const auto a = PoseHashes(first.output), b = PoseHashes(second.output);
    ASSERT_EQ(a.size(), 2u) << first.output;
    EXPECT_EQ(a, b);

    // A different last input moves the truck elsewhere, and the hash tells.
    std::ifstream in(script);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "hold steer 1 10";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "hold steer 0.9 10");
    const test::RunResult other = RunSandbox(dir, dir.Write("other.play", text), "other");
    ASSERT_EQ(other.status, 0) << other.output;
    const auto c = PoseHashes(other.output);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NE(c[0], a[0]);
}

}  // namespace
}  // namespace hw
