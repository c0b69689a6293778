#include "app/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <thread>

#include "app/app.h"
#include "app/loops.h"
#include "app/match_recording.h"
#include "app/screenshot.h"
#include "platform/core/app_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/render_backend_gl.h"

namespace sk {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are set up, before main: the start the first frame is
// measured from.
const Clock::time_point kProcessStart = Clock::now();

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string FormatSeconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

// Lowers the 3D resolution while frames run over their budget and raises it again once they
// fit with room to spare; a scene's cost goes with its pixels, about the scale squared.
class ResolutionGovernor {
 public:
  explicit ResolutionGovernor(double budgetSeconds) : budget_(budgetSeconds) {}
  float scale() const { return scale_; }
  /// One frame's work (its start to its swap done); true when the scale changed.
  bool Add(double seconds) {
    average_ = frames_ == 0 ? seconds : average_ + (seconds - average_) * 0.1;
    if (++frames_ % kCheckEvery != 0) return false;
    float next = scale_;
    if (average_ > budget_)
      next = std::max(kMinResolutionScale, scale_ - kStep);
    else if (average_ < budget_ * kRaiseBelow)
      next = std::min(1.f, scale_ + kStep);
    if (next == scale_) return false;
    scale_ = next;
    return true;
  }

 private:
  static constexpr int kCheckEvery = 30;
  static constexpr float kStep = 0.1f;
  // One step up costs up to a quarter more; raising only well under budget keeps it steady.
  static constexpr double kRaiseBelow = 0.6;
  double budget_;
  double average_ = 0;
  int64_t frames_ = 0;
  float scale_ = 1.f;
};

}  // namespace

int RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options) {
  auto renderer = CreateGameRenderer();
  GlRenderer& gl = *renderer;
  engine.SetRenderer(std::move(renderer));
  const bool autoScale = options.renderScale <= 0;
  gl.SetResolutionScale(autoScale ? 1.f : options.renderScale);
  ResolutionGovernor governor(options.maxFps > 0 ? 1.0 / options.maxFps : 1.0 / 60.0);

  ScreenshotRequest shot{options.screenshotPath, options.screenshotAt};
  bool lengthGiven = options.seconds >= 0 || options.frames >= 0;
  int exitCode = 0;
  int64_t frames = 0;
  // The frame pace: a frame starts no sooner than this after the one before. With vsync the
  // swap already waits for the display, so the timer stops a little short and lets the
  // display lead; without it (no vsync, a virtual display) the timer alone keeps the pace.
  const bool vsync = SDL_GL_GetSwapInterval() != 0;
  Clock::duration budget = Clock::duration::zero();
  if (options.maxFps > 0) {
    double seconds = 1.0 / options.maxFps - (vsync ? kVsyncLeadSeconds : 0.0);
    budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  const double startGameTime = engine.time;
  int64_t overCap = 0;  // frames longer than the step cap, and the real time they lost
  double lostSeconds = 0;
  Clock::time_point loopStart = Clock::now();
  Clock::time_point last = loopStart;

  while (window.PollEvents() && !QuitRequested()) {
    if (!AppState::foreground()) {
      // In the background the game sleeps, as it would on a phone, until an event wakes it.
      SDL_WaitEventTimeout(nullptr, 100);
      last = Clock::now();
      continue;
    }
    Clock::time_point frameStart = Clock::now();
    float dt = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;
    // A frame that fits the step cap moves the clock by exactly the real time it took.
    float step = std::clamp(dt, 0.f, options.maxFrameStep);
    if (step < dt) {
      ++overCap;
      lostSeconds += double(dt - step);
    }
    if (options.replayStep) {
      if (options.replayDone && options.replayDone()) break;
      step = options.replayStep();
    }
    if (options.noteStep) options.noteStep(step);
    engine.Frame(step);
    ++frames;

    if (shot.pending(engine.time)) {
      shot.taken = true;
      if (!window.Screenshot(shot.path)) exitCode = 1;
      if (!lengthGiven) break;
    }
    window.Swap();
    if (autoScale && governor.Add(SecondsSince(frameStart)))
      gl.SetResolutionScale(governor.scale());
    if (frames == 1)
      Log::Info("window: first frame shown " + FormatSeconds(SecondsSince(kProcessStart)) +
                " after the start");
    if (options.frames >= 0 && frames >= options.frames) break;
    if (options.seconds >= 0 && engine.time + 1e-9 >= options.seconds) break;
    if (budget > Clock::duration::zero()) std::this_thread::sleep_until(frameStart + budget);
  }
  double wall = SecondsSince(loopStart);
  Log::Info("window: " + std::to_string(frames) + " frames, " +
            FormatSeconds(engine.time - startGameTime) + " of game time in " + FormatSeconds(wall) +
            " of real time (" + std::to_string(overCap) + " frames over the step cap lost " +
            FormatSeconds(lostSeconds) + "), the 3D last at " +
            std::to_string(int(std::lround(gl.resolutionScale() * 100))) + " %");
  if (!shot.path.empty() && !shot.taken) {
    ReportMissedScreenshot(shot);
    exitCode = 1;
  }
  engine.SetRenderer(nullptr);  // before the window takes its GL context away
  return exitCode;
}

int RunWindowed(AppContext& context) {
  const AppOptions& o = context.options;
  WindowLoopOptions w;
  w.window.width = context.settings.windowWidth;
  w.window.height = context.settings.windowHeight;
  w.window.fullscreen = context.settings.fullscreen;
  w.maxFps = context.settings.maxFps;
  w.renderScale = context.settings.renderScale;
  if (o.seconds) w.seconds = *o.seconds;
  if (o.frames) w.frames = *o.frames;
  w.screenshotPath = o.screenshotPath;
  w.screenshotAt = o.screenshotAt.value_or(0);
  if (RecordingPlayer* player = context.replay) {
    w.replayStep = [player] { return player->BeforeFrame(); };
    w.replayDone = [player] { return player->Done(); };
  }
  if (MatchRecorder* recorder = context.recorder) {
    Engine* engine = &context.engine;
    w.noteStep = [recorder, engine](float dt) { recorder->NoteFrameStep(engine->frameCount, dt); };
  }

  // The window and its GL context open on a worker while the start scene is built here: the
  // two take about as long as each other, and the player sees the first frame sooner. X11
  // and Wayland give a window to any thread; elsewhere windows belong to the main thread.
#if defined(__linux__)
  constexpr bool kOpenOnWorker = true;
#else
  constexpr bool kOpenOnWorker = false;
#endif
  std::string why;
  std::unique_ptr<Window> window;
  if (kOpenOnWorker) {
    w.window.forAnotherThread = true;
    std::future<std::unique_ptr<Window>> opening =
        std::async(std::launch::async, [&w, &why] { return Window::Create(w.window, &why); });
    context.engine.LoadSceneNow(context.startScene);
    window = opening.get();
  } else {
    window = Window::Create(w.window, &why);
    context.engine.LoadSceneNow(context.startScene);
  }
  if (!window) {
    Log::Info("cannot open a window (" + why + "); running headless");
    return RunHeadless(context);
  }
  window->MakeCurrent();
  return RunWindowLoop(context.engine, *window, w);
}

}  // namespace sk
