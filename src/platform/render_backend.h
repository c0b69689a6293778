// Draws the active scene. The GL backend draws to a window or offscreen; headless runs have
// none. (Stub: filled in by the rendering work.)
#pragma once

namespace sk {

class Scene;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(Scene& active, Scene& persistent) = 0;
};

}  // namespace sk
