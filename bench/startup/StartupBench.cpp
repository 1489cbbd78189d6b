// Start-up: a fresh headless process that builds the Splash scene, runs its first frame and
// exits. The goal: at most 0.1 s of wall time. (The window's first picture, goal 0.5 s, is logged
// by the game itself: "Window: first picture N ms after start".)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

// Runs the game once; false when it could not be started or did not exit with 0.
bool RunOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_HeadlessSplashStart(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "haulway-bench-start-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary data directory");
        return;
    }
    const std::vector<std::string> args = {HAULWAY_BIN, "--headless", "--frames", "1", "--data-dir", pattern};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = RunOnce(args);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) {
            state.SkipWithError("the game did not start and exit cleanly");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_HeadlessSplashStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
