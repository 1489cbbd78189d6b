// The median frame of a real scene in the game's window at 1280x720, as a player sees it:
// the world stepped (the truck driving a wide circle), the scene drawn, the play screen painted,
// the picture finished (glFinish) and presented. Under Xvfb the renderer is Mesa's llvmpipe and
// the CPU draws. Goal for the full GamePlay map at the quality chosen for that machine: a median
// frame of at most 33 ms and at most 150 draw calls.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/window/bench_window
//
// Arguments: the scene (0 Sandbox, 1 GamePlay) and the quality (0 low, 1 medium, 2 high, 3 the
// one chosen for the machine). Each case reports the median and the 90th percentile frame, the
// draw calls and triangles of the last frame (and the most draw calls of any measured frame),
// and the CPU time of all threads per frame (on a shared machine the wall-clock figures follow
// the load; that one much less).
//
// BM_SpotFrame: GamePlay from the follow camera at the five places a player sees most (the
// depot at the start, the town centre, the highway, the fuel station, the farm), the truck
// standing, and driving through the town, at Low and Medium: the draw calls where the map is
// busiest, not only at the depot.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "app/DrivingControl.h"
#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {
namespace {

constexpr const char* kScenes[] = {"Sandbox", "GamePlay"};

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Window* BenchWindow() {
    static std::unique_ptr<Window> window = [] {
        Log::SetEcho(false);
        return Window::Open({.title = "bench_window", .width = 1280, .height = 720, .resizable = false,
                             .vsync = false, .msaaSamples = 0});
    }();
    return window.get();
}

// Where the truck stands for a spot: `metres` short of the object at `path`, heading `heading`
// degrees (0 north, 90 east), as docs/look/five_spots.play puts it (no path: where it starts);
// then turned by `turn` degrees and driven at `throttle`.
struct Spot {
    const char* name;
    const char* path;
    float metres;
    float heading;
    float turn = 0;
    float throttle = 0;
};
constexpr Spot kSpots[] = {
    {"depot", nullptr, 0, 0},
    {"town", "Town/House9", 45, 0},
    {"highway", "Coins/Coin64", 40, 49},
    {"fuel station", "StationVolumes/Fuel1", 45, 263},
    {"farm", "Farm/Barn", 70, 270},
    {"town, driving east along the main street", "Town/House9", 45, 0, 90, 0.45f},
};

// Puts the player's truck, standing, on the ground at the spot. False when the spot's object is
// missing from the scene.
bool PlaceAt(World& world, const Spot& spot) {
    if (spot.path == nullptr) return true;
    PlayerVehicle* truck = PlayerVehicle::Active();
    const GameObject* target = world.Find(spot.path);
    if (truck == nullptr || target == nullptr) return false;
    const float heading = glm::radians(spot.heading);
    const Vec3 along(std::sin(heading), 0, std::cos(heading));
    Vec3 place = target->transform().position() - along * spot.metres;
    RaycastHit hit;
    QueryFilter filter;
    filter.ignoreBody = truck->body();
    if (PhysicsWorld::Of(world).Raycast(Vec3(place.x, place.y + 200.0f, place.z), Vec3(0, -1, 0), 1000.0f, hit, filter))
        place.y = hit.point.y;
    truck->transform().SetPosition(place + Vec3(0, 1.2f, 0));
    truck->transform().SetRotation(QuatFromEulerDegrees({0, spot.heading + spot.turn, 0}));
    if (Rigidbody* body = truck->body()) {
        body->SetVelocity(Vec3(0));
        body->SetAngularVelocity(Vec3(0));
    }
    return true;
}

// Loads `sceneName`, lets 120 frames pass (`drive` sets the controls; `place` moves the truck
// first), then measures the state's frames.
template <typename Place, typename Drive>
void MeasureFrames(benchmark::State& state, const char* sceneName, int qualityArg, const std::string& label, Place place,
                   Drive drive) {
    Window* window = BenchWindow();
    if (window == nullptr) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "haulway-bench-window";
    std::filesystem::remove_all(dataDir);
    AppOptions options;
    options.scene = sceneName;
    options.dataDir = dataDir.string();
    options.offline = true;
    options.headless = true;  // no sound device, the ad networks on the frame clock: the picture is what counts
    RegisterAllTypes();
    auto session = std::make_unique<Session>(options, std::make_unique<ManualClock>(1.0 / 60.0));
    World& world = session->world();
    if (!session->LoadStartScene()) {
        state.SkipWithError("the scene does not load");
        return;
    }
    {
        Renderer renderer;
        const RenderQuality quality = qualityArg == 3 ? ChooseRenderQuality(std::nullopt, renderer.IsSoftware())
                                                      : static_cast<RenderQuality>(qualityArg);
        renderer.SetSettings(SettingsFor(quality, renderer.IsSoftware()));
        SpriteLibrary sprites;
        UiPainter painter(*window, sprites);
        SceneView view(renderer);
        UiSystem& ui = UiSystem::Of(world);
        ui.SetScreenSize({1280, 720});
        std::vector<UiCommand> commands;
        // Where a frame goes: the CPU's part of the scene (culling, batching, the GL calls),
        // then the picture's completion (on llvmpipe, the fill by its threads).
        std::vector<double> sceneMs, finishMs;
        bool measuring = false;
        int mostDrawCalls = 0;
        world.SetDrawCallback([&] {
            const auto t0 = std::chrono::steady_clock::now();
            window->BeginFrame();
            view.Draw(world, window->DrawableSize());
            if (measuring) mostDrawCalls = std::max(mostDrawCalls, renderer.Stats().drawCalls);
            commands.clear();
            ui.BuildDrawList(commands);
            painter.Paint(commands);
            window->EndFrame();
            const auto t1 = std::chrono::steady_clock::now();
            glFinish();  // count the drawing itself, not only the queueing of it
            const auto t2 = std::chrono::steady_clock::now();
            window->Present();
            if (measuring) {
                sceneMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                finishMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            }
        });
        drive(DrivingControl::Of(world));
        bool placed = true;
        for (int i = 0; i < 120; ++i) {  // under way, everything uploaded and merged
            // The truck is spawned by the scene's first frames; the camera follows it after.
            if (i == 10) placed = place(world);
            window->PollEvents();
            session->BeforeFrame();
            world.Step();
            session->AfterFrame();
        }
        if (!placed) state.SkipWithError("the spot's object or the truck is not in the scene");
        std::vector<double> frames;
        measuring = true;
        const double cpu0 = ProcessCpuSeconds();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            window->PollEvents();
            session->BeforeFrame();
            world.Step();
            session->AfterFrame();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            frames.push_back(took.count() * 1000.0);
        }
        measuring = false;
        // The CPU time of every thread (llvmpipe's fill threads too) per frame: what a frame
        // costs the machine, whatever else runs on it.
        if (state.iterations() > 0)
            state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpu0) * 1000.0 / static_cast<double>(state.iterations());
        std::sort(frames.begin(), frames.end());
        std::sort(sceneMs.begin(), sceneMs.end());
        std::sort(finishMs.begin(), finishMs.end());
        if (!sceneMs.empty()) {
            state.counters["draw_cpu_ms"] = sceneMs[sceneMs.size() / 2];
            state.counters["finish_ms"] = finishMs[finishMs.size() / 2];
        }
        const RenderStats& s = renderer.Stats();
        state.SetLabel(label + ", " + RenderQualityName(quality) + " on " + renderer.GlRenderer());
        if (!frames.empty()) {
            state.counters["median_ms"] = frames[frames.size() / 2];
            state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
        }
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["max_draw_calls"] = mostDrawCalls;  // of every measured frame
        state.counters["shadow_calls"] = s.shadowDrawCalls;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        state.counters["shadow_triangles"] = static_cast<double>(s.shadowTriangles);
        state.counters["cells_drawn"] = s.staticCellsDrawn;
        state.counters["scene_calls"] = s.sceneDrawCalls;
        world.SetDrawCallback(nullptr);
    }
    session.reset();
    std::filesystem::remove_all(dataDir);
}

void BM_WindowFrame(benchmark::State& state) {
    const char* sceneName = kScenes[state.range(0)];
    MeasureFrames(state, sceneName, static_cast<int>(state.range(1)), sceneName, [](World&) { return true; },
                  [](DrivingControl& d) {  // a wide circle
                      d.SetScriptControl(DrivingControl::Control::Throttle, 0.6f);
                      d.SetScriptControl(DrivingControl::Control::Steer, 0.25f);
                  });
}
BENCHMARK(BM_WindowFrame)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"scene", "quality"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

void BM_SpotFrame(benchmark::State& state) {
    const Spot& spot = kSpots[state.range(0)];
    MeasureFrames(state, "GamePlay", static_cast<int>(state.range(1)), std::string("GamePlay at the ") + spot.name,
                  [&spot](World& world) { return PlaceAt(world, spot); },
                  [&spot](DrivingControl& d) { d.SetScriptControl(DrivingControl::Control::Throttle, spot.throttle); });
}
BENCHMARK(BM_SpotFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->ArgNames({"spot", "quality"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
