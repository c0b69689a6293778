#include "platform/device/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <sys/stat.h>
#if defined(__linux__)
#include <sched.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/app_state.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/input.h"

namespace sk {

namespace {

constexpr int kDepthBits = 24;
// A frame still unfinished after this long is not waited for any more (a lost device, a
// driver that never signals): the game goes on rather than hang.
constexpr GLuint64 kFrameWaitLimitNs = 1'000'000'000;

void SetContextAttributes(bool es) {
  SDL_GL_ResetAttributes();
  // Ask for 8-bit channels: without it some EGL configs hand out 5-6-5 colour.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  }
}

bool HasDisplay() {
#if defined(__linux__)
  // Without a display SDL would try one backend after another and print noise for each.
  if (std::getenv("SDL_VIDEODRIVER")) return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

// Why the Wayland socket the session names cannot be there, or empty when it may be. Looked at
// before SDL tries Wayland, because libwayland prints its own complaint to stderr when it fails,
// and a start without a display says so in one line.
std::string MissingWaylandSocket() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  std::string path = name && *name ? name : "wayland-0";
  if (path[0] != '/') {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return "Wayland needs XDG_RUNTIME_DIR, which is unset";
    path = std::string(dir) + "/" + path;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return "no Wayland socket at " + path;
  return {};
}

// Mesa's software rasterizer starts one thread per CPU of the machine, not per CPU the process
// may run on: confined to two of fifteen (taskset, a container's cpuset), fifteen threads fight
// over two CPUs and every frame waits on the slowest. Before the first context is made, its
// thread count is set to the CPUs this process may use, unless the user chose one.
void MatchRasterizerThreads() {
#if defined(__linux__)
  if (std::getenv("LP_NUM_THREADS")) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return;
  const int usable = CPU_COUNT(&set);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (usable < 1 || online < 1 || usable >= online) return;
  setenv("LP_NUM_THREADS", std::to_string(usable).c_str(), 0);
  Log::Info("window: " + std::to_string(usable) + " of " + std::to_string(online) +
            " CPUs usable; the software rasterizer gets as many threads");
#endif
}

}  // namespace

Color RgbImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Black();
  size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
  return {pixels[i] / 255.f, pixels[i + 1] / 255.f, pixels[i + 2] / 255.f, 1};
}

bool Window::DisplayUsable(std::string* why) {
  if (!HasDisplay()) {
    if (why) *why = "DISPLAY and WAYLAND_DISPLAY are unset";
    return false;
  }
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  bool waylandOnly = chosen && std::strcmp(chosen, "wayland") == 0;
  if (!chosen) {
    // Only the display servers the session names are tried, so a stale one fails here instead of
    // SDL (and libwayland) trying every backend in turn, with noise, down to offscreen.
    const bool x11 = std::getenv("DISPLAY"), wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    waylandOnly = !x11;
  }
  if (waylandOnly) {
    if (std::string missing = MissingWaylandSocket(); !missing.empty()) {
      if (why) *why = missing;
      return false;
    }
  }
  // Nothing else of SDL runs yet, so what the probe started (D-Bus among it) is fully shut
  // down again after it; a window opened later starts it afresh.
  auto shutDown = [] {
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (why) *why = std::string("SDL video: ") + SDL_GetError();
    shutDown();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool drawsNowhere = driver == "offscreen" || driver == "dummy" || driver == "evdev";
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  shutDown();
  if (drawsNowhere && !(asked && driver == asked)) {
    if (why) *why = "no display server answered; SDL fell back to its '" + driver + "' driver";
    return false;
  }
  return true;
}

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  MatchRasterizerThreads();
  if (desc.offscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a driver the caller chose stays
  } else if (!HasDisplay()) {
    return fail("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("cannot start SDL video: ") + SDL_GetError());

  std::unique_ptr<Window> w(new Window());
  // Gamepads are a bonus: without them the game plays on with the keys and the pointer. Each
  // connected pad arrives as a device-added event, now and whenever one is plugged in.
  w->gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!w->gamepads_) Log::Info(std::string("window: no gamepad support (") + SDL_GetError() + ")");
  w->offscreen_ = desc.offscreen;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.offscreen) {
    flags |= SDL_WINDOW_HIDDEN;
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }

  std::vector<bool> tries;  // true: OpenGL ES
  if (desc.api != GlApi::Es) tries.push_back(false);
  if (desc.api != GlApi::Core) tries.push_back(true);
  std::string why;
  for (bool es : tries) {
    SetContextAttributes(es);
    // The config behind a window can depend on the attributes, so each try gets a new one.
    w->window_ =
        SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, desc.width), std::max(1, desc.height), flags);
    if (!w->window_) {
      why = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->gles_ = es;
      break;
    }
    why = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
          SDL_GetError();
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail(why);
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  int version = epoxy_gl_version();
  if (version < (w->gles_ ? 30 : 33)) {
    // The destructor gives back the context, the window and SDL.
    return fail("the GL context is version " + std::to_string(version / 10) + "." +
                std::to_string(version % 10) + ", older than needed");
  }
  // Offscreen there is nothing to wait for, and tests want frames as fast as they come.
  SDL_GL_SetSwapInterval(desc.vsync && !desc.offscreen ? 1 : 0);
  w->publishSize_ = !desc.forAnotherThread;
  w->UpdateSize();
  w->CheckDepthBits();
  Log::Info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" +
            SDL_GetCurrentVideoDriver() + ", " + std::to_string(w->depthBits()) + "-bit depth)");
  if (desc.forAnotherThread) {
    glFlush();
    SDL_GL_MakeCurrent(w->window_, nullptr);
  }
  return w;
}

Window::~Window() {
  if (inFlight_) glDeleteSync(static_cast<GLsync>(inFlight_));
  if (fbo_) {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
  }
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (gamepads_) {
    Input::ClosePads();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateSize() {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  SDL_GetWindowSize(window_, &pw, &ph);
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  pointerScaleX_ = pw > 0 ? float(width_) / float(pw) : 1.f;
  pointerScaleY_ = ph > 0 ? float(height_) / float(ph) : 1.f;
  if (offscreen_) ResizeTarget();
  if (publishSize_) Camera::SetScreenSize(width_, height_);
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
  publishSize_ = true;
  Camera::SetScreenSize(width_, height_);
}

void Window::ResizeTarget() {
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("window: the offscreen framebuffer is incomplete");
}

int Window::depthBits() const {
  // The driver may hand out fewer bits than asked for (SDL's request is only a minimum when
  // the visual is chosen, and some X visuals have 16 or none), so ask GL what it got.
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  const GLenum attachment = fbo_ ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
  GLint type = GL_NONE, bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(bound));
  return int(bits);
}

void Window::CheckDepthBits() const {
  // Coplanar and distant surfaces fight with a shallow depth buffer; say so once, at start-up,
  // so a picture with the world showing through is explained by the log.
  const int bits = depthBits();
  if (bits < kDepthBits)
    Log::Error("window: the framebuffer has " + std::to_string(bits) + " depth bits, not the " +
               std::to_string(kDepthBits) + " asked for");
}

void Window::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateSize();
}

bool Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        Input::ReleaseAll();  // a finger held as the app leaves never comes up
        AppState::Notify(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        AppState::Notify(true);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
        Input::HandleSdlEvent(e, {pointerScaleX_, pointerScaleY_});
        break;
      default:
        Input::HandleSdlEvent(e, {pointerScaleX_, pointerScaleY_});
        break;
    }
  }
  return !quit_;
}

void Window::HandleWindowEvent(const SDL_Event& e) {
  if (e.window.windowID != SDL_GetWindowID(window_)) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateSize();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      Input::ReleaseAll();
      AppState::Notify(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Input::ReleaseAll();  // keys and buttons let go elsewhere would stay down
      AppState::NotifyFocus(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      AppState::NotifyFocus(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      AppState::Notify(true);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      quit_ = true;
      break;
    default:
      break;
  }
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
  // Keep at most one frame in flight. Without a wait a software driver (and some GPU ones)
  // takes frames as fast as the game makes them and queues each one's commands and buffers,
  // so memory climbs without bound and the game's clock runs ahead of what is shown. Waiting
  // for the frame before this one lets this one's drawing overlap the next frame's update.
  GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (inFlight_) {
    auto previous = static_cast<GLsync>(inFlight_);
    glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitLimitNs);
    glDeleteSync(previous);
  }
  inFlight_ = done;
}

RgbImage Window::ReadPixels() const {
  RgbImage img;
  img.width = width_;
  img.height = height_;
  std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glReadBuffer(fbo_ ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom up; images run top down.
  img.pixels.resize(size_t(width_) * size_t(height_) * 3);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src = &rgba[size_t(height_ - 1 - y) * size_t(width_) * 4];
    uint8_t* dst = &img.pixels[size_t(y) * size_t(width_) * 3];
    for (int x = 0; x < width_; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return img;
}

bool Window::Screenshot(const std::string& path) const {
  return WritePng(path, ReadPixels());
}

bool WritePng(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < size_t(image.width) * size_t(image.height) * 3) {
    Log::Error("screenshot: no image to write to " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(),
                      image.width * 3)) {
    Log::Error("screenshot: cannot write " + path);
    return false;
  }
  Log::Info("screenshot: wrote " + path);
  return true;
}

}  // namespace sk
