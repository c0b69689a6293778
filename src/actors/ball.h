// The ball of every match scene. The controller steers its flight; the ball itself keeps its
// fake shadow on the ground, goes back on its spot between shots, and reports what it runs
// into: the net (a goal, named by the last goal zone crossed), the out triggers, and the posts,
// boards and free-kick wall it strikes.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Collider;
class Rigidbody;
class Transform;
struct Collision;

class Ball : public Behaviour {
 public:
  // --- Fields, in declaration order ---
  Ref<Transform> fakeShadow;
  Vec3 startPos{0};
  // Kept public for the driver and the tests; only the ball writes them.
  Ref<Rigidbody> rb;
  std::string goalfieldSide;  // empty until the first goal zone is entered
  Ref<Transform> ballDots;

  /// World height of the fake shadow.
  static constexpr float kShadowHeight = 0.04507171f;

  // --- Engine callbacks ---
  void OnEnable() override;
  void LateUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  // --- Operations ---
  /// The ball lies at rest on its penalty spot.
  void ResetPosRot();
  /// The ball lies at rest on free-kick position `t`, and the path marker is laid out for it.
  void ResetPosRot(Transform& t);
};

}  // namespace sk
