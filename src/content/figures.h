// The striker and the keeper: humanoid figures dressed from the outfit textures, with the
// hair models in their hair container and their animation states.
//
// Figure layout (from the rig, platform/humanoid.h): the body at figure:0/0 with eight
// material slots, the never-drawn collision body at figure:0/1, the bones from figure:1 and
// the hair container at figure:1/0/2/0/1/0.
//
// The run-up: the match moves the striker straight at the ball at 2 m/s from its run-up spot
// while "LRun" or "RRun" plays, and the clip's "ShootBall" event fires when the kicking foot
// reaches the ball. That only holds when the striker starts from StrikerStartPos() facing
// StrikerStartYaw() (or the free-kick spot from FreekickStrikerSpot()), so the scenes take
// their run-up spots from here.
#pragma once

#include <cstdint>
#include <string>

#include "content/outfits.h"
#include "match/pitch.h"
#include "platform/anim/animation.h"
#include "platform/anim/humanoid.h"
#include "platform/asset/mesh.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class GameObject;
class Scene;
class SkinnedMeshRenderer;
class Transform;

namespace content {

// The run-up and the events the clips carry are in match/pitch.h, shared with the scripts.
inline constexpr float kStrikerHeight = 1.8f;
inline constexpr float kKeeperHeight = 1.9f;

/// The striker's run-up spot (on the ground) for a ball at `ballSpot` with the goal towards -z: the
/// left spot (the striker's left is +x) or the right one.
Vec3 StrikerStartPos(Vec3 ballSpot, bool rightSide);
/// Facing (yaw in degrees) on that spot: straight at the ball.
float StrikerStartYaw(bool rightSide);
/// The striker's spot and facing for a free kick from a ball at `ballPos` whose yaw is
/// `ballYaw` (180 aims at the goal like a penalty). Free kicks are always taken from the left.
void FreekickStrikerSpot(Vec3 ballPos, float ballYaw, Vec3& position, float& yaw);
/// Seconds from the start of "LRun" or "RRun" to its kick event.
float KickEventTime();
/// Seconds from the start of a run-up of `distance` metres (on the ground) at 2 m/s until the
/// kicking foot reaches the ball; KickEventTime() is this for the run-up spots above.
float KickEventTime(float distance);
/// Seconds from the start of "DropBall" to its event.
float DropBallEventTime();

struct FigureOptions {
  std::string name = "Footballer";
  Transform* parent = nullptr;
  Vec3 position{0};
  float yaw = 0;  // degrees about y
  uint64_t seed = 1;
  Color skin = Color::Hex(0xd9a27a);
  OutfitIndices outfit;
  int hair = 0;  // hair value: 0 none, k shows model k - 1
};

/// Handles to a built figure.
struct Figure {
  Ref<GameObject> root;
  HumanoidRig rig;
};

/// The striker figure with its states: "Idle-0", "Walk", "DropBall", "Walk Backward",
/// "LRun", "RRun", "Joy0".."Joy4", "NotHappy-0", "Win", "Lose".
Figure BuildStriker(Scene& scene, const FigureOptions& options = {});
/// The keeper figure in its keeper kit and gloves with its states: "Walk", "Idle-0".."Idle-2"
/// and the nine dives named after the goal zones. The keeper's script bakes the body
/// (figure:0/0) into its MeshCollider every frame; the scene adds the collider.
Figure BuildKeeper(Scene& scene, const FigureOptions& options = {});

/// The shared state tables (made once).
AnimatorControllerPtr StrikerController();
AnimatorControllerPtr KeeperController();

/// The keeper's coarser collision body (figure:0/1, never drawn), for a collider that wants
/// fewer triangles than the body; null for a figure without one.
SkinnedMeshRenderer* KeeperCollisionBody(GameObject& keeperRoot);

// --- The scene builders' entry points ---

enum class FigureRole { Striker, Keeper, ResultModel };

/// A figure named `name` under `parent` (or as a root) at the origin facing +z: the striker
/// and the result screen's models get the striker's states, the keeper its own.
GameObject& BuildFigure(Scene& scene, const std::string& name, Transform* parent, FigureRole role);
/// The state table a role's figures play.
AnimatorControllerPtr ControllerFor(FigureRole role);
/// A static (unanimated) defender for the free-kick wall, standing at the origin facing +z,
/// in the given palette cells for shirt, shorts and skin; vertices carry palette uvs.
MeshPtr DefenderMesh(int shirtCell, int shortsCell, int skinCell, float armsUp);

/// Where a dive to `zone` aims the keeper's hands, relative to the keeper's feet with the
/// keeper facing +z: x across (the striker's left is +x), y up. Zero for an unknown zone.
Vec2 DiveTarget(const std::string& zone);
/// Seconds from the start of a side or high dive to the moment the hands reach its target.
inline constexpr float kDiveReachSeconds = 0.57f;

}  // namespace content
}  // namespace sk
