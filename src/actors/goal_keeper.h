// The goalkeeper figure of every match scene. It keeps goal for the bot when the player shoots
// and for the player when the bot shoots. A dive is an animation state named after a goal
// zone; the body is baked into the keeper's own mesh collider every frame, so the ball meets
// the body in its current pose, and IK bends a hand or a foot towards the ball during a dive.
//
// What the picture shows and what the physics decides must agree. The pose of a frame is only
// used by the physics step of the next frame, by which time the ball has flown on by up to
// half a metre, so a reaching hand aims at where the ball will be in the middle of that step,
// not where it is drawn now. The gloves, drawn larger than the body's own hands, carry solid
// boxes of their own (`KeeperGlove`), so a ball that the drawn glove meets meets a collider.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "match/pitch.h"
#include "platform/anim/animation.h"
#include "platform/asset/mesh.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace sk {

class Animator;
class Camera;
class MeshCollider;
class SkinnedMeshRenderer;
class Transform;

class GoalKeeper : public Behaviour {
 public:
  // --- Fields, in declaration order ---
  Ref<Transform> goalSides;
  Vec3 startPos{0};
  Vec3 startRot{0};
  bool isLocal = false;
  bool used = false;
  bool wait = false;
  // Kept public for the driver and the tests; only the keeper writes them.
  Ref<SkinnedMeshRenderer> meshRenderer;
  Ref<MeshCollider> meshCollider;
  std::unique_ptr<Mesh> colliderMesh;
  Ref<Transform> ball;
  Ref<Animator> animator;
  RaycastHit hit;  // read only right after the cast; its collider pointer is not kept
  Ray ray;
  std::string lastSide;  // empty until the first dive
  std::string sceneName;
  MatchMode mode = MatchMode::None;  // the kind of match of sceneName, resolved at start-up
  float dist = 0;
  bool goal = false;
  bool catched = false;
  Vec3 hitPoint{0};
  Vec3 ballDirection{0};
  int32_t idleID = 0;
  int32_t layerMask = 0;
  /// Shows a gamepad player the spot the stick picks while they keep goal (scene-built).
  Ref<Transform> padMarker;

  // --- Engine callbacks ---
  void OnEnable() override;
  /// Start-up. It runs after OnEnable, which holds the keeper until the start-up releases it.
  void Start() override;
  void LateUpdate() override;
  void OnAnimatorIK(int layer) override;
  void OnCollisionEnter(const Collision& collision) override;

  // --- Operations ---
  /// Starts the dive towards zone `side`.
  void PlayAnimation(const std::string& side, Vec3 hitPoint);
  /// A goal was scored in this shot: stop reaching for the ball.
  void SetGoal();
  /// Back on its place, idle, with the per-shot flags cleared.
  void ResetPosRot();
  /// The walk-in of "Offline 1".
  void MoveToStartPos();
  /// The point of the goal a gamepad's stick picks now (world space, on the zones' slab).
  static Vec3 PadTarget(const Camera& camera);

 private:
  int getSide(const std::string& gSide) const;
  void IdleStart();
  void Reach(AvatarIKGoal goal);
  void Release(AvatarIKGoal goal);
  void HandleTap();
  /// The keeper's dive from a gamepad: the stick picks a point of the goal mouth, A dives.
  void HandlePad();
  void ShowPadMarker();
  /// Dives at what lies under a screen point, as a tap there would.
  void DiveAt(Vec2 screen);
  void ApplyIK();

  // What each limb was last given: the animator clears its goals every frame, while a rule
  // that does not name a limb leaves it as it was.
  struct LimbGoal {
    float weight = 0;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  };
  LimbGoal limbs_[4];
  float lookAtWeight_ = 0;
  Vec3 lookAtPosition_{0};
  Ref<Rigidbody> ballBody_;  // for where the ball will be when this frame's pose is used
};

/// A glove of the keeper: its solid box (on the same object) stops the ball like the body
/// does, and a touch of it is a touch of the keeper.
class KeeperGlove : public Behaviour {
 public:
  Ref<GoalKeeper> keeper;
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace sk
