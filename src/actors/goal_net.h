// The pocket of a goal net: the room behind the line that the net closes in. A real net gives
// as the ball strikes it and holds it; the solid panels behind our drawn net stop the ball
// dead, and this pocket takes the pace the ball keeps along them, so a ball in the net stays
// in the net however it came in (across the back, into a corner, off the keeper).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Rigidbody;

class GoalNet : public Behaviour {
 public:
  /// The ball the net holds; the object named "Ball" when left unset.
  Ref<Rigidbody> ball;
  /// The pocket: a box in this object's own frame.
  Vec3 center{0};
  Vec3 size{1};
  /// Fraction of its speed and spin the ball keeps per second inside the pocket is e^-drag.
  float drag = 4;

  void Start() override;
  /// Before each physics step: a ball inside the pocket loses pace.
  void FixedUpdate() override;

  bool Holds(Vec3 worldPoint) const;
};

}  // namespace sk
