#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace hw {

double SteadyClock::NextRealDelta() {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 1.0 / 60.0;
    }
    const double d = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return d;
}

Time& Time::Instance() {
    static Time t;
    return t;
}

void Time::SetTimeScale(float scale) {
    // A NaN or negative scale would run time backwards or poison every timer.
    Instance().scale_ = std::isfinite(scale) ? std::max(0.0f, scale) : 0.0f;
}

void Time::Advance(double realDelta) {
    Time& t = Instance();
    realDelta = std::clamp(realDelta, 0.0, kMaxRealDelta);
    t.realDelta_ = static_cast<float>(realDelta);
    t.realTime_ += realDelta;
    const double gameDelta = realDelta * static_cast<double>(t.scale_);
    t.gameDelta_ = static_cast<float>(gameDelta);
    t.gameTime_ += gameDelta;
    ++t.frame_;
}

void Time::Reset() { Instance() = Time{}; }

}  // namespace hw
