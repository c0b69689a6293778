// The fly-over of the penalty match's intro: ten seconds round the goal end while the
// striker and the keeper walk in. The camera outranks the match camera (higher depth) for as
// long as its object is active; the controller hides it when the intro ends.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace sk::content {

class IntroFlyover : public Behaviour {
 public:
  struct Key {
    float time;
    Vec3 position;
    Vec3 lookAt;
  };
  std::vector<Key> keys;
  /// For players who feel unwell with camera flights: the whole intro holds the last key's
  /// still shot, behind the striker, while the players walk in.
  bool still = false;

  void OnEnable() override;
  void LateUpdate() override;
  /// The pose at `t` seconds into the flight (Catmull-Rom through the keys).
  void Pose(float t, Vec3& position, Quat& rotation) const;

  /// The path the penalty scene uses.
  static std::vector<Key> PenaltyPath();

 private:
  double started_ = 0;
};

}  // namespace sk::content
