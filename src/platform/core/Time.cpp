/*
 * Advances the active world's clock from real frame deltas, and guards the scale that turns them
 * into game time. Scales pass through Checked before they are stored, and a hold makes
 * SetTimeScale leave the scale alone until a release.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace hw {

double SteadyClock::NextRealDelta() {
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier reading to subtract, so it reports one nominal 60 Hz frame.
    if (!started_) {
        started_ = true;
        last_ = now;
        return 1.0 / 60.0;
    }
    const double d = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return d;
}

namespace {
float Checked(float scale) {
    // A NaN or negative scale would run time backwards or poison every timer.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Warning("time scale " + std::to_string(scale) + " refused: a scale is a finite number, 0 (paused) or more; pausing");
        return 0.0f;
    }
    return scale;
}
}  // namespace

void Time::SetTimeScale(float scale) {
    // Checked runs before the hold is tested, so a bad scale is warned about even while held.
    scale = Checked(scale);
    if (!State().scaleHeld) State().scale = scale;
}

void Time::HoldTimeScale(float scale) {
    State().scale = Checked(scale);
    State().scaleHeld = true;
}

void Time::ReleaseTimeScale(float scale) {
    State().scaleHeld = false;
    State().scale = Checked(scale);
}

void Time::Advance(double realDelta) {
    TimeState& t = State();
    if (!(realDelta >= 0.0)) {  // NaN too
        Log::Warning("clock delta " + std::to_string(realDelta) + " s refused: a frame takes 0 s or more; counting 0");
        realDelta = 0.0;
    }
    // A 2 s stall counts as 0.25 s; at scale 0.5 game time then moves 0.125 s.
    realDelta = std::min(realDelta, kMaxRealDelta);
    t.realDelta = static_cast<float>(realDelta);
    t.realTime += realDelta;
    const double gameDelta = realDelta * static_cast<double>(t.scale);
    t.gameDelta = static_cast<float>(gameDelta);
    t.gameTime += gameDelta;
    ++t.frame;
}

void Time::Reset() { State() = TimeState{}; }

}  // namespace hw
