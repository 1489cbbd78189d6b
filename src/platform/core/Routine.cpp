/*
 * Runs coroutines and delayed calls for behaviours from one list of entries kept in start order.
 * Start steps a routine at once up to its first wait, which is recorded in the promise; each
 * Resume then steps the routines whose wait is over and fires the calls that are due. Kill marks
 * entries dead and Compact erases them at the end of Resume, so indices hold while user code adds
 * or stops work. That code may also grow the list, so references into it must be fetched again
 * after each step or call.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace hw {

// The current frame is stored beside the deadline so that WaitOver can refuse to end the wait in
// the frame it began.
void WaitGameSeconds::await_suspend(TimedRoutine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::GameSeconds, Time::time() + static_cast<double>(seconds), Time::frameCount()};
}
void WaitRealSeconds::await_suspend(TimedRoutine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::RealSeconds, Time::realtimeSinceStartup() + static_cast<double>(seconds), Time::frameCount()};
}
void NextFrame::await_suspend(TimedRoutine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::NextFrame, 0, Time::frameCount()};
}

namespace {
// Times are sums of float-sized deltas: a wait of 0.75 s at 1/60 s per frame must end on frame
// 45, not 46, so the comparison forgives rounding far below a frame.
constexpr double kTimeSlack = 1e-7;

// No wait ends in the frame it began: a zero wait resumes in the next frame's routine phase.
bool WaitOver(const WaitState& w) {
    if (w.kind != WaitKind::None && Time::frameCount() <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::GameSeconds: return Time::time() + kTimeSlack >= w.until;
        case WaitKind::RealSeconds: return Time::realtimeSinceStartup() + kTimeSlack >= w.until;
        case WaitKind::NextFrame: return Time::frameCount() > w.frame;
    }
    return true;
}
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Behaviour& owner, TimedRoutine routine) {
    // Takes the coroutine frame over; otherwise the destructor of the routine parameter would
    // destroy it.
    TimedRoutine::Handle h = routine.Release();
    if (!h) return {};
    Entry e;
    e.serial = nextSerial_++;
    e.owner = owner.Handle();
    e.ownerPtr = &owner;
    e.routine = h;
    entries_.push_back(std::move(e));
    ++owner.routines_;
    const std::size_t index = entries_.size() - 1;
    const std::uint64_t serial = entries_[index].serial;
    // The first step runs inside the call.
    if (!Step(index)) return {};
    return RoutineId{serial};
}

bool RoutineScheduler::Step(std::size_t index) {
    TimedRoutine::Handle h = entries_[index].routine;
    const std::uint64_t serial = entries_[index].serial;
    // Steps nest when a routine starts another, so the outer serial is saved and put back. While
    // running_ is nonzero, Compact leaves alone the indices that steps on the stack still use.
    const std::uint64_t outer = running_;
    running_ = serial;
    entries_[index].running = true;
    h.resume();
    running_ = outer;
    // The routine may have started others (entries_ may have grown) or been stopped.
    Entry& e = entries_[index];
    // Must be cleared before the Kill calls below, which would otherwise only mark the entry and
    // leave its frame alive.
    e.running = false;
    if (e.dead) {
        Kill(e);
        return false;
    }
    // A coroutine that threw is also done, so the error has to be tested before done() or it would
    // go unreported.
    if (h.promise().error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        // The step may have destroyed the owner, so the handle is tested before ownerPtr is used.
        if (HandleTable::Lookup(e.owner)) World::LogHookError(*e.ownerPtr, "a routine", what.c_str());
        Kill(e);
        return false;
    }
    if (h.done()) {
        Kill(e);
        return false;
    }
    return true;
}

// Ends an entry without erasing it, so callers can kill while iterating. Destroying a coroutine
// that is not suspended is undefined, so a running one is only marked; Step sees the mark after
// the resume and calls Kill again.
void RoutineScheduler::Kill(Entry& e) {
    if (e.routine && e.running) {
        // Stopped from inside its own step, or from a routine that step started: destroy the
        // frame once the step returns.
        e.dead = true;
        return;
    }
    const bool counted = !e.call && e.routine;
    if (e.routine) {
        e.routine.destroy();
        e.routine = {};
    }
    if (counted)
        if (HandleTable::Lookup(e.owner) && e.ownerPtr->routines_ > 0) --e.ownerPtr->routines_;
    e.call = nullptr;
    e.dead = true;
    // A valid RoutineId is nonzero, so the old id no longer matches this entry.
    e.serial = 0;
    needsCompact_ = true;
}

void RoutineScheduler::CallLater(Behaviour& owner, float gameSeconds, std::function<void()> fn, std::string name) {
    Entry e;
    e.serial = nextSerial_++;
    e.owner = owner.Handle();
    e.ownerPtr = &owner;
    e.call = std::move(fn);
    e.callName = std::move(name);
    // Calls have no frame test, unlike waits: one with 0 seconds can fire in the current frame if
    // Resume is still to come.
    e.callAt = Time::time() + static_cast<double>(gameSeconds);
    entries_.push_back(std::move(e));
}

// An empty name matches all of the owner's calls.
void RoutineScheduler::CancelCalls(const Behaviour& owner, std::string_view name) {
    for (Entry& e : entries_)
        if (e.call && e.owner == owner.Handle() && (name.empty() || e.callName == name)) Kill(e);
}

bool RoutineScheduler::HasPendingCall(const Behaviour& owner, std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.call && !e.dead && e.owner == owner.Handle() && (name.empty() || e.callName == name)) return true;
    return false;
}

// The owner's delayed calls stay queued.
void RoutineScheduler::StopRoutines(const Behaviour& owner) {
    for (Entry& e : entries_)
        if (e.routine && !e.dead && e.owner == owner.Handle()) Kill(e);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!id) return;
    for (Entry& e : entries_)
        if (e.serial == id.serial && e.routine) {
            Kill(e);
            return;
        }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    if (!id) return false;
    for (const Entry& e : entries_)
        if (e.serial == id.serial && e.routine && !e.dead) return true;
    return false;
}

void RoutineScheduler::Resume() {
    // Fixed before the loop; otherwise a call that reschedules itself with no delay would keep the
    // phase from ending.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        if (!HandleTable::Lookup(e.owner)) {  // owner destroyed
            Kill(e);
            continue;
        }
        if (e.routine) {
            if (WaitOver(e.routine.promise().wait)) Step(i);
        } else if (e.call && Time::time() + kTimeSlack >= e.callAt) {
            // Destroy is deferred, but a destroyed behaviour's calls are dropped from the call on.
            if (e.ownerPtr->destroyed_ || e.ownerPtr->gameObject().IsDestroyed()) {
                Kill(e);
                continue;
            }
            // Moved out and killed before it runs, because fn may reallocate entries_ and free the
            // storage it would be running from. HasPendingCall is already false for it by then, so
            // it can reschedule itself under the same name.
            auto fn = std::move(entries_[i].call);
            Kill(entries_[i]);
            fn();  // may schedule more; entries_ may reallocate
        }
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!needsCompact_ || running_ != 0) return;
    // remove_if keeps the survivors in order, which preserves start order.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead && !e.routine; }),
                   entries_.end());
    needsCompact_ = false;
}

// Bypasses Kill, so owners and their routine counts are not touched. It must not be called from
// inside a routine's step, since it destroys the frames at once.
void RoutineScheduler::Clear() {
    for (Entry& e : entries_) {
        if (e.routine) e.routine.destroy();
        e.routine = {};
    }
    entries_.clear();
}

std::size_t RoutineScheduler::RoutineCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (e.routine && !e.dead) ++n;
    return n;
}

}  // namespace hw
