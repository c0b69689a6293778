// Screenshots of the running game: `--screenshot FILE --at SECONDS` and the driver's
// screenshot command. A windowed run reads its own back buffer; a headless run has no
// renderer, so it draws the frame once into an offscreen surface made on first use.
#pragma once

#include <memory>
#include <string>

namespace sk {

class Driver;
class Engine;
class GlRenderer;
class Window;

/// The renderer the game draws with: the GL backend with the UI pass wired in.
std::unique_ptr<GlRenderer> CreateGameRenderer();

/// Draws the loaded scenes offscreen and writes PNGs, for runs without a window.
class OffscreenCapture {
 public:
  OffscreenCapture(int width = 1280, int height = 720);
  ~OffscreenCapture();
  OffscreenCapture(const OffscreenCapture&) = delete;
  OffscreenCapture& operator=(const OffscreenCapture&) = delete;

  /// Renders the engine's scenes as they are now and writes `path`; false (with the reason
  /// in `error`, also logged) when no offscreen context opens or the file cannot be written.
  [[nodiscard]] bool Capture(Engine& engine, const std::string& path, std::string* error = nullptr);

 private:
  int width_, height_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
};

/// The driver's {"cmd":"screenshot","path":FILE}: the scenes as they are now, drawn with
/// `capture` (which must outlive the driver's run).
void AddScreenshotCommand(Driver& driver, OffscreenCapture& capture);

/// When a screenshot asked for at a game time is due: the first frame whose clock has
/// reached it.
struct ScreenshotRequest {
  std::string path;
  double at = 0;
  bool taken = false;
  bool pending(double time) const { return !path.empty() && !taken && time + 1e-9 >= at; }
};

/// The one error line of a run that ended before its screenshot was due.
void ReportMissedScreenshot(const ScreenshotRequest& shot);

}  // namespace sk
