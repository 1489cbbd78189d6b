#include "gameplay/SlowMotion.h"

#include "platform/core/Time.h"

namespace hw {

namespace {
constexpr float kStep = 0.1f;
void SetScale(float level, void*) { Time::SetTimeScale(level); }
}  // namespace

void SlowMoLower(float& slowmotime, void (*step)(float, void*), void* context) {
    slowmotime = 1.0f;
    // Added in single precision, compared in double: the seventh step, 0.29999992f, is the
    // first at or below 0.3.
    do {
        slowmotime += -kStep;
        step(slowmotime, context);
    } while (static_cast<double>(slowmotime) > 0.3);
}

void SlowMoRaise(float& slowmotime, void (*step)(float, void*), void* context) {
    // From 0.29999992f the seventh step lands on exactly 1.0f. A level that would never land
    // there (none of our owners can produce one) stops once past 1 instead of running away.
    while (slowmotime != 1.0f && slowmotime < 1.0f) {
        slowmotime += kStep;
        step(slowmotime, context);
    }
}

TimedRoutine SlowMoCoroutine(float& slowmotime) {
    SlowMoLower(slowmotime, SetScale, nullptr);
    co_await WaitRealSeconds{1.0f};
    SlowMoRaise(slowmotime, SetScale, nullptr);
}

}  // namespace hw
