// Timed routines as C++20 coroutines: `Routine Foo() { co_await WaitForSeconds(0.7f); }`.
// A routine is owned by the script that started it and dies with it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

namespace sk {

class Behaviour;

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
};
struct NextFrame {};

/// Identifies a started routine; StopRoutine with a finished or stale handle does nothing.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Routine {
 public:
  struct promise_type {
    promise_type() = default;  // g++ 12 would otherwise aggregate-initialise from arguments
    double resumeAt = 0;       // in Time::time seconds
    int64_t resumeFrame = -1;  // resume on this frame number instead, when >= 0
    int64_t minFrame = 0;      // never before this frame: a zero wait still yields a frame
    bool waiting = false;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(NextFrame);
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  std::coroutine_handle<promise_type> Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace sk
