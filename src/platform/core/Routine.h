#pragma once
// TimedRoutine: resumable routines on behaviours, as C++20 coroutines.
//
//   TimedRoutine Blink() {
//       while (true) { Toggle(); co_await WaitGameSeconds(0.5f); }
//   }
//   StartRoutine(Blink());
//
// The first step runs inside StartRoutine. A routine resumes in the frame's routine phase, in the
// order routines were started, once its wait is over; no wait ends in the frame it began, so
// even a wait of 0 seconds resumes in the next frame. It ends when it returns, when it throws
// (the error is logged with the behaviour and object), or when its behaviour's object is
// deactivated or destroyed: the coroutine frame is then destroyed and never resumed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace hw {

class Behaviour;

enum class WaitKind : std::uint8_t { None, GameSeconds, RealSeconds, NextFrame };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;  // game or real time at which the wait is over
    std::uint64_t frame = 0;
};

class TimedRoutine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        TimedRoutine get_return_object() {
            return TimedRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedRoutine() = default;
    explicit TimedRoutine(Handle h) : handle_(h) {}
    TimedRoutine(TimedRoutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    TimedRoutine& operator=(TimedRoutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~TimedRoutine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Awaitables. Each stores its wait in the routine's promise; the scheduler resumes the routine
// once it is over.
struct WaitGameSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Names a running routine so that it can be stopped; tests false once it has ended.
struct RoutineId {
    std::uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
};

// The scheduler of routines and delayed calls, owned by the World.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineId Start(Behaviour& owner, TimedRoutine routine);
    // A call of `fn` after `gameSeconds` of game time. It fires even while the owner's object is
    // inactive, and is dropped once the owner is destroyed.
    void CallLater(Behaviour& owner, float gameSeconds, std::function<void()> fn, std::string name);
    void CancelCalls(const Behaviour& owner, std::string_view name = {});
    bool HasPendingCall(const Behaviour& owner, std::string_view name) const;

    // Ends every routine of `owner` (its object was deactivated or destroyed).
    void StopRoutines(const Behaviour& owner);
    void Stop(RoutineId id);
    bool IsRunning(RoutineId id) const;

    // The frame's routine phase: resumes every routine and fires every call whose wait is over,
    // in start order. Routines started during the phase wait for the next one.
    void Resume();
    void Clear();
    std::size_t RoutineCount() const;

private:
    struct Entry {
        std::uint64_t serial = 0;
        HandleId owner;
        Behaviour* ownerPtr = nullptr;  // valid while `owner` is alive
        TimedRoutine::Handle routine;   // null for a delayed call
        std::function<void()> call;
        std::string callName;
        double callAt = 0;
        bool dead = false;
        bool running = false;  // its step is on the stack (possibly below a nested one)
    };
    bool Step(std::size_t index);  // resumes once; returns false when the routine is over
    void Kill(Entry& e);
    void Compact();

    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t running_ = 0;  // serial of the routine being resumed, 0 when none
    bool needsCompact_ = false;
};

}  // namespace hw
