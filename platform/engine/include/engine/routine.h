#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;

/// Wait this many seconds of game time. A wait of 0 resumes on the next frame.
struct WaitSeconds {
    double seconds;
};

/// Wait for the next frame.
struct NextFrame {};

/// Wait until the condition holds; checked once per frame, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
};

/// A timed sequence written as a C++20 coroutine:
///
///     Routine Blink(SceneObject& light) {
///         light.SetActive(false);
///         co_await WaitSeconds{0.5};
///         light.SetActive(true);
///     }
///
/// A Routine does nothing until it is started on a component (Component::StartRoutine), which
/// runs it at once up to its first wait; the scheduler then resumes it once per frame whenever
/// its wait is over. A routine can await another routine, which then runs in its place until it
/// ends. Stopping a routine destroys its frame, so its locals are released however it ends.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    /// What the innermost frame of a routine waits for before it may resume.
    struct Wait {
        enum class Kind { None, NextFrame, Seconds, Until };
        Kind kind = Kind::None;
        double resumeAt = 0;             // game time, for Seconds
        std::int64_t armedInFrame = 0;   // never resumes in the frame in which it began to wait
        std::function<bool()> condition; // for Until
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

struct Routine::promise_type {
    RoutineScheduler* scheduler = nullptr;
    Routine::Wait wait;
    Handle child;                          // the routine this one awaits, if any
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if any
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept {
            auto next = self.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct WaitAwaiter {
        Routine::Wait wait;
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle self) noexcept;
        void await_resume() noexcept {}
    };
    WaitAwaiter await_transform(WaitSeconds w) {
        return {Wait{Wait::Kind::Seconds, w.seconds, 0, {}}};
    }
    WaitAwaiter await_transform(NextFrame) { return {Wait{Wait::Kind::NextFrame, 0, 0, {}}}; }
    WaitAwaiter await_transform(WaitUntil w) {
        return {Wait{Wait::Kind::Until, 0, 0, std::move(w.condition)}};
    }

    struct ChildAwaiter {
        Routine child;
        Handle parent;
        bool await_ready() noexcept { return !child.handle_ || child.handle_.done(); }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume();
    };
    ChildAwaiter await_transform(Routine&& child) { return {std::move(child), {}}; }
};

}  // namespace engine
