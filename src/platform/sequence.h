// TimedSequence: a resumable routine on C++20 coroutines that the engine advances once per
// frame. It can wait seconds of game time, one frame, or until the end of the frame.
//
// Write sequences as member or free functions taking their parameters by value: a coroutine
// lambda's captures die with the lambda object, long before the sequence ends.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace tidy {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class TimedSequence {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeTime = 0;       // for Seconds: game time at which to resume
        uint64_t stamp = 0;        // engine phase stamp at suspension
        std::exception_ptr error;  // an exception that escaped the sequence

        TimedSequence get_return_object() {
            return TimedSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Sequences start suspended; the owner runs the first step at once when it starts one.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedSequence() = default;
    explicit TimedSequence(Handle h) : h_(h) {}
    TimedSequence(TimedSequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    TimedSequence& operator=(TimedSequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    TimedSequence(const TimedSequence&) = delete;
    TimedSequence& operator=(const TimedSequence&) = delete;
    ~TimedSequence() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

  private:
    Handle h_;
};

// The awaitables record what the sequence waits for; the engine resumes it when that comes.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds Wait(float seconds) {
    return {seconds};
}
inline WaitNextFrame NextFrame() {
    return {};
}
inline WaitEndOfFrame EndOfFrame() {
    return {};
}

}  // namespace tidy
