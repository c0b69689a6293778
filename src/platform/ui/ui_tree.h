// The UI's walk over the hierarchy, shared by the draw list, the event system's raycast and
// the layout queries: every active UI object with its rectangle, its transform to the canvas
// and to the screen, and the clip rectangle of the masks above it, in draw order.
#pragma once

#include <array>
#include <functional>

#include "platform/core/math.h"

namespace sk {

class Canvas;
class GameObject;
class Scene;
class Text;

using Mat3 = glm::mat3;

inline constexpr Vec2 kReferenceResolution{1920, 1080};

struct UiNode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;  // the root canvas; null for an object under no canvas
  float canvasScale = 1;     // canvas pixels to screen pixels
  Rect rect;                 // layout rectangle in the node's own space
  Mat3 toCanvas{1};          // own space to canvas pixels (y up)
  Mat3 toScreen{1};          // own space to screen pixels (y down)
  bool clipped = false;
  Rect clip;  // screen pixels; only when clipped

  Vec2 ToCanvas(Vec2 p) const { return Vec2(toCanvas * Vec3(p, 1)); }
  Vec2 ToScreen(Vec2 p) const { return Vec2(toScreen * Vec3(p, 1)); }
  /// Own-space corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> LocalCorners() const;
  /// Is a screen point inside the rectangle and the clip?
  bool ContainsScreenPoint(Vec2 screen) const;
};

/// Visits every active object under every enabled root canvas of both scenes, back to front.
void WalkUi(Scene& active, Scene& persistent, Vec2 screenSize,
            const std::function<void(const UiNode&)>& visit);

/// The node of one object for the current window (Camera::ScreenSize()). An object under no
/// canvas is laid out as if under a 1920 x 1080 one.
UiNode ComputeUiNode(const GameObject& object);

/// The axis-aligned bounding box of points.
Rect BoundsOf(const std::array<Vec2, 4>& points);
/// The overlap of two rectangles (empty, with zero size, when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);

/// Lays a text out in a rectangle of its node (the draw list's path, which has the node).
int LayoutTextIn(Text& text, const Rect& rect);

}  // namespace sk
