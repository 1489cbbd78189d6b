#pragma once
// Game and real time.
//
// Real time comes from an injected clock: the window front end uses the steady clock, tests and
// the headless front end a manual clock that advances a fixed real delta per frame, so a run is
// repeatable to the bit. Game time is real time scaled by the one shared time scale.
#include <chrono>
#include <cstdint>
#include <memory>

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

class Time {
public:
    static constexpr float kFixedDelta = 0.02f;  // game seconds per physics step
    // Longest real frame the game simulates; a stall (debugger, window drag) beyond it is dropped
    // rather than replayed as a burst of physics steps.
    static constexpr double kMaxRealDelta = 0.25;

    // The shared time scale: 0 pauses game time, 1 is normal speed.
    static float timeScale() { return Instance().scale_; }
    static void SetTimeScale(float scale);

    static double time() { return Instance().gameTime_; }          // game seconds since start
    static float deltaTime() { return Instance().gameDelta_; }     // game seconds this frame
    static double realtimeSinceStartup() { return Instance().realTime_; }
    static float unscaledDeltaTime() { return Instance().realDelta_; }
    static std::uint64_t frameCount() { return Instance().frame_; }

    // Engine side: advance by one frame's real delta.
    static void Advance(double realDelta);
    // Back to the start state (scale 1, zero times); a new World does this.
    static void Reset();

private:
    static Time& Instance();
    float scale_ = 1.0f;
    double gameTime_ = 0;
    double realTime_ = 0;
    float gameDelta_ = 0;
    float realDelta_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace hw
