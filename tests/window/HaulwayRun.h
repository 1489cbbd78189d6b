#pragma once
// Starts the haulway executable (built with the tests) without a shell and waits for it.
#include <filesystem>
#include <string>
#include <vector>

namespace hw::test {

struct RunResult {
    int status = -1;     // the exit status; -1 when it could not start or was killed
    std::string output;  // stdout and stderr together
};

// Runs haulway with `args` and its output captured in a file under `workDir`.
RunResult RunHaulway(const std::vector<std::string>& args, const std::filesystem::path& workDir);

// A fresh directory under the system's temporary one, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to `name` inside and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

}  // namespace hw::test
