#pragma once
// Starts the haulway executable (built with the tests) without a shell and waits for it; the
// temporary folders its tests run in are the tests' one TempDir.
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace hw::test {

struct RunResult {
    int status = -1;     // the exit status; -1 when it could not start or was killed
    std::string output;  // stdout and stderr together
};

// Runs haulway with `args` and its output captured in a file under `workDir`.
RunResult RunHaulway(const std::vector<std::string>& args, const std::filesystem::path& workDir);

}  // namespace hw::test
