#pragma once
// The popup slow motion that stations and tasks share: the game drops to about 0.3 speed at
// once, stays there for one real second, and snaps back to exactly normal speed.
//
// Each owner keeps its own level (`slowmotime`, 0 at construction) and starts the routine on
// itself from its ShowPopup:
//
//   TimedRoutine SlowMoCoroutine() { return hw::SlowMoCoroutine(slowmotime); }
//   ...
//   StartRoutine(SlowMoCoroutine());
//
// The level steps by the float nearest to 0.1 in single precision and every step is written to
// the time scale: down 0.9, 0.79999995, 0.6999999, 0.5999999, 0.4999999, 0.39999992, 0.29999992
// within the frame of the call, back up the same way to exactly 1.0 one real second later. The
// raise ignores whatever the time scale became meanwhile (a pause, a task's start), so a run
// always ends at 1.0. Runs of one owner are not merged: a second run lowers again, the first
// run's raise lifts both. The level lives in the owner, which outlives its routines (they end
// when its object is deactivated or destroyed).
#include "platform/core/Routine.h"

namespace hw {

TimedRoutine SlowMoCoroutine(float& slowmotime);

// The two loops on their own, without the wait and without touching the time scale: `step`
// receives each new level. For tests of the exact sequence.
void SlowMoLower(float& slowmotime, void (*step)(float, void*), void* context);
void SlowMoRaise(float& slowmotime, void (*step)(float, void*), void* context);

}  // namespace hw
