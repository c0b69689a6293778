// The windowed game loop: platform events, one engine frame at the real frame time, the
// frame on screen, then a wait so frames come at most `maxFps` a second. `--screenshot FILE --at
// SECONDS` is taken from the frame whose clock first reaches SECONDS, before it is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/device/window.h"

namespace sk {

class Engine;
struct AppContext;

struct WindowLoopOptions {
  WindowDesc window;
  double seconds = -1;  // stop once the game clock reaches this; < 0: until the window closes
  int64_t frames = -1;  // stop after this many frames; < 0: no limit
  std::string screenshotPath;
  double screenshotAt = 0;
  /// A stall longer than this (a dragged window, a breakpoint) is not caught up.
  float maxFrameStep = 0.1f;
  /// A replay's: the step of the next frame (its recorded input fed), and whether it is over.
  std::function<float()> replayStep;
  std::function<bool()> replayDone;
  /// A recording's: each frame's step before it runs.
  std::function<void(float)> noteStep;
  /// The most frames a second; 0: as many as the display (or the machine) allows.
  int maxFps = 60;
  /// The 3D scene's resolution against the window's; 0: chosen frame by frame, lower while
  /// frames run over their budget.
  float renderScale = 0;
};

/// With vsync the frame timer stops this much short of the frame's share of a second, so the
/// display's refresh sets the pace and a display a little faster than maxFps loses no frames.
inline constexpr double kVsyncLeadSeconds = 0.002;

/// Runs the engine in `window` until it closes, a quit is requested or the run is over, and
/// returns the exit code: 0, or 1 when the screenshot fails. A requested screenshot ends the
/// run once written unless `seconds` or `frames` asks for more. `options.window` is not used.
int RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options);

/// The app's windowed run: the window from the settings and the command line. Without a
/// display it says so in one line and runs headless instead.
int RunWindowed(AppContext& context);

}  // namespace sk
