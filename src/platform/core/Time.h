#pragma once
// Game and real time.
//
// Real time comes from an injected clock: the window front end uses the steady clock, tests and
// the headless front end a manual clock that advances a fixed real delta per frame, so a run is
// repeatable to the bit. Game time is real time scaled by the world's time scale.
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/core/WorldContext.h"

namespace hw {

class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds since the previous call (the first call returns the initial delta).
    virtual double NextRealDelta() = 0;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double realDelta = 1.0 / 60.0) : delta_(realDelta) {}
    double NextRealDelta() override { return delta_; }
    void SetDelta(double realDelta) { delta_ = realDelta; }
    double Delta() const { return delta_; }

private:
    double delta_;
};

class SteadyClock final : public Clock {
public:
    double NextRealDelta() override;

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

// The game's clock as game code reads it: the time of the world whose context is active (see
// WorldContext.h). Each World has its own; a new world starts at zero with scale 1.
class Time {
public:
    static constexpr float kFixedDelta = 0.02f;  // game seconds per physics step
    // Longest real frame the game simulates; a stall (debugger, window drag) beyond it is dropped
    // rather than replayed as a burst of physics steps.
    static constexpr double kMaxRealDelta = 0.25;

    // The time scale: 0 pauses game time, 1 is normal speed. A NaN or negative scale is refused
    // with a warning and pauses (0).
    static float timeScale() { return State().scale; }
    // Changes nothing while the scale is held.
    static void SetTimeScale(float scale);
    // A hold (the pause panel's): the scale is set and stays so, whatever else asks for another
    // (an ad ending, a slow motion running out), until the holder lets go. Loading a scene lets
    // go too. Releasing with a scale sets it; without one keeps the held scale.
    static void HoldTimeScale(float scale);
    static void ReleaseTimeScale(float scale);
    static void ReleaseTimeScale() { State().scaleHeld = false; }
    static bool timeScaleHeld() { return State().scaleHeld; }

    static double time() { return State().gameTime; }          // game seconds since start
    static float deltaTime() { return State().gameDelta; }     // game seconds this frame
    static double realtimeSinceStartup() { return State().realTime; }
    static float unscaledDeltaTime() { return State().realDelta; }
    static std::uint64_t frameCount() { return State().frame; }

    // Engine side: advance the active world's clock by one frame's real delta (the World's Step
    // does this). A negative or NaN delta counts as 0, one over kMaxRealDelta as kMaxRealDelta.
    static void Advance(double realDelta);
    // The active world's clock back to the start state (scale 1, zero times, frame 0).
    static void Reset();

private:
    static TimeState& State() { return WorldContext::Active().time; }
};

}  // namespace hw
