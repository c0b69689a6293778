// The goal net's follower: after animation each frame, child i of the net's object takes
// the position of the cloth's vertex i, so whatever the children carry (the knots the visible
// net is drawn from) moves with the simulated cloth.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Cloth;

class GoalField : public Behaviour {
 public:
  /// The cloth on this object, found at start.
  Ref<Cloth> cloth;
  /// The cloth's vertex positions read this frame, in this object's space.
  std::vector<Vec3> vertices;

  void Start() override;
  void LateUpdate() override;
  /// Reads the cloth and places the children: one position write per vertex.
  void UpdateVertices();

 private:
  bool placed_ = false;
  uint64_t placedMoves_ = 0;  // the cloth's moves() when the knots were last placed
};

}  // namespace sk
