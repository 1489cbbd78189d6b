// The whole headless process, start-up to exit, as a tester runs it: `haulway --headless` with a
// play script on a fresh data directory, 1/60 s of game time per frame.
//   BM_HeadlessSandboxDriving   the sandbox map, the truck under way with its trolley
//   BM_HeadlessMainMenu         the main menu with its ad networks loading and showing banners
//   BM_HeadlessGamePlayRuns/T   the play map with truck T (0..3): from the splash into GamePlay,
//                               the autopilot through the four checkpoint runs, each offered,
//                               started in its popup and driven gate by gate, then the
//                               completion sequence
// `sim_s_per_wall_s` is the game time over the process's wall time. Goal on the sandbox and on
// each truck's checkpoint runs: at least 500 simulated seconds per wall second for the whole
// process. HAULWAY_BENCH_GAME=PATH times another build of the game. Runs are bit-for-bit repeatable:
// the bench also checks that two runs write the same log.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    int status = -1;
    double seconds = 0;
    std::string log;
};

// Runs the game headless with `script` on a fresh data directory; its output goes to a file.
Run RunGame(const std::string& scene, const std::string& script) {
    std::string pattern = (fs::temp_directory_path() / "hw-bench-headless-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path dir = pattern;
    const fs::path scriptFile = dir / "run.play", out = dir / "out.txt";
    std::ofstream(scriptFile) << script;
    const char* other = std::getenv("HAULWAY_BENCH_GAME");
    const std::vector<std::string> args = {other && *other ? other : HAULWAY_EXE, "--headless", "--seed", "7", "--data-dir", (dir / "data").string(),
                                           "--scene", scene, "--script", scriptFile.string()};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    Run run;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) waitpid(pid, &run.status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&files);
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    run.log = std::move(text).str();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

// The game time of the last "pose of ... at T s" line: where a script whose length depends on the
// driving ended.
double LastPoseTime(const std::string& log) {
    const std::size_t at = log.rfind("pose of ");
    const std::size_t mark = at == std::string::npos ? at : log.find(" at ", at);
    return mark == std::string::npos ? 0.0 : std::atof(log.c_str() + mark + 4);
}

// `simulated` < 0: read from the log's last pose line.
void Measure(benchmark::State& state, const std::string& scene, const std::string& script, double simulated) {
    setenv("HAULWAY_ASSET_DIR", HAULWAY_ASSETS, 0);
    std::string first;
    double wall = 0;
    for (auto _ : state) {
        const Run run = RunGame(scene, script);
        if (run.status != 0) {
            state.SkipWithError(("the run failed:\n" + run.log).c_str());
            return;
        }
        if (first.empty())
            first = run.log;
        else if (run.log != first)
            state.SkipWithError("two runs of the same script wrote different logs");
        state.SetIterationTime(run.seconds);
        wall += run.seconds;
    }
    if (simulated < 0) simulated = LastPoseTime(first);
    state.counters["game_s"] = simulated;
    state.counters["sim_s_per_wall_s"] = simulated * static_cast<double>(state.iterations()) / wall;
}

void BM_HeadlessSandboxDriving(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    std::ostringstream script;
    script << "hold throttle 0.5 " << seconds << "\n";
    Measure(state, "Sandbox", script.str(), seconds);
}
BENCHMARK(BM_HeadlessSandboxDriving)->Arg(150)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeadlessMainMenu(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    std::ostringstream script;
    script << "wait-real " << seconds << "\n";
    Measure(state, "MainMenu", script.str(), seconds);
}
BENCHMARK(BM_HeadlessMainMenu)->Arg(300)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeadlessGamePlayRuns(benchmark::State& state) {
    const int truck = static_cast<int>(state.range(0));
    std::ostringstream script;
    script << "set-online true\nad-viewer complete 0\nset-selection TruckSelected " << truck << "\nload-scene GamePlay\nframes 2\n";
    struct Run {
        const char* task;
        int kmh;
    };
    // As fast as the autopilot takes each path (it slows for the bends): about 150 s of game time.
    for (const Run& r : {Run{"TaskTownRun", 45}, Run{"TaskHighwayDash", 90}, Run{"TaskHillClimb", 90}, Run{"TaskDirtTrack", 90}}) {
        script << "put-truck-behind AllPoints/" << r.task << "/Start 25\nframes 30\n"
               << "drive-into AllPoints/" << r.task << "/Start\nclick Canvas/TaskPopup/Start\n"
               << "drive-task AllPoints/" << r.task << "/Path " << r.kmh << "\nwait-real 3\n";
    }
    script << "log-pose Truck" << truck << "\n";
    Measure(state, "Splash", script.str(), -1);
}
BENCHMARK(BM_HeadlessGamePlayRuns)->DenseRange(0, 3)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
