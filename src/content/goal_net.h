// The back of the goal net as cloth: a soft-body panel a little in front of the solid net
// back, with one knot object per cloth vertex (GoalField places them) and a skinned net mesh
// drawn from the knots, so the visible net bulges where the ball strikes it.
#pragma once

#include "platform/core/object.h"

namespace sk {
class Scene;
class Transform;
}  // namespace sk

namespace sk::content {

/// Cloth nodes across and up the back panel: spaced closer than the ball's width, so a shot
/// always meets a knot.
inline constexpr int kNetColumns = 40, kNetRows = 14;

/// Builds "NetCloth" under the goal's root: children 0..n-1 the knots, child n the net mesh.
Transform& BuildGoalNet(Scene& scene, Transform& goalRoot);

}  // namespace sk::content
