/*
 * Turns each co_await into wake-up conditions stored in the promise, and manages ownership of the
 * coroutine frame.
 */
#include "platform/core/routine.h"

#include "platform/core/engine.h"

namespace sk {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  waiting = true;
  // Clears the frame number left by an earlier NextFrame wait, so the time applies.
  resumeFrame = -1;
  resumeAt = Time::timeAsDouble() + double(w.seconds);
  minFrame = Time::frameCount() + 1;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  waiting = true;
  resumeFrame = Time::frameCount() + 1;
  return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // Destroying a suspended frame also destroys its locals.
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

}  // namespace sk
