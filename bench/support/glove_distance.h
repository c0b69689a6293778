// What the keeper tools share: how far the ball is from a glove as it is drawn.
#pragma once

#include "platform/asset/mesh.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace sk::bench {

/// How far the ball's centre is from a glove's drawn box, in metres (0 inside it).
inline float DistanceToGlove(const Transform& glove, const Mesh& mesh, Vec3 ballCentre) {
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& v : mesh.vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
  const Vec3 local = Vec3(glove.worldToLocalMatrix() * Vec4(ballCentre, 1));
  const Vec3 nearest = glm::clamp(local, lo, hi);
  const Vec3 world = Vec3(glove.localToWorldMatrix() * Vec4(nearest, 1));
  return glm::distance(world, ballCentre);
}

}  // namespace sk::bench
