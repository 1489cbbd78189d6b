// The GamePlay map headless, as the game runs it (a Session, every type, the play screen):
//   BM_GamePlayLoad          the scene load, from asking for it to the end of its first frame.
//                            Goal: at most 0.5 s.
//   BM_GamePlayAutopilot     one frame (1/60 s of game time) with the garage's truck driving the
//                            ring road by autopilot at up to 80 km/h: frame loop, physics, the
//                            truck's contacts, coins, the play screen. Goal: at least 200
//                            simulated seconds per wall second.
//   BM_GamePlayAutopilotStillCopies  the same drive on a map with ten times the still
//                            decoration: every still solid collider of the map (walls, fences,
//                            trees, buildings, parked cars; not the ground) repeated nine more
//                            times in a ring of map-sized tiles around it, where the truck never
//                            goes. What stands still should cost nothing per frame. Goal: the
//                            frame at most 1.5 times BM_GamePlayAutopilot's.
//   BM_GamePlayFrameAllocations  heap allocations of the main thread per steady driving frame.
//                            Goal: none, pickups and floating texts aside (a frame that collects
//                            a coin or starts a text may allocate; the counters tell them apart).
//   BM_GamePlayTaskFrameAllocations  the same while the Town Run task runs (the coins put away),
//                            its guidance on the play screen and its route on the road. Goal:
//                            none in a frame where nothing happens: the guidance, the minimap and
//                            the ribbon never allocate; a gate passed (its count, sound, looks)
//                            or a trigger met may, a few frames per gate (gates_passed).
//
// Arguments: the truck (garage order 0..3). With HAULWAY_ALLOC_TRACE=1 the allocation case
// prints the call stacks that allocated, most frequent first.
#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../core/AllocationCounter.h"
#include "app/DrivingControl.h"
#include "app/Session.h"
#include "state/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/PathSpline.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "tasks/ArrowFollowTargetManager.h"
#include "tasks/CheckPointsManager.h"

namespace hw {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kRouteKmh = 80;

std::filesystem::path DataDir() { return std::filesystem::temp_directory_path() / "haulway-bench-gameplay"; }

std::unique_ptr<Session> NewSession() {
    Log::SetEcho(false);
    RegisterAllTypes();
    std::filesystem::remove_all(DataDir());
    AppOptions options;
    options.scene = "GamePlay";
    options.dataDir = DataDir().string();
    options.offline = true;
    options.headless = true;
    return std::make_unique<Session>(options, std::make_unique<ManualClock>(kFrame));
}

void Frame(Session& session) {
    session.BeforeFrame();
    session.world().Step();
    session.AfterFrame();
}

// Five laps of the ring road, along its centre line as its ribbon in the scene has it (the
// ribbon's object sits at the origin, so its points are world points). The ring closes on its
// first point, which each lap leaves out, and the last lap ends 200 m short of the start: the
// autopilot stops at the first point it comes to within 3 m of the route's end.
std::vector<Vec2> RingRoad(World& world) {
    std::vector<Vec2> route;
    GameObject* ring = world.Find("Roads/ring");
    MeshRenderer* ribbon = ring ? ring->GetComponent<MeshRenderer>() : nullptr;
    if (ribbon == nullptr || ribbon->points.size() < 3) return route;
    for (int lap = 0; lap < 5; ++lap)
        for (std::size_t i = 0; i + 1 < ribbon->points.size(); ++i)
            route.emplace_back(ribbon->points[i].x, ribbon->points[i].z);
    route.resize(route.size() - std::min<std::size_t>(route.size() / 10, 50));
    return route;
}

// GamePlay loaded with truck `truck`, standing on the ring road's start and driving off along
// it; null (and why in `error`) when the map or the truck is missing.
struct Drive {
    std::unique_ptr<Session> session;
    std::vector<Vec2> route;
    PlayerVehicle* truck = nullptr;
    double metres = 0;
    Vec3 last{0};
    int routes = 0;  // times the whole route was driven
    int standing = 0;  // frames under 5 km/h (held up: a hit, a popup, the route's end)

    // One frame; the end of the route starts it again. The tank is kept from running dry (a
    // tank lasts about 13 minutes of this), as a player would call at a station.
    void Step() {
        DrivingControl& d = DrivingControl::Of(session->world());
        if (d.AutopilotArrived()) {
            ++routes;
            d.DriveAlong(route, kRouteKmh);
        }
        if (truck->fuelTank() < 10) truck->SetFuelTank(100);
        Frame(*session);
        const Vec3 now = truck->transform().position();
        metres += glm::length(Vec2(now.x - last.x, now.z - last.z));
        if (truck->speedKmh() < 5) ++standing;
        last = now;
    }
};

Drive StartDrive(int truckIndex, std::string& error) {
    Drive drive;
    Selections::TruckSelected = truckIndex;
    drive.session = NewSession();
    if (!drive.session->LoadStartScene()) {
        error = "the GamePlay scene does not load";
        return drive;
    }
    World& world = drive.session->world();
    world.StepFrames(2);
    drive.truck = PlayerVehicle::Active();
    drive.route = RingRoad(world);
    if (drive.truck == nullptr || drive.route.size() < 2) {
        error = drive.truck ? "no ring road in the scene" : "no player truck in the scene";
        return drive;
    }
    const Vec2 a = drive.route[0], b = drive.route[1];
    Transform& t = drive.truck->transform();
    t.SetPosition({a.x, t.position().y + 1.0f, a.y});
    t.SetRotation(QuatFromEulerDegrees({0, glm::degrees(std::atan2(b.x - a.x, b.y - a.y)), 0}));
    if (Rigidbody* body = drive.truck->body()) {
        body->SetVelocity(Vec3(0));
        body->SetAngularVelocity(Vec3(0));
    }
    DrivingControl::Of(world).DriveAlong(drive.route, kRouteKmh);
    drive.last = t.position();
    for (int i = 0; i < 600; ++i) drive.Step();  // under way, past the first coins
    return drive;
}

// Every still solid collider of the map (box, sphere or capsule, with no Rigidbody above it)
// copied `copies` times onto new objects of its own, each copy in its own map-sized tile round the
// map (tile k of a ring at ±1, ±2 map widths). Returns how many colliders were added.
std::size_t AddStillCopies(World& world, int copies) {
    struct Still {
        const Collider* collider;
        Vec3 position, scale;
        Quat rotation;
    };
    std::vector<Still> found;
    Vec3 lo(1e30f), hi(-1e30f);
    std::vector<const GameObject*> stack(world.Roots().begin(), world.Roots().end());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (const GameObject* child : o->children()) stack.push_back(child);
        for (const auto& comp : o->components()) {
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (!c || c->isTrigger() || c->sightOnly() || !c->enabled() || c->attachedRigidbody()) continue;
            if (!dynamic_cast<const BoxCollider*>(c) && !dynamic_cast<const SphereCollider*>(c) &&
                !dynamic_cast<const CapsuleCollider*>(c))
                continue;
            const Transform& t = o->transform();
            found.push_back({c, t.position(), t.lossyScale(), t.rotation()});
            lo = glm::min(lo, t.position());
            hi = glm::max(hi, t.position());
        }
    }
    const float tile = std::max(hi.x - lo.x, hi.z - lo.z) + 100.0f;
    const std::array<Vec2, 9> ring{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {2, 0}}};
    std::size_t added = 0;
    for (int k = 0; k < copies && k < static_cast<int>(ring.size()); ++k) {
        const Vec3 shift(ring[static_cast<std::size_t>(k)].x * tile, 0, ring[static_cast<std::size_t>(k)].y * tile);
        for (const Still& still : found) {
            GameObject& o = world.CreateObject("StillCopy");
            o.transform().SetPosition(still.position + shift);
            o.transform().SetRotation(still.rotation);
            o.transform().SetLocalScale(still.scale);
            Collider* made = nullptr;
            if (const auto* box = dynamic_cast<const BoxCollider*>(still.collider)) {
                auto* c = o.AddComponent<BoxCollider>();
                c->SetSize(box->size());
                made = c;
            } else if (const auto* ball = dynamic_cast<const SphereCollider*>(still.collider)) {
                auto* c = o.AddComponent<SphereCollider>();
                c->SetRadius(ball->radius());
                made = c;
            } else if (const auto* pill = dynamic_cast<const CapsuleCollider*>(still.collider)) {
                auto* c = o.AddComponent<CapsuleCollider>();
                c->SetRadius(pill->radius());
                c->SetHeight(pill->height());
                c->SetDirection(pill->direction());
                made = c;
            }
            made->SetCenter(still.collider->center());
            ++added;
        }
    }
    return added;
}

void EndDrive(Drive& drive) {
    drive.session.reset();
    std::filesystem::remove_all(DataDir());
}

void BM_GamePlayLoad(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<Session> session = NewSession();
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = session->LoadStartScene();
        if (loaded) Frame(*session);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!loaded || PlayerVehicle::Active() == nullptr) {
            state.SkipWithError("the GamePlay scene does not load, or has no truck");
            return;
        }
        state.SetIterationTime(took.count());
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(DataDir());
}
BENCHMARK(BM_GamePlayLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GamePlayAutopilot(benchmark::State& state) {
    std::string error;
    Drive drive = StartDrive(static_cast<int>(state.range(0)), error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double metres0 = drive.metres, game0 = Time::time();
    const int standing0 = drive.standing;
    const PhysicsStats physics0 = PhysicsWorld::Of(drive.session->world()).Stats();
    for (auto _ : state) drive.Step();
    const double game = Time::time() - game0;
    state.counters["sim_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
    state.counters["game_seconds"] = game;
    state.counters["mean_kmh"] = game > 0 ? (drive.metres - metres0) / game * 3.6 : 0;
    state.counters["routes_done"] = drive.routes;
    const PhysicsStats physics = PhysicsWorld::Of(drive.session->world()).Stats();
    state.counters["colliders"] = static_cast<double>(physics.staticColliders + physics.triggers);
    state.counters["triggers"] = static_cast<double>(physics.triggers);
    state.counters["standing_seconds"] = (drive.standing - standing0) * kFrame;
    // Steps in which a still collider's pose had to be compared with its object's (something
    // still was moved by game code), out of all steps.
    const double steps = static_cast<double>(physics.steps - physics0.steps);
    state.counters["still_scans_per_step"] = steps > 0 ? static_cast<double>(physics.stillPoseScans - physics0.stillPoseScans) / steps : 0;
    EndDrive(drive);
}
BENCHMARK(BM_GamePlayAutopilot)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->MinTime(4.0);

void BM_GamePlayAutopilotStillCopies(benchmark::State& state) {
    std::string error;
    Drive drive = StartDrive(static_cast<int>(state.range(0)), error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    PhysicsWorld& physics = PhysicsWorld::Of(drive.session->world());
    const std::size_t before = physics.Stats().staticColliders;
    const std::size_t added = AddStillCopies(drive.session->world(), 9);
    for (int i = 0; i < 600; ++i) drive.Step();  // the copies homed, under way again
    const PhysicsStats physics0 = physics.Stats();
    for (auto _ : state) drive.Step();
    const PhysicsStats after = physics.Stats();
    const double steps = static_cast<double>(after.steps - physics0.steps);
    state.counters["still_scans_per_step"] = steps > 0 ? static_cast<double>(after.stillPoseScans - physics0.stillPoseScans) / steps : 0;
    state.counters["sim_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
    state.counters["still_before"] = static_cast<double>(before);
    state.counters["still_added"] = static_cast<double>(added);
    state.counters["still_now"] = static_cast<double>(physics.Stats().staticColliders);
    EndDrive(drive);
}
BENCHMARK(BM_GamePlayAutopilotStillCopies)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(4.0);

// ---- allocation sites, for HAULWAY_ALLOC_TRACE=1

constexpr int kDepth = 14;
constexpr int kSites = 4096;
struct Site {
    std::array<void*, kDepth> frames{};
    int depth = 0;
};
std::array<Site, kSites> gSites;
std::atomic<int> gSiteCount{0};

void RecordSite(std::size_t) {
    const int i = gSiteCount.fetch_add(1, std::memory_order_relaxed);
    if (i >= kSites) return;
    gSites[static_cast<std::size_t>(i)].depth = backtrace(gSites[static_cast<std::size_t>(i)].frames.data(), kDepth);
}

void PrintSites() {
    const int n = std::min(gSiteCount.load(), kSites);
    std::map<std::vector<void*>, int> counts;
    for (int i = 0; i < n; ++i) {
        const Site& s = gSites[static_cast<std::size_t>(i)];
        counts[std::vector<void*>(s.frames.begin() + 2, s.frames.begin() + std::max(2, s.depth))]++;
    }
    std::vector<std::pair<int, std::vector<void*>>> sorted;
    for (auto& [stack, count] : counts) sorted.emplace_back(count, stack);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; k < sorted.size() && k < 25; ++k) {
        std::printf("== %d allocations from:\n", sorted[k].first);
        std::fflush(stdout);
        const auto& stack = sorted[k].second;
        backtrace_symbols_fd(stack.data(), static_cast<int>(stack.size()), 1);
    }
}

void BM_GamePlayFrameAllocations(benchmark::State& state) {
    std::string error;
    Drive drive = StartDrive(static_cast<int>(state.range(0)), error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool trace = std::getenv("HAULWAY_ALLOC_TRACE") != nullptr;
    void* warm[2];
    backtrace(warm, 2);  // the unwinder loads on its first use, not inside the hook
    std::uint64_t total = 0, frames = 0, framesAllocating = 0;
    if (trace) SetAllocationHook(RecordSite);
    for (auto _ : state) {
        const std::uint64_t before = AllocationCountOnThisThread();
        drive.Step();
        const std::uint64_t made = AllocationCountOnThisThread() - before;
        total += made;
        ++frames;
        if (made > 0) ++framesAllocating;
    }
    SetAllocationHook(nullptr);
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(total) / static_cast<double>(frames) : 0;
    state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
    state.counters["frames"] = static_cast<double>(frames);
    if (trace) PrintSites();
    EndDrive(drive);
}
BENCHMARK(BM_GamePlayFrameAllocations)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(1800);

// GamePlay with the Town Run task started from its start volume and driven by the autopilot
// along its path (a point every 3 m), the road's coins put away.
Drive StartTaskDrive(std::string& error) {
    Drive drive;
    Selections::TruckSelected = 0;
    drive.session = NewSession();
    if (!drive.session->LoadStartScene()) {
        error = "the GamePlay scene does not load";
        return drive;
    }
    World& world = drive.session->world();
    world.StepFrames(2);
    drive.truck = PlayerVehicle::Active();
    GameObject* start = world.Find("AllPoints/TaskTownRun/Start");
    GameObject* pathObject = world.Find("AllPoints/TaskTownRun/Path");
    CheckPointsManager* task = start ? start->GetComponent<CheckPointsManager>() : nullptr;
    PathSpline* path = pathObject ? pathObject->GetComponent<PathSpline>() : nullptr;
    if (!drive.truck || !task || !path) {
        error = "no truck, or no Town Run with its path, in the scene";
        return drive;
    }
    if (GameObject* coins = world.Find("Coins")) coins->SetActive(false);
    Transform& t = drive.truck->transform();
    const Vec3 at = start->transform().position();
    t.SetPosition({at.x, at.y, at.z});
    t.SetRotation(start->transform().rotation());
    if (Rigidbody* body = drive.truck->body()) {
        body->SetVelocity(Vec3(0));
        body->SetAngularVelocity(Vec3(0));
    }
    world.StepFrames(30);
    task->ShowPopup();
    task->CheckPointLevel();
    world.StepFrames(2);
    const float length = path->Length();
    for (float s = 0; s <= length; s += 3.0f) {
        const Vec3 p = path->EvaluatePosition(s / length);
        drive.route.emplace_back(p.x, p.z);
    }
    DrivingControl::Of(world).DriveAlong(drive.route, 35);
    drive.last = t.position();
    for (int i = 0; i < 240; ++i) drive.Step();  // under way, the ribbon and the readout drawn
    if (!pathObject->activeInHierarchy()) error = "the task did not start";
    return drive;
}

void BM_GamePlayTaskFrameAllocations(benchmark::State& state) {
    std::string error;
    Drive drive = StartTaskDrive(error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool trace = std::getenv("HAULWAY_ALLOC_TRACE") != nullptr;
    void* warm[2];
    backtrace(warm, 2);
    const ArrowFollowTargetManager* guide =
        drive.session->world().Find("AllPoints/TaskTownRun/Path")->GetComponent<ArrowFollowTargetManager>();
    const int gates0 = guide->nextGate();
    std::uint64_t total = 0, frames = 0, framesAllocating = 0;
    if (trace) SetAllocationHook(RecordSite);
    for (auto _ : state) {
        const std::uint64_t before = AllocationCountOnThisThread();
        drive.Step();
        const std::uint64_t made = AllocationCountOnThisThread() - before;
        total += made;
        ++frames;
        if (made > 0) ++framesAllocating;
    }
    SetAllocationHook(nullptr);
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(total) / static_cast<double>(frames) : 0;
    state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
    state.counters["gates_passed"] = guide->nextGate() - gates0;
    state.counters["frames"] = static_cast<double>(frames);
    if (trace) PrintSites();
    EndDrive(drive);
}
BENCHMARK(BM_GamePlayTaskFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(1800);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
