// Loading a generated 5,000-object scene (read, parse, validate, build, field setting, creation
// hooks) against parsing the same JSON alone. The goal: a load costs at most 3 parses.
//
// Regenerate the file with tools/gen_scene.py (see its header).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLibrary.h"

namespace {

using namespace hw;

// Times the load of the generated scene against a bare parse of its JSON, then splits the load
// into preparing and building, and last measures how long it takes to leave a scene with many
// roots. Setup has to run before a SceneLibrary prepares the scene, because it registers the two
// behaviours under their names. ParseOnce supplies both the parse benchmark and MedianParse, the
// yardstick for the load ratio. ManyRoots stands in for scene files with a scene made in memory,
// so no JSON enters that measurement. Except for BM_PrepareOnly, the benchmarks report time they
// take themselves.
class BenchProp : public Behaviour {
public:
    int count = 0;
    float weight = 0;
    std::string label;
    Vec3 offset{0, 0, 0};
    Color tint;
    Ref<GameObject> neighbour;
    Ref<BenchProp> owner;
    std::vector<Ref<GameObject>> chain;
    SceneEvent onHit;
    int hits = 0;
    void Hit() { ++hits; }
    void Score(int n) { hits += n; }
    void OnCreate() override { ++created; }
    // Shared by all instances: BM_LoadScene zeroes it before each load and reads it afterwards to
    // prove that creation hooks ran.
    static inline int created = 0;
    static void Describe(TypeBuilder<BenchProp>& t) {
        t.Field("count", &BenchProp::count);
        t.Field("weight", &BenchProp::weight);
        t.Field("label", &BenchProp::label);
        t.Field("offset", &BenchProp::offset);
        t.Field("tint", &BenchProp::tint);
        t.Field("neighbour", &BenchProp::neighbour);
        t.Field("owner", &BenchProp::owner);
        t.Field("chain", &BenchProp::chain);
        t.Field("onHit", &BenchProp::onHit);
        t.Method("Hit", &BenchProp::Hit);
        t.Method("Score", &BenchProp::Score);
    }
};

class BenchMarker : public Behaviour {
public:
    // No fields to describe, so a root that carries this behaviour adds little beyond the
    // component itself.
    static void Describe(TypeBuilder<BenchMarker>&) {}
};

constexpr const char* kScene = "Bench5000";

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, so these registrations are repeated within one process.
void Setup() {
    RegisterType<BenchProp>("BenchProp");
    RegisterType<BenchMarker>("BenchMarker");
    Log::SetEcho(false);
}

// A file that cannot be opened yields an empty string here; the parse in ParseOnce then throws,
// since exceptions are switched on there.
std::string ReadScene() {
    std::ifstream in(std::string(HAULWAY_BENCH_SCENE_ASSETS) + "/scenes/" + kScene + ".scene.json", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Read and parse only, the way the loader reads a file.
double ParseOnce() {
    // The clock starts before ReadScene because a scene load reads its file too; timing the parse
    // alone would make the ratio look worse.
    const auto t0 = std::chrono::steady_clock::now();
    nlohmann::json j = nlohmann::json::parse(ReadScene(), nullptr, true, /*ignore_comments=*/true);
    benchmark::DoNotOptimize(j);
    // The elapsed time is computed before `j` is destroyed, so freeing the parsed tree is not
    // counted.
    return Seconds(std::chrono::steady_clock::now() - t0);
}

double MedianParse() {
    std::vector<double> t;
    for (int i = 0; i < 7; ++i)
        t.push_back(ParseOnce());
    // Puts the fourth smallest of seven times at index 3. Times of 9, 5, 7, 6, 8, 30 and 5 ms give
    // 7 ms, and the slow 30 has no pull on it.
    std::nth_element(t.begin(), t.begin() + 3, t.end());
    return t[3];
}

void BM_ParseJsonOnly(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(ParseOnce());
}
BENCHMARK(BM_ParseJsonOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

// Prepare (read, parse, validate) and Build into a fresh world; tearing the world down is not
// timed. `ratio_to_parse` is the load's time over a median parse measured in the same run.
void BM_LoadScene(benchmark::State& state) {
    Setup();
    SceneLibrary library(HAULWAY_BENCH_SCENE_ASSETS);
    const double parse = MedianParse();
    double total = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        World world;
        BenchProp::created = 0;
        const auto t0 = std::chrono::steady_clock::now();
        std::string error;
        auto prepared = library.Prepare(kScene, error);
        if (!prepared) {
            // Leaving at once also skips the counters below, which would have no completed load to
            // average.
            state.SkipWithError(error.c_str());
            return;
        }
        prepared->Build(world);
        const double t = Seconds(std::chrono::steady_clock::now() - t0);
        state.SetIterationTime(t);
        total += t;
        objects = world.ObjectCount();
        if (BenchProp::created == 0) state.SkipWithError("no creation hooks ran");
    }
    state.counters["objects"] = static_cast<double>(objects);
    // Mean load over median parse: 0.6 s for 20 iterations is 30 ms each, and with a 12 ms parse
    // the ratio is 2.5, inside the goal of 3.
    state.counters["ratio_to_parse"] = total / static_cast<double>(state.iterations()) / parse;
}
BENCHMARK(BM_LoadScene)->UseManualTime()->Unit(benchmark::kMillisecond);

// The split: validation without building, and building a prepared scene again and again.
void BM_PrepareOnly(benchmark::State& state) {
    Setup();
    SceneLibrary library(HAULWAY_BENCH_SCENE_ASSETS);
    for (auto _ : state) {
        std::string error;
        // This benchmark has no manual time, so destroying the prepared scene at the end of each
        // pass is counted as well.
        auto prepared = library.Prepare(kScene, error);
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PrepareOnly)->Unit(benchmark::kMillisecond);

void BM_BuildOnly(benchmark::State& state) {
    Setup();
    SceneLibrary library(HAULWAY_BENCH_SCENE_ASSETS);
    std::string error;
    // One prepared scene serves all iterations, so Build must leave it fit to be built again.
    auto prepared = library.Prepare(kScene, error);
    for (auto _ : state) {
        World world;
        const auto t0 = std::chrono::steady_clock::now();
        prepared->Build(world);
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - t0));
    }
}
BENCHMARK(BM_BuildOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

// Leaving a scene of N root objects (each with a behaviour) for an empty one: every scene change
// pays it. The work per root is fixed (no pass walks all the others), but `ns_per_root` is not
// flat: about 490 ns at 50,000 roots, 660 at 100,000 and 800 at 200,000 here. Each root costs a
// few lookups in hash tables keyed by address (the world's objects, and the behaviours to drop
// from the hook lists), and tables of 100,000 entries and more no longer fit in the caches, so
// more of those lookups wait on memory. A player's scene holds a few thousand objects.
class ManyRoots final : public SceneSource {
public:
    explicit ManyRoots(int count) : count_(count) {}
    std::unique_ptr<PreparedScene> Prepare(std::string_view name, std::string&) override {
        struct Prepared final : PreparedScene {
            int count;
            explicit Prepared(int n) : count(n) {}
            void Build(World& w) override {
                std::vector<GameObject*> roots;
                // Reserved up front so that regrowing the vector does not add to the build time.
                roots.reserve(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i) {
                    GameObject& o = w.CreateForBuild("Root", nullptr);
                    o.AddComponent<BenchMarker>();
                    roots.push_back(&o);
                }
                w.FinishBuild(roots);
            }
        };
        // A name other than "Many" gives zero roots, which is how "Empty" becomes a valid scene
        // with nothing in it.
        return std::make_unique<Prepared>(name == "Many" ? count_ : 0);
    }

private:
    int count_;
};

void BM_LeaveSceneOfManyRoots(benchmark::State& state) {
    Setup();
    const int roots = static_cast<int>(state.range(0));
    ManyRoots source(roots);
    double load = 0, leave = 0;
    for (auto _ : state) {
        World world;
        // The world holds a pointer to `source`, which is declared outside the loop and so
        // outlives each world.
        world.SetSceneSource(&source);
        auto t0 = std::chrono::steady_clock::now();
        world.LoadScene("Many");
        // The step is timed together with the request, so the scene change is counted whichever of
        // the two does the work.
        world.Step();
        const double built = Seconds(std::chrono::steady_clock::now() - t0);
        if (world.ObjectCount() != static_cast<std::size_t>(roots)) state.SkipWithError("the scene was not built");
        t0 = std::chrono::steady_clock::now();
        world.LoadScene("Empty");
        world.Step();
        const double left = Seconds(std::chrono::steady_clock::now() - t0);
        if (world.ObjectCount() != 0) state.SkipWithError("the scene was not left");
        state.SetIterationTime(left);
        load += built;
        leave += left;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n * 1e3;
    // Leaving 100,000 roots in 0.02 s per iteration gives 200 ns per root.
    state.counters["ns_per_root"] = leave / n / roots * 1e9;
}
BENCHMARK(BM_LeaveSceneOfManyRoots)->Arg(50000)->Arg(100000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
