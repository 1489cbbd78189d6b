// The sandbox map (assets/scenes/Sandbox.scene.json) with the truck driving a wide circle and
// towing its trolley:
//   BM_SandboxHeadless   one frame of the headless front end (1/60 s of game time): the frame
//                        loop, physics, autopilot-free driving input, the path projector.
//                        Goal: at least 100 simulated seconds per wall second.
//   BM_SandboxWindow     one drawn frame at 1280x720 (under Xvfb: Mesa's llvmpipe, the CPU
//                        draws), with the on-screen controls. Goal: at most 150 draw calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/DrivingControl.h"
#include "app/Session.h"
#include "app/TouchControls.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneView.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The map loaded and the truck under way (a few seconds in, so it is moving and towing).
std::unique_ptr<World> DrivingSandbox(SceneLibrary& scenes) {
    Log::SetEcho(false);
    RegisterAllTypes();
    auto world = std::make_unique<World>(std::make_unique<ManualClock>(kFrame));
    world->SetSceneSource(&scenes);
    if (!world->LoadScene("Sandbox")) return nullptr;
    DrivingControl& d = DrivingControl::Of(*world);
    d.SetScriptControl(DrivingControl::Control::Throttle, 0.6f);
    d.SetScriptControl(DrivingControl::Control::Steer, 0.25f);
    world->StepFrames(180);
    return world;
}

void BM_SandboxHeadless(benchmark::State& state) {
    SceneLibrary scenes;
    std::unique_ptr<World> world = DrivingSandbox(scenes);
    if (!world) {
        state.SkipWithError("the Sandbox scene does not load");
        return;
    }
    for (auto _ : state) world->Step();
    state.counters["sim_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SandboxHeadless)->Unit(benchmark::kMicrosecond);

void BM_SandboxWindow(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Window> window =
        Window::Open({.title = "bench_sandbox", .width = 1280, .height = 720, .resizable = false, .vsync = false}, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    SceneLibrary scenes;
    std::unique_ptr<World> world = DrivingSandbox(scenes);
    if (!world) {
        state.SkipWithError("the Sandbox scene does not load");
        return;
    }
    {
        Renderer renderer;
        SpriteLibrary sprites;
        UiPainter painter(*window, sprites);
        SceneView view(renderer);
        TouchControls touch;
        touch.Layout({1280, 720}, ControlScheme::kTouchButtons);
        UiSystem& ui = UiSystem::Of(*world);
        ui.SetScreenSize({1280, 720});
        std::vector<UiCommand> commands;
        world->SetDrawCallback([&] {
            window->BeginFrame();
            view.Draw(*world, window->DrawableSize());
            commands.clear();
            ui.BuildDrawList(commands);
            touch.BuildDrawList(commands);
            painter.Paint(commands);
            window->EndFrame();
            window->Present();
        });
        world->StepFrames(3);  // meshes uploaded and the static merge made
        for (auto _ : state) {
            window->PollEvents();
            world->Step();
        }
        const RenderStats& s = renderer.Stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["scene_draw_calls"] = s.sceneDrawCalls;
        state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
        state.counters["static_batches"] = s.staticBatches;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        world->SetDrawCallback(nullptr);
    }
    world.reset();
}
BENCHMARK(BM_SandboxWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
