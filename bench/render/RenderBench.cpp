// Frame cost of a play-sized map at 1280x720: ~500 static pieces in 8 materials and 30
// dynamic items (a truck, a trolley, coins), with the shadow map on. Under Xvfb this is Mesa's
// llvmpipe, i.e. the CPU does all the drawing. Goal: at most 150 draw calls a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"

namespace hw {
namespace {

// Times three kinds of drawing in one shared window: whole frames of a synthetic map, the merge of
// its static pieces, and a screen of interface commands. The window is opened on first use and
// kept for the process; a failed opening is kept too, so each benchmark checks for null and skips.
// They fetch it before creating a Renderer or UiPainter, so that drawing has a window to go to.
// BuildMap supplies the map frame, which the first two benchmarks alter between draws, and
// glFinish makes each iteration wait for its drawing.
Window* BenchWindow() {
    static std::unique_ptr<Window> window = [] {
        Log::SetEcho(false);
        return Window::Open({.title = "bench_render", .width = 1280, .height = 720, .resizable = false, .vsync = false});
    }();
    return window.get();
}

// The turn is applied before the move, so an item spins in place: At({5, 0, 0}, 90) still has its
// origin at x = 5. The yaw is in degrees.
glm::mat4 At(glm::vec3 p, float yaw = 0.0f) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), p), glm::radians(yaw), glm::vec3(0, 1, 0));
}

// Static items come first and dynamic ones start at dynamicStart, here 502: ground, road and 500
// pieces. The mesh and material ids come from the Renderer given to BuildMap, so draw the map with
// that one.
struct Map {
    RenderFrame frame;
    std::size_t dynamicStart = 0;
};

Map BuildMap(Renderer& r) {
    Map map;
    RenderFrame& f = map.frame;
    f.camera.position = {0, 9, -22};
    f.camera.target = {0, 1, 0};
    f.camera.viewport = {1280, 720};
    f.light.shadowExtent = 40;
    std::vector<MaterialId> mats;
    for (const char* tex : {"grass", "road", "stripes", "concrete", "checker", "dirt", "", ""})
        mats.push_back(r.CreateMaterial({.colour = {0.8f, 0.8f, 0.8f, 1}, .texture = tex, .textureTiling = {4, 4}}));
    MeshLibrary& m = r.Meshes();
    f.items.push_back({.mesh = m.Plane({800, 800}), .material = mats[0], .world = glm::mat4(1.0f), .isStatic = true, .castShadow = false});
    std::vector<glm::vec3> road;
    // 101 points from z = -200 to 200, swinging up to 30 to either side, and lifted by 0.02 so
    // that the road does not flicker against the ground.
    for (int i = 0; i <= 100; ++i) road.push_back({std::sin(static_cast<float>(i) * 0.08f) * 30.0f, 0.02f, -200.0f + static_cast<float>(i) * 4.0f});
    f.items.push_back({.mesh = m.Ribbon(road, 9, 9), .material = mats[1], .world = glm::mat4(1.0f), .isStatic = true, .castShadow = false});
    const MeshId pieces[] = {m.Box({2.4f, 0.8f, 0.35f}), m.Box({6, 4, 6}), m.Cylinder(0.3f, 3, 12), m.Sphere(1.5f, 14, 9), m.Box({1.2f, 1.2f, 1.2f})};
    for (int i = 0; i < 500; ++i) {
        // The pieces form rings from radius 8 to 179.5. Piece 53 is a sphere in material 7 at
        // radius 18.5, turned by 161 degrees. Five meshes against six materials share no factor,
        // so all 30 pairings occur.
        const float a = static_cast<float>(i) * 0.7f, radius = 8.0f + static_cast<float>(i % 50) * 3.5f;
        f.items.push_back({.mesh = pieces[i % 5], .material = mats[2 + static_cast<std::size_t>(i % 6)],
                           .world = At({std::cos(a) * radius, 1.0f, std::sin(a) * radius}, static_cast<float>(i * 37 % 360)), .isStatic = true});
    }
    // Has to be read between the last static item and the first dynamic one, since BM_MapFrame
    // turns everything from here on.
    map.dynamicStart = f.items.size();
    const MeshId wheel = m.Wheel(0.55f, 0.45f), body = m.Box({2.4f, 2, 6}), coin = m.Cylinder(0.5f, 0.1f, 20);
    for (int i = 0; i < 30; ++i) {
        // Ten wheels, four bodies and sixteen coins, set out six to a row.
        const MeshId mesh = i < 10 ? wheel : i < 14 ? body : coin;
        f.items.push_back({.mesh = mesh, .material = mats[6 + static_cast<std::size_t>(i % 2)], .world = At({static_cast<float>(i % 6) * 2.0f - 5.0f, 1.0f, static_cast<float>(i / 6) * 3.0f})});
    }
    return map;
}

void Frame(Window& w, Renderer& r, const RenderFrame& f) {
    w.PollEvents();
    w.BeginFrame();
    r.Draw(f);
    w.EndFrame();
    glFinish();  // count the drawing itself, not only the queueing of it
    w.Present();
}

void ReportStats(benchmark::State& state, const RenderStats& s) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["scene_calls"] = s.sceneDrawCalls;
    state.counters["shadow_calls"] = s.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    // The library divides by elapsed time, which is wall time here because BM_MapFrame asks for
    // real time.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// arg 0: shadows off/on.
void BM_MapFrame(benchmark::State& state) {
    Window* w = BenchWindow();
    if (w == nullptr) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    Renderer r;
    Map map = BuildMap(r);
    map.frame.light.shadows = state.range(0) != 0;
    Frame(*w, r, map.frame);  // first frame merges the static pieces and uploads everything
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        // Only dynamic items move. Touching a static one would bring a merge into the timed
        // frames.
        for (std::size_t i = map.dynamicStart; i < map.frame.items.size(); ++i)
            map.frame.items[i].world = glm::rotate(map.frame.items[i].world, 0.05f, glm::vec3(0, 1, 0));
        // Circles the map at radius 22 from the place BuildMap chose, taking about 393 frames a
        // round.
        map.frame.camera.position = glm::vec3(std::sin(t) * 22.0f, 9.0f, std::cos(t) * -22.0f);
        Frame(*w, r, map.frame);
    }
    ReportStats(state, r.Stats());
}
BENCHMARK(BM_MapFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The cost of one merge of the ~500 static pieces (a static set change), without drawing.
void BM_StaticMerge(benchmark::State& state) {
    Window* w = BenchWindow();
    if (w == nullptr) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    Renderer r;
    Map map = BuildMap(r);
    map.frame.light.shadows = false;
    map.frame.camera.viewport = {1, 1};  // a one-pixel view: the merge dominates
    int n = 0;
    for (auto _ : state) {
        // Item 5 is a static piece. Its z differs from the previous iteration's even at the wrap
        // from 99 to 0, so each draw meets a changed static set.
        map.frame.items[5].world = At({0, 1, static_cast<float>(++n % 100)});
        r.Draw(map.frame);
        glFinish();
    }
    state.counters["rebuilds"] = r.Stats().staticRebuilds;
}
BENCHMARK(BM_StaticMerge)->Unit(benchmark::kMillisecond)->UseRealTime();

// A busy play screen of interface commands painted over an empty frame.
void BM_UiPaint(benchmark::State& state) {
    Window* w = BenchWindow();
    if (w == nullptr) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    SpriteLibrary sprites;
    UiPainter painter(*w, sprites);
    std::vector<UiCommand> ui;
    // Forty cells of three commands make 120. The last cell ends at (1190, 540), inside the
    // window, so nothing is cut off.
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 10) * 120.0f, y = static_cast<float>(i / 10) * 150.0f;
        ui.push_back(UiImage{.rect = {x, y, 110, 60}, .sprite = "rounded", .colour = {0.1f, 0.1f, 0.2f, 0.8f}});
        ui.push_back(UiImage{.rect = {x + 5, y + 5, 50, 50}, .sprite = "coin", .fill = UiFill::Radial, .fillAmount = 0.7f});
        ui.push_back(UiText{.rect = {x, y + 60, 110, 30}, .text = "Coins 1234", .size = 18});
    }
    // The command list is built once beforehand, so the loop times painting and presenting, not
    // the making of commands.
    for (auto _ : state) {
        w->PollEvents();
        w->BeginFrame();
        painter.Paint(ui);
        w->EndFrame();
        glFinish();
        w->Present();
    }
    state.counters["commands"] = static_cast<double>(ui.size());
}
BENCHMARK(BM_UiPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
