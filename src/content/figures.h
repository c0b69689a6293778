// The figures of a match scene: the striker, the goalkeeper, the result screen's two models
// and the free-kick wall's defenders, with their animation states.
//
// Every animated figure follows one layout, which the scripts find by child path:
//   figure:0/0            the skinned body, 8 material slots (0 skin, 1-4 shirt, 5 shorts,
//                         6 shoes, 7 socks)
//   figure:1              the skeleton (Armature/Hips/...)
//   figure:1/0/2/0/1/0    the hair container: one child per hair model, in hair order
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/math.h"
#include "platform/mesh.h"

namespace sk {
class GameObject;
class Scene;
class Transform;
}  // namespace sk

namespace sk::content {

enum class FigureRole { Striker, Keeper, ResultModel };

/// Builds a figure named `name` under `parent` (or as a root) at the origin, facing +z, with
/// its Animator (controller for `role`) on the figure's own object.
GameObject& BuildFigure(Scene& scene, const std::string& name, Transform* parent, FigureRole role);

/// The states the scripts play, per role. The striker's run-ups carry the "ShootBall" event
/// and its "DropBall" the "DropBall" event.
AnimatorControllerPtr StrikerController();
AnimatorControllerPtr KeeperController();
AnimatorControllerPtr ResultModelController();

/// Seconds from the start of "LRun"/"RRun" to the kick, for a run-up of `distance` metres at
/// the striker's 2 m/s (the foot meets the ball a little before the hips reach it).
float KickEventTime(float distance);
/// The run-up length every spot uses: start spot to ball.
inline constexpr float kRunUpDistance = 2.95f;

/// A static (unanimated) defender for the free-kick wall, standing at the origin facing +z,
/// in the given shirt and shorts colours; vertices carry palette uvs.
MeshPtr DefenderMesh(int shirtCell, int shortsCell, int skinCell, float armsUp);

}  // namespace sk::content
