/*
 * Rebuilds the rotation from the target's yaw each update, so the follower keeps no pitch or roll.
 */
#include "stadium/camera_follow.h"

#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace sk {

void CameraFollow::Update() {
  Transform* target = ball.get();
  if (!target) return;
  const float yaw = target->eulerAngles().y * 0.017453292f;
  transform().SetRotation(glm::angleAxis(yaw, Vec3(0, 1, 0)));
}

}  // namespace sk
