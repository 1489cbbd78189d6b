// Path projection on a 200-point road: what each PathProjector costs per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/spline/PathSpline.h"

namespace hw {
namespace {

// A meandering road: 200 points about 15 units apart, turning smoothly back and forth.
std::vector<Vec3> Road(int count) {
    std::vector<Vec3> pts;
    Vec3 p(0.0f);
    float heading = 0.0f;
    for (int i = 0; i < count; ++i) {
        pts.push_back(p);
        heading += 0.35f * std::sin(static_cast<float>(i) * 0.21f);
        p += 15.0f * Vec3(std::sin(heading), 0.0f, std::cos(heading));
    }
    return pts;
}

struct Rig {
    Rig() {
        Log::SetEcho(false);
        path = world.CreateObject("Road").AddComponent<PathSpline>();
        path->points = Road(200);
        path->Length();  // build the tables outside the timed loop
    }
    World world;
    PathSpline* path = nullptr;
};

// A truck anywhere near the road, no hint: the worst case, the first projection.
void BM_ProjectCold(benchmark::State& state) {
    Rig rig;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> along(0.0f, 1.0f), side(-6.0f, 6.0f);
    std::vector<Vec3> queries;
    for (int i = 0; i < 1024; ++i) queries.push_back(rig.path->EvaluatePosition(along(rng)) + Vec3(side(rng), 1.0f, side(rng)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.path->Project(queries[i++ & 1023]));
    }
}
BENCHMARK(BM_ProjectCold);

// A truck driving along the road at 20 m/s, 60 frames a second, with the previous frame's hint.
void BM_ProjectFollowing(benchmark::State& state) {
    Rig rig;
    const float length = rig.path->Length();
    const float step = 20.0f / 60.0f / length;
    float f = 0.0f;
    int hint = -1;
    for (auto _ : state) {
        f += step;
        if (f > 1.0f) f = 0.0f;
        const Vec3 truck = rig.path->EvaluatePosition(f) + Vec3(2.5f, 1.0f, 0.0f);
        const PathProjection p = rig.path->Project(truck, hint);
        hint = p.segment;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ProjectFollowing);

// Rebuilding the curve and length table after a control point moved.
void BM_Rebuild(benchmark::State& state) {
    Rig rig;
    float wobble = 0.0f;
    for (auto _ : state) {
        wobble += 0.001f;
        rig.path->points[100].y = wobble;
        benchmark::DoNotOptimize(rig.path->Length());
    }
}
BENCHMARK(BM_Rebuild);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
