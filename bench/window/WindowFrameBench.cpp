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
// draw calls and triangles of the last frame, and the CPU time of all threads per frame (on a
// shared machine the wall-clock figures follow the load; that one much less).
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
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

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

void BM_WindowFrame(benchmark::State& state) {
    Window* window = BenchWindow();
    if (window == nullptr) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    const char* sceneName = kScenes[state.range(0)];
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
        const RenderQuality quality = state.range(1) == 3 ? ChooseRenderQuality(std::nullopt, renderer.IsSoftware())
                                                          : static_cast<RenderQuality>(state.range(1));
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
        world.SetDrawCallback([&] {
            const auto t0 = std::chrono::steady_clock::now();
            window->BeginFrame();
            view.Draw(world, window->DrawableSize());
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
        DrivingControl& d = DrivingControl::Of(world);
        d.SetScriptControl(DrivingControl::Control::Throttle, 0.6f);
        d.SetScriptControl(DrivingControl::Control::Steer, 0.25f);
        for (int i = 0; i < 120; ++i) {  // under way, everything uploaded and merged
            window->PollEvents();
            session->BeforeFrame();
            world.Step();
            session->AfterFrame();
        }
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
        state.SetLabel(std::string(sceneName) + ", " + RenderQualityName(quality) + " on " + renderer.GlRenderer());
        if (!frames.empty()) {
            state.counters["median_ms"] = frames[frames.size() / 2];
            state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
        }
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["shadow_calls"] = s.shadowDrawCalls;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        state.counters["shadow_triangles"] = static_cast<double>(s.shadowTriangles);
        state.counters["cells_drawn"] = s.staticCellsDrawn;
        world.SetDrawCallback(nullptr);
    }
    session.reset();
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_WindowFrame)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"scene", "quality"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
