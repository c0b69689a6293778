// Draws the loaded scenes at step 9 of the frame. The GL backend draws into the current GL
// context (a window or the offscreen EGL surface); headless runs without a screenshot have no
// backend at all, so nothing here may be needed for the game to run.
#pragma once

namespace sk {

class Scene;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Draws the 3D objects of both scenes through Camera::Main(), then the UI on top, at the
  /// size given by Camera::ScreenSize().
  virtual void Render(Scene& active, Scene& persistent) = 0;
};

}  // namespace sk
