#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <streambuf>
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
  int64_t frames = 0;
  for (int64_t i = 0; i < limit && !QuitRequested(); ++i) {
    float step = kHeadlessFrameStep;
    if (context.replay) {
      if (context.replay->Done()) break;
      step = context.replay->BeforeFrame();
    }
    engine.Frame(step);
    ++frames;
    if (shot.pending(engine.time)) {
      shot.taken = true;
      if (!capture.Capture(engine, shot.path)) exitCode = 1;
      if (!lengthGiven) break;
    }
    if (context.paceToRealTime)
      std::this_thread::sleep_until(
          start + std::chrono::duration<double>((i + 1) * double(kHeadlessFrameStep)));
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char line[128];
  std::snprintf(line, sizeof line,
                "headless: %lld frames, %.3f s of game time in %.3f s of real time",
                static_cast<long long>(frames), double(frames) * double(kHeadlessFrameStep), wall);
  Log::Info(line);
  if (!shot.path.empty() && !shot.taken) {
    ReportMissedScreenshot(shot);
    exitCode = 1;
  }
  return exitCode;
}

namespace {

// Standard input for the driver, read so that a quit request is noticed within a tenth of a
// second even while no line arrives: poll with a timeout, then read what is there.
class QuitAwareInput : public std::streambuf {
 public:
  explicit QuitAwareInput(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    while (!QuitRequested()) {
      pollfd p{fd_, POLLIN, 0};
      int ready = poll(&p, 1, 100);
      if (ready < 0 && errno != EINTR) return traits_type::eof();
      if (ready <= 0) continue;
      ssize_t n = read(fd_, buf_, sizeof buf_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return traits_type::eof();
      setg(buf_, buf_, buf_ + n);
      return traits_type::to_int_type(buf_[0]);
    }
    return traits_type::eof();
  }

 private:
  int fd_;
  char buf_[4096];
};

// A session ended by SIGINT or SIGTERM says so and exits as shells expect (128 + signal).
int DrivenExitCode() {
  if (!QuitRequested()) return 0;
  const int signal = QuitSignal();
  Log::Info("driver session ended by " + std::string(signal == SIGTERM ? "SIGTERM" : "SIGINT"));
  return signal ? 128 + signal : 0;
}

}  // namespace

int RunDriven(AppContext& context) {
  Driver driver(context.engine, context.out, kHeadlessFrameStep);
  AddAutoplayCommand(driver);
  OffscreenCapture capture(context.settings.windowWidth, context.settings.windowHeight);
  AddScreenshotCommand(driver, capture);
  // The command line's length and screenshot hold in a driven run too, on the frames the
  // script's commands step. A quit (the game's, SIGINT or SIGTERM) is checked between lines,
  // between frames and while a line is read, so it ends even a long wait within a frame.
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
    if (&context.in == &std::cin) {
      QuitAwareInput buffer(STDIN_FILENO);
      std::istream in(&buffer);
      driver.Run(in);
    } else {
      driver.Run(context.in);
    }
  } else {
    std::ifstream file(o.drive);
    if (!file) {
      Log::Error("driver script '" + o.drive + "' cannot be read");
      return 1;
    }
    driver.Run(file);
  }
  if (const int signalled = DrivenExitCode()) return signalled;
  if (!shot.path.empty() && !shot.taken) {
    ReportMissedScreenshot(shot);
    return 1;
  }
  return shotFailed ? 1 : 0;
}

}  // namespace sk
