// Start-up: a fresh headless process that builds a start scene, runs its first frame and exits,
// timed from spawn to exit (the whole process, tear-down included).
//   BM_HeadlessStart/Splash     the splash, where a player's game starts. Goal: at most 0.1 s.
//   BM_HeadlessStart/MainMenu   the main menu with its theme playing. Goal: at most 0.1 s.
//   BM_HeadlessStart/GamePlay   the play map with the truck and the radio. Goal: at most 0.2 s.
// (The window's first picture, goal 0.5 s, is logged by the game itself: "Window: first picture
// N ms after start".) HAULWAY_BENCH_GAME=PATH times another build of the game, so an old and a
// new build can be run in turn on one machine.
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

std::string Game() {
    const char* other = std::getenv("HAULWAY_BENCH_GAME");
    return other && *other ? other : HAULWAY_BIN;
}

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

void BM_HeadlessStart(benchmark::State& state, const char* scene) {
    std::string pattern = (std::filesystem::temp_directory_path() / "haulway-bench-start-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary data directory");
        return;
    }
    const std::vector<std::string> args = {Game(), "--headless", "--frames", "1", "--scene", scene, "--data-dir", pattern};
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
BENCHMARK_CAPTURE(BM_HeadlessStart, Splash, "Splash")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_HeadlessStart, MainMenu, "MainMenu")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_HeadlessStart, GamePlay, "GamePlay")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
