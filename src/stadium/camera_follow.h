// Turns its object with a target's heading: the world rotation takes only the target's angle
// about the vertical axis. The follower's position is left alone.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace sk {

class Transform;

class CameraFollow : public Behaviour {
 public:
  /// The object whose heading is copied (designer).
  Ref<Transform> ball;

  void Update() override;
};

}  // namespace sk
