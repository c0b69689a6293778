#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <thread>

#include "app/app.h"
#include "app/autoplay.h"
#include "app/driver.h"
#include "app/loops.h"
#include "app/match_recording.h"
#include "app/screenshot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sk {

namespace {
// --frames and --seconds as one count of fixed frames: whichever ends first.
int64_t FrameLimit(const AppOptions& o) {
  int64_t limit = std::numeric_limits<int64_t>::max();
  if (o.frames) limit = *o.frames;
  if (o.seconds) {
    int64_t bySeconds = int64_t(std::llround(*o.seconds / double(kHeadlessFrameStep)));
    limit = std::min(limit, bySeconds);
  }
  return limit;
}

}  // namespace

int RunHeadless(AppContext& context) {
  const AppOptions& o = context.options;
  const int64_t limit = FrameLimit(o);
  Engine& engine = context.engine;
  // Headless runs draw nothing, except the one frame a screenshot asks for.
  ScreenshotRequest shot{o.screenshotPath, o.screenshotAt.value_or(0)};
  bool lengthGiven = o.frames || o.seconds;
  OffscreenCapture capture(context.settings.windowWidth, context.settings.windowHeight);
  int exitCode = 0;
  auto start = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < limit && !QuitRequested(); ++i) {
    float step = kHeadlessFrameStep;
    if (context.replay) {
      if (context.replay->Done()) break;
      step = context.replay->BeforeFrame();
    }
    engine.Frame(step);
    if (shot.pending(engine.time)) {
      shot.taken = true;
      if (!capture.Capture(engine, shot.path)) exitCode = 1;
      if (!lengthGiven) break;
    }
    if (context.paceToRealTime)
      std::this_thread::sleep_until(
          start + std::chrono::duration<double>((i + 1) * double(kHeadlessFrameStep)));
  }
  if (!shot.path.empty() && !shot.taken) {
    ReportMissedScreenshot(shot);
    exitCode = 1;
  }
  return exitCode;
}

int RunDriven(AppContext& context) {
  Driver driver(context.engine, context.out, kHeadlessFrameStep);
  AddAutoplayCommand(driver);
  OffscreenCapture capture(context.settings.windowWidth, context.settings.windowHeight);
  AddScreenshotCommand(driver, capture);
  // The command line's length and screenshot hold in a driven run too, on the frames the
  // script's commands step.
  const AppOptions& o = context.options;
  driver.SetFrameLimit(FrameLimit(o));
  driver.SetStopWhen(QuitRequested);
  ScreenshotRequest shot{o.screenshotPath, o.screenshotAt.value_or(0)};
  bool shotFailed = false;
  driver.SetAfterFrame([&] {
    if (!shot.pending(context.engine.time)) return;
    shot.taken = true;
    if (!capture.Capture(context.engine, shot.path)) shotFailed = true;
  });
  AddRecordCommand(driver);
  if (o.drive == "-") {
    driver.Run(context.in);
  } else {
    std::ifstream file(o.drive);
    if (!file) {
      Log::Error("driver script '" + o.drive + "' cannot be read");
      return 1;
    }
    driver.Run(file);
  }
  if (!shot.path.empty() && !shot.taken) {
    ReportMissedScreenshot(shot);
    return 1;
  }
  return shotFailed ? 1 : 0;
}

}  // namespace sk
