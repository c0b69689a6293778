// A perspective camera. Of the enabled cameras on active objects, the one with the highest
// depth renders.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sk {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  /// Layers this camera draws, one bit per layer (all by default). A camera that shows a
  /// stage of its own leaves the rest of the world out, whatever its depth buffer resolves.
  int cullingMask = ~0;
  Color backgroundColor{0.45f, 0.68f, 0.95f, 1};

  /// Projection aspect (width / height) of the target being drawn.
  static void SetScreenSize(int width, int height);
  static Vec2 ScreenSize();

  /// The ray from the camera through a point in screen pixels (origin top left).
  Ray ScreenPointToRay(Vec2 screenPoint) const;
  /// World point to screen pixels (origin top left) with z = distance along the view axis.
  Vec3 WorldToScreenPoint(Vec3 world) const;

  /// View matrix in GL's right-handed eye space (looking down -z).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;

  /// The camera that renders now, or null.
  static Camera* Main();
};

}  // namespace sk
