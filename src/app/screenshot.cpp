#include "app/screenshot.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_backend_gl.h"
#include "platform/window.h"

namespace sk {

std::unique_ptr<GlRenderer> CreateGameRenderer() {
  return std::make_unique<GlRenderer>();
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
  renderer_->Render(engine.scenes().ActiveScene(), engine.scenes().PersistentScene());
  if (!window_->Screenshot(path)) return fail("cannot write " + path);
  return true;
}

}  // namespace sk
