// Cost of the engine's frame against plain C++ doing the same calls, the cost of waiting
// routines, and heap allocations in a steady frame.
// Goals: a frame of 10,000 started behaviours with empty hooks within 2x of plain virtual calls;
// no heap allocation in a steady frame with waiting routines and events firing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace hw {
namespace {

constexpr int kCount = 10000;

// Overrides the three per-frame hooks with nothing, as most game behaviours leave some empty.
class EmptyBehaviour final : public Behaviour {
public:
    void OnFrame() override {}
    void OnLateFrame() override {}
    void OnPhysicsStep() override {}
};

// The plain-C++ stand-in: one heap object per behaviour, called through a base pointer. The
// pointer is laundered through DoNotOptimize and speculative devirtualisation is off for this
// program (see CMakeLists.txt), so each call is a real indirect call, as in the engine.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
};
struct PlainEmpty final : PlainBase {
    void OnFrame() override {}
    void OnLateFrame() override {}
    void OnPhysicsStep() override {}
};

std::unique_ptr<World> MakeWorld() {
    Log::SetEcho(false);
    auto world = std::make_unique<World>(std::make_unique<ManualClock>(1.0 / 60.0));
    return world;
}

// Every frame at 60 Hz runs OnFrame and OnLateFrame, and OnPhysicsStep in five of six frames.
void BM_FrameOfEmptyBehaviours(benchmark::State& state) {
    auto world = MakeWorld();
    for (int i = 0; i < kCount; ++i) world->CreateObject("Crate").AddComponent<EmptyBehaviour>();
    world->Step();  // OnStart for all
    for (auto _ : state) world->Step();
    state.counters["behaviours"] = kCount;
    state.counters["hook_calls_per_frame"] = kCount * (2.0 + 5.0 / 6.0);
}
BENCHMARK(BM_FrameOfEmptyBehaviours)->Unit(benchmark::kMicrosecond);

// The common case: a behaviour with an empty OnFrame and no other frame hooks. The hooks it
// leaves alone drop out of the frame after their first call.
class FrameOnlyBehaviour final : public Behaviour {
public:
    void OnFrame() override {}
};

void BM_FrameOfFrameOnlyBehaviours(benchmark::State& state) {
    auto world = MakeWorld();
    for (int i = 0; i < kCount; ++i) world->CreateObject("Crate").AddComponent<FrameOnlyBehaviour>();
    world->StepFrames(2);  // OnStart, then the first calls that find the unused hooks
    for (auto _ : state) world->Step();
    state.counters["hook_calls_per_frame"] = kCount;
}
BENCHMARK(BM_FrameOfFrameOnlyBehaviours)->Unit(benchmark::kMicrosecond);

// The same frame with game time paused: OnFrame and OnLateFrame only.
void BM_FrameOfEmptyBehavioursPaused(benchmark::State& state) {
    auto world = MakeWorld();
    for (int i = 0; i < kCount; ++i) world->CreateObject("Crate").AddComponent<EmptyBehaviour>();
    world->Step();
    Time::SetTimeScale(0);
    for (auto _ : state) world->Step();
    state.counters["hook_calls_per_frame"] = kCount * 2.0;
}
BENCHMARK(BM_FrameOfEmptyBehavioursPaused)->Unit(benchmark::kMicrosecond);

inline void Call(const std::unique_ptr<PlainBase>& o, void (PlainBase::*hook)()) {
    PlainBase* p = o.get();
    benchmark::DoNotOptimize(p);
    (p->*hook)();
}

std::vector<std::unique_ptr<PlainBase>> PlainObjects() {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<PlainEmpty>());
    return objects;
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    auto objects = PlainObjects();
    for (auto _ : state) {
        for (auto& o : objects) Call(o, &PlainBase::OnFrame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

// The plain loop with its objects spread through the heap as a game's are: each object is
// allocated among other allocations of about the size a game object, its name and its component
// list take, so every call touches a cache line of its own. This separates the engine's own
// cost from the memory layout that any object-per-entity game has.
void BM_PlainVirtualLoopSpreadObjects(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    std::vector<std::unique_ptr<char[]>> spacers;
    for (int i = 0; i < kCount; ++i) {
        spacers.push_back(std::make_unique<char[]>(96));
        spacers.push_back(std::make_unique<char[]>(160));
        objects.push_back(std::make_unique<PlainEmpty>());
    }
    for (auto _ : state) {
        for (auto& o : objects) Call(o, &PlainBase::OnFrame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoopSpreadObjects)->Unit(benchmark::kMicrosecond);

// Plain loops making the same calls as one engine frame.
void BM_PlainLoopsSameCallsAsAFrame(benchmark::State& state) {
    auto objects = PlainObjects();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 6 != 1)
            for (auto& o : objects) Call(o, &PlainBase::OnPhysicsStep);
        for (auto& o : objects) Call(o, &PlainBase::OnFrame);
        for (auto& o : objects) Call(o, &PlainBase::OnLateFrame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopsSameCallsAsAFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyWorldFrame(benchmark::State& state) {
    auto world = MakeWorld();
    for (auto _ : state) world->Step();
}
BENCHMARK(BM_EmptyWorldFrame);

// Routines on disabled behaviours, so that the frame holds nothing but the routines.
class RoutineHost final : public Behaviour {
public:
    static TimedRoutine WaitLong() {
        co_await WaitGameSeconds{1.0e6f};
    }
    static TimedRoutine EveryFrame() {
        while (true) co_await NextFrame{};
    }
};

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    auto world = MakeWorld();
    for (int i = 0; i < kCount; ++i) {
        auto* host = world->CreateObject("Host").AddComponent<RoutineHost>();
        host->SetEnabled(false);
        host->StartRoutine(RoutineHost::WaitLong());
    }
    world->Step();
    for (auto _ : state) world->Step();
    state.counters["routines"] = static_cast<double>(world->routines().RoutineCount());
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesResumingEachFrame(benchmark::State& state) {
    auto world = MakeWorld();
    for (int i = 0; i < kCount; ++i) {
        auto* host = world->CreateObject("Host").AddComponent<RoutineHost>();
        host->SetEnabled(false);
        host->StartRoutine(RoutineHost::EveryFrame());
    }
    world->Step();
    for (auto _ : state) world->Step();
    state.counters["routines"] = static_cast<double>(world->routines().RoutineCount());
}
BENCHMARK(BM_FrameWithRoutinesResumingEachFrame)->Unit(benchmark::kMicrosecond);

// A steady frame as the game has them: behaviours firing events (code listeners, a scene binding
// and a one-argument event) from OnFrame, routines waiting, some resuming every frame and some
// every few frames, and a delayed call pending.
class Busy final : public Behaviour {
public:
    static void Describe(TypeBuilder<Busy>& t) { t.Method("Bump", &Busy::Bump); }
    void Bump() { ++bumps; }
    void OnFrame() override {
        clicked.Invoke();
        moved.Invoke(Time::deltaTime());
    }
    static TimedRoutine Blink(Busy& self) {
        while (true) {
            co_await WaitGameSeconds{0.05f};
            ++self.blinks;
        }
    }
    SceneEvent clicked;
    SceneEvent1<float> moved;
    int bumps = 0;
    int blinks = 0;
    float travelled = 0;
};

void BM_SteadyFrameAllocations(benchmark::State& state) {
    RegisterType<Busy>("Busy");
    auto world = MakeWorld();
    const std::uint64_t atStart = AllocationCount();
    int listened = 0;
    std::vector<Busy*> busy;
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = world->CreateObject("Busy");
        auto* b = o.AddComponent<Busy>();
        busy.push_back(b);
        b->clicked.AddListener([&listened] { ++listened; });
        b->clicked.AddListener([b] { b->travelled += 1; });
        SceneBinding binding;
        binding.target = &o;
        binding.component = "Busy";
        binding.method = "Bump";
        binding.info = TypeRegistry::Find("Busy")->FindMethod("Bump");
        b->clicked.AddBinding(binding);
        b->moved.AddListener([b](float d) { b->travelled += d; });
        b->StartRoutine(RoutineHost::WaitLong());
        if (i % 10 == 0) b->StartRoutine(RoutineHost::EveryFrame());
        if (i % 10 == 1) b->StartRoutine(Busy::Blink(*b));
        if (i % 100 == 0) b->InvokeLater("Bump", 1.0e6f);
    }
    const std::uint64_t setup = AllocationCount() - atStart;
    world->StepFrames(10);  // past every start and first resume
    auto total = [&busy](int Busy::*field) {
        long n = 0;
        for (Busy* b : busy) n += b->*field;
        return n;
    };
    const long bumpsBefore = total(&Busy::bumps);
    const long blinksBefore = total(&Busy::blinks);
    const int listenedBefore = listened;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) world->Step();
    const std::uint64_t allocations = AllocationCount() - before;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["setup_allocations"] = static_cast<double>(setup);  // shows that the counter counts
    state.counters["listener_calls_per_frame"] = (listened - listenedBefore) / frames;
    state.counters["bindings_called_per_frame"] = static_cast<double>(total(&Busy::bumps) - bumpsBefore) / frames;
    state.counters["timed_resumes_per_frame"] = static_cast<double>(total(&Busy::blinks) - blinksBefore) / frames;
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
