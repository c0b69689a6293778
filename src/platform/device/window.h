// The game's window and its GL context, on SDL2. Also the offscreen surface that headless
// screenshots draw into (SDL's offscreen driver: EGL on Mesa, no display needed).
//
// The window turns SDL's events into the engine's terms: mouse, touch and keys go to Input
// (which makes mouse and fingers one pointer), lifecycle events reach AppState, a resize sets
// Camera::SetScreenSize. F11 toggles fullscreen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

union SDL_Event;
struct SDL_Window;

namespace sk {

enum class GlApi {
  Auto,  // OpenGL 3.3 core, else OpenGL ES 3.0
  Core,  // OpenGL 3.3 core only
  Es,    // OpenGL ES 3.0 only
};

struct WindowDesc {
  std::string title = "Spot Kick";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // fullscreen desktop
  /// Draw offscreen, with no visible window (sets SDL_VIDEODRIVER=offscreen if unset).
  bool offscreen = false;
  bool vsync = true;
  GlApi api = GlApi::Auto;
  /// Opened on a worker thread for the thread that will draw: Create leaves the context
  /// current nowhere and the screen size untouched until that thread calls MakeCurrent.
  bool forAnotherThread = false;
};

/// An image read back from the framebuffer, rows top to bottom, 3 bytes per pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  /// The pixel at (x, y), origin top left; black outside.
  Color At(int x, int y) const;
};

class Window {
 public:
  /// Opens the window and makes its context current; null (with the reason in `error`) when
  /// there is no display or no usable GL context.
  static std::unique_ptr<Window> Create(const WindowDesc& desc, std::string* error = nullptr);
  /// Whether a visible window can be had: SDL's video starts and is not one of its drivers that
  /// draw nowhere (offscreen, dummy), unless SDL_VIDEODRIVER asked for exactly that. A stale
  /// DISPLAY otherwise ends in SDL's offscreen driver and an invisible window.
  static bool DisplayUsable(std::string* why);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles every pending event; false once the user asked to quit. Needs a live Engine
  /// (input goes to its Input).
  bool PollEvents();
  /// Shows the frame just drawn, then waits until the frame before it is finished, so at
  /// most one frame is ever queued behind the one being made.
  void Swap();
  void ToggleFullscreen();
  /// Makes the window's context current on the calling thread and its size the screen size
  /// (needed only for a window made with forAnotherThread).
  void MakeCurrent();

  /// Reads the frame just drawn (call after drawing, before Swap).
  RgbImage ReadPixels() const;
  /// Writes the back buffer as a PNG; false (logged) when the file cannot be written.
  [[nodiscard]] bool Screenshot(const std::string& path) const;

  /// Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  bool gles() const { return gles_; }
  bool offscreen() const { return offscreen_; }
  bool quitRequested() const { return quit_; }
  /// Depth bits of the framebuffer the frames are drawn to, as GL reports them (0: none).
  int depthBits() const;
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window() = default;
  void HandleWindowEvent(const SDL_Event& e);
  bool gamepads_ = false;  // the game-controller subsystem started with this window
  void UpdateSize();
  void ResizeTarget();
  void CheckDepthBits() const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0, height_ = 0;
  float pointerScaleX_ = 1, pointerScaleY_ = 1;  // window points to drawable pixels
  bool gles_ = false;
  bool offscreen_ = false;
  // Offscreen the frame goes to our own framebuffer, sized to the window: the driver's
  // pbuffer keeps the size it was made with.
  unsigned fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  void* inFlight_ = nullptr;  // the fence of the last frame shown (a GLsync)
  bool quit_ = false;
  bool publishSize_ = true;  // window size changes go to Camera's screen size
};

/// Writes an image as a PNG; false when the file cannot be written.
[[nodiscard]] bool WritePng(const std::string& path, const RgbImage& image);

}  // namespace sk
