// Each world runs on its own context: its clock, its frame count and its services; the static
// accessors read the active world's.
#include <cmath>
#include <limits>

#include "CoreRig.h"
#include "platform/core/WorldContext.h"

namespace hw::coretest {
namespace {

TEST(WorldContext, TwoWorldsKeepTheirOwnClocksAndFrameCounts) {
    Log::SetEcho(false);
    auto a = std::make_unique<World>(std::make_unique<ManualClock>(0.1));
    Time::SetTimeScale(2.0f);
    a->StepFrames(3);
    EXPECT_NEAR(Time::time(), 0.6, 1e-9);

    World b(std::make_unique<ManualClock>(0.05));  // the newest world is the active one
    EXPECT_EQ(&World::Current(), &b);
    EXPECT_EQ(Time::time(), 0.0) << "a new world must not take, nor reset, another's clock";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    b.Step();
    EXPECT_NEAR(Time::time(), 0.05, 1e-9);
    EXPECT_EQ(Time::frameCount(), 1u);
    EXPECT_EQ(b.frame(), 1u);

    a->Step();  // a steps on its own clock even while b's context is installed
    EXPECT_EQ(b.frame(), 1u);
    EXPECT_EQ(a->frame(), 4u);
    {
        const ContextScope useA(a->context());
        EXPECT_EQ(&World::Current(), a.get());
        EXPECT_NEAR(Time::time(), 0.8, 1e-9);
        EXPECT_EQ(Time::timeScale(), 2.0f);
        EXPECT_EQ(Time::frameCount(), a->frame());
    }
    EXPECT_EQ(&World::Current(), &b);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.05, 1e-9);

    a.reset();
    EXPECT_EQ(&World::Current(), &b);
    EXPECT_EQ(Time::frameCount(), 1u);
    Log::SetEcho(true);
}

TEST(WorldContext, AWorldsServicesGoWithIt) {
    // A slot set while a world is active belongs to that world; the loose context keeps none.
    // The core only carries the slot: any address stands for a library here (never used).
    alignas(std::max_align_t) static char stand[8];
    auto* marker = reinterpret_cast<SceneLibrary*>(stand);
    {
        World w;
        WorldContext::Active().scenes = marker;
        EXPECT_EQ(w.context().scenes, marker);
        WorldContext::Forget(&WorldContext::scenes, static_cast<const SceneLibrary*>(marker));
        EXPECT_EQ(w.context().scenes, nullptr);
        WorldContext::Active().scenes = marker;
    }
    EXPECT_EQ(WorldContext::Loose().scenes, nullptr);
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    // Set up before any world: the next worlds start with it.
    WorldContext::Loose().scenes = marker;
    {
        World w;
        EXPECT_EQ(w.context().scenes, marker);
    }
    WorldContext::Loose().scenes = nullptr;
}

TEST(WorldContext, RefusedTimeScalesAreLoggedAndPause) {
    Log::SetEcho(false);
    World w;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, -1.0f, -inf, inf}) {
        SCOPED_TRACE(bad);
        Time::SetTimeScale(1.0f);
        Log::Clear();
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(Log::Contains("time scale")) << "a refused scale is said so";
    }
    Log::Clear();
    Time::SetTimeScale(0.0f);
    Time::SetTimeScale(0.5f);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(Log::Contains("refused"));
    Log::SetEcho(true);
}

class NanClock final : public Clock {
public:
    double NextRealDelta() override { return std::nan(""); }
};

TEST(WorldContext, ABrokenClockIsLoggedAndTimeStandsStill) {
    Log::SetEcho(false);
    Log::Clear();
    World w(std::make_unique<NanClock>());
    w.Step();
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::frameCount(), 1u);
    EXPECT_TRUE(Log::Contains("clock delta"));
    Log::SetEcho(true);
}

}  // namespace
}  // namespace hw::coretest
