#pragma once
// Temporary data directories for tests: TempDir, a fresh directory under $TMPDIR removed with
// everything in it when the test ends, and MakeTempDir for rigs that remove theirs themselves.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace hw::test {

// A new, empty directory "<$TMPDIR>/<prefix>-XXXXXX"; the caller removes it.
inline std::filesystem::path MakeTempDir(const std::string& prefix = "haulway-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    return pattern;
}

class TempDir {
public:
    TempDir() : path_(MakeTempDir()) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes `content` to the file at `relative` inside, making its folders, and returns its path.
    std::filesystem::path Write(const std::filesystem::path& relative, const std::string& content) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace hw::test
