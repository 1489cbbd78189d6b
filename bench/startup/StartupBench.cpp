// Start-up: a fresh headless process that builds a start scene, runs its first frame and exits,
// timed from spawn to exit (the whole process, tear-down included).
//   BM_HeadlessStart/Splash     the splash, where a player's game starts. Goal: at most 0.1 s.
//   BM_HeadlessStart/MainMenu   the main menu with its theme playing. Goal: at most 0.1 s.
//   BM_HeadlessStart/GamePlay   the play map with the truck and the radio. Goal: at most 0.2 s.
//   BM_HeadlessStartWithAnalytics/ROWS  the splash over a returning player's data directory whose
//                               analytics log holds ROWS events of earlier runs (a fresh copy
//                               each time). Goal: the median with a million rows within 10 ms
//                               of the median with none.
// (The window's first picture, goal 0.5 s, is logged by the game itself: "Window: first picture
// N ms after start".) HAULWAY_BENCH_GAME=PATH times another build of the game, so an old and a
// new build can be run in turn on one machine.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <spawn.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
namespace fs = std::filesystem;

// An analytics log of `rows` events from earlier runs, as the game writes them (a session id
// per few dozen events, the game's event names); "" when it cannot be made.
std::string MakeAnalyticsLog(const fs::path& file, long rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return "";
    const char* setup =
        "PRAGMA application_id = 1213678934; "  // "HWEV", the analytics log's mark
        "PRAGMA journal_mode = WAL;"
        "CREATE TABLE events(time REAL NOT NULL, session TEXT NOT NULL, name TEXT NOT NULL); BEGIN";
    bool ok = sqlite3_exec(db, setup, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO events VALUES (?1, ?2, ?3)", -1, &insert, nullptr) == SQLITE_OK;
    const char* names[] = {"GameStarted", "PrivacyAccept", "FreeMode", "LevelSelected7", "ExitGame"};
    for (long i = 0; ok && i < rows; ++i) {
        char session[17];
        std::snprintf(session, sizeof session, "%016lx", static_cast<unsigned long>(i / 40) * 2654435761ul);
        sqlite3_bind_double(insert, 1, 1.7e9 + static_cast<double>(i));
        sqlite3_bind_text(insert, 2, session, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, names[i % 5], -1, SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok ? file.string() : "";
}

void BM_HeadlessStartWithAnalytics(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "haulway-bench-start-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary data directory");
        return;
    }
    const fs::path dir = pattern, data = dir / "data", log = dir / "analytics.sqlite";
    const long rows = static_cast<long>(state.range(0));
    const std::vector<std::string> args = {Game(), "--headless", "--frames", "1", "--data-dir", data.string()};
    // A returning player's data directory: the store made by an earlier start.
    if (MakeAnalyticsLog(log, rows).empty() || !RunOnce(args)) {
        state.SkipWithError("cannot prepare the data directory");
        return;
    }
    for (auto _ : state) {
        std::error_code ec;
        for (const char* old : {"analytics.sqlite", "analytics.sqlite-wal", "analytics.sqlite-shm", "analytics.previous.sqlite"})
            fs::remove(data / old, ec);
        fs::copy_file(log, data / "analytics.sqlite", ec);
        // The copy on the disk before the clock starts: the game's own first writes would flush it.
        sync();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = !ec && RunOnce(args);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) {
            state.SkipWithError("the game did not start and exit cleanly");
            break;
        }
    }
    state.counters["log_MB"] = static_cast<double>(fs::file_size(log)) / 1e6;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
// Medians of single starts: a start shares the disk with whatever else the machine does.
BENCHMARK(BM_HeadlessStartWithAnalytics)->Arg(0)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(25)->ReportAggregatesOnly(true);

BENCHMARK_CAPTURE(BM_HeadlessStart, Splash, "Splash")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_HeadlessStart, MainMenu, "MainMenu")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_HeadlessStart, GamePlay, "GamePlay")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
