// An offscreen window with its GL context, opened the way the GL tests and benchmarks need
// one: nothing shown on screen, and in sanitizer builds Mesa's never-freed allocations kept
// out of the leak report for as long as the window lives.
#pragma once

#include <memory>
#include <string>

#include "platform/device/window.h"
#include "support/gl_leak_guard.h"

namespace sk::testing {

class OffscreenWindow {
 public:
  /// Opens the window; false where no offscreen GL context can be had (Missing() says why).
  bool Open(int width, int height, GlApi api = GlApi::Auto, bool vsync = true) {
    WindowDesc d;
    d.width = width;
    d.height = height;
    d.offscreen = true;
    d.vsync = vsync;
    d.api = api;
    window_ = Window::Create(d, &why_);
    return window_ != nullptr;
  }
  /// Why a test skips when Open failed.
  std::string Missing() const { return "no offscreen GL context here: " + why_; }

  Window* operator->() const { return window_.get(); }
  Window& operator*() const { return *window_; }
  explicit operator bool() const { return window_ != nullptr; }

 private:
  GlLeakGuard leakGuard_;  // first: outlives the window and everything GL made under it
  std::unique_ptr<Window> window_;
  std::string why_;
};

}  // namespace sk::testing
