/*
 * Builds the game's renderer and uses it to draw scenes offscreen into image files, on request
 * from the driver. The surface and renderer are made at the first capture and reused by later
 * ones.
 */
#include "app/screenshot.h"

#include <cstdio>

#include "app/driver.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/window.h"
#include "platform/gl/render_backend_gl.h"
#include "platform/ui/ui_draw_list.h"

namespace sk {

std::unique_ptr<GlRenderer> CreateGameRenderer() {
  auto r = std::make_unique<GlRenderer>();
  r->SetUiSource(BuildUiDrawList);
  return r;
}

OffscreenCapture::OffscreenCapture(int width, int height) : width_(width), height_(height) {}

OffscreenCapture::~OffscreenCapture() {
  renderer_.reset();  // its GL objects go while the context is still there
  window_.reset();
}

bool OffscreenCapture::Capture(Engine& engine, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    Log::Error("screenshot: " + why);
    if (error) *error = why;
    return false;
  };
  // A failed Create leaves window_ null, so the next capture tries again. The renderer is made
  // only after the window, whose GL context it depends on.
  if (!window_) {
    WindowDesc desc;
    desc.width = width_;
    desc.height = height_;
    desc.offscreen = true;
    std::string why;
    window_ = Window::Create(desc, &why);
    if (!window_) return fail("no offscreen surface: " + why);
    renderer_ = CreateGameRenderer();
  }
  engine.RenderScenes(*renderer_);
  if (!window_->Screenshot(path)) {
    // The window has logged why already.
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Only logs; the caller decides the exit code. %g drops trailing zeros, so 2.0 reads "2 s".
void ReportMissedScreenshot(const ScreenshotRequest& shot) {
  char at[32];
  std::snprintf(at, sizeof at, "%g", shot.at);
  Log::Error("screenshot: the run ended before " + std::string(at) + " s; none taken");
}

void AddScreenshotCommand(Driver& driver, OffscreenCapture& capture) {
  // The handler holds capture by reference and runs long after this function has returned.
  driver.AddCommand("screenshot", [&capture](Driver& d, const Json& c) {
    auto path = c.find("path");
    // The type test comes before get, which throws on a value that isn't a string.
    if (path == c.end() || !path->is_string() || path->get<std::string>().empty())
      return Driver::Error("'path' must be a file name");
    std::string why;
    if (!capture.Capture(d.engine(), path->get<std::string>(), &why)) return Driver::Error(why);
    return Driver::Ok();
  });
}

}  // namespace sk
