#include "app/window_loop.h"

#include <SDL.h>

#include <algorithm>

#include "app/app.h"
#include "app/loops.h"
#include "app/match_recording.h"
#include "app/screenshot.h"
#include "platform/core/app_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/render_backend_gl.h"

namespace sk {

int RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options) {
  engine.SetRenderer(CreateGameRenderer());

  ScreenshotRequest shot{options.screenshotPath, options.screenshotAt};
  bool lengthGiven = options.seconds >= 0 || options.frames >= 0;
  int exitCode = 0;
  int64_t frames = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = double(SDL_GetPerformanceFrequency());

  while (window.PollEvents() && !QuitRequested()) {
    if (!AppState::foreground()) {
      // In the background the game sleeps, as it would on a phone, until an event wakes it.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = float(double(now - last) / ticksPerSecond);
    last = now;
    float step = std::clamp(dt, 0.f, options.maxFrameStep);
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
    if (options.frames >= 0 && frames >= options.frames) break;
    if (options.seconds >= 0 && engine.time + 1e-9 >= options.seconds) break;
  }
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

  std::string why;
  auto window = Window::Create(w.window, &why);
  if (!window) {
    Log::Info("cannot open a window (" + why + "); running headless");
    return RunHeadless(context);
  }
  return RunWindowLoop(context.engine, *window, w);
}

}  // namespace sk
