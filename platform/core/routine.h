// Routines: C++20 coroutines owned by a script's object, resumed by the engine between frames.
#pragma once
#include <exception>
#include <utility>
#include "platform/core/coroutine.h"

namespace wh {

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, GameTime, RealTime } kind = Kind::NextFrame;
    double seconds = 0.0;  // requested wait
    double until = 0.0;    // absolute clock value (game or real) at which it may resume
};

/// The return type of a routine: `Routine fly() { co_await wait(1.0f); ... }`. Start it with
/// Behaviour::startRoutine; it runs at once up to its first wait.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    /// Hands the coroutine over (to the engine's scheduler).
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
double gameClockNow();
double realClockNow();
struct WaitAwaiter {
    RoutineWait w;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        RoutineWait x = w;
        if (x.kind == RoutineWait::Kind::GameTime) x.until = gameClockNow() + x.seconds;
        if (x.kind == RoutineWait::Kind::RealTime) x.until = realClockNow() + x.seconds;
        h.promise().wait = x;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (stands still while the time scale is 0). Resumes no earlier than the
/// next frame.
inline detail::WaitAwaiter wait(float seconds) {
    return {{RoutineWait::Kind::GameTime, static_cast<double>(seconds), 0.0}};
}
/// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealtime(float seconds) {
    return {{RoutineWait::Kind::RealTime, static_cast<double>(seconds), 0.0}};
}
/// Resumes in the next frame's routine phase.
inline detail::WaitAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0.0, 0.0}}; }

}  // namespace wh
