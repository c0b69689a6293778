// The windowed game loop: platform events, one engine frame at the real frame time, the
// frame on screen. `--screenshot FILE --at SECONDS` is taken from the back buffer of the frame
// whose clock first reaches SECONDS.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace sk {

class Engine;

struct WindowLoopOptions {
  WindowDesc window;
  double seconds = -1;  // stop once the game clock reaches this; < 0: until the window closes
  int64_t frames = -1;  // stop after this many frames; < 0: no limit
  std::string screenshotPath;
  double screenshotAt = 0;
  /// A stall longer than this (a dragged window, a breakpoint) is not caught up.
  float maxFrameStep = 0.1f;
};

/// Opens the window, runs the engine until the window closes or the run is over, and
/// returns the exit code: 0, or 1 when no window opens or the screenshot fails. A requested
/// screenshot ends the run once written unless `seconds` or `frames` asks for more.
int RunWindowLoop(Engine& engine, const WindowLoopOptions& options);

}  // namespace sk
