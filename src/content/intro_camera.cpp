/*
 * Flies its transform along timed keys: each LateUpdate turns the time since enabling into a pose,
 * curving through the keys' positions and look-at points alike and facing from one to the other.
 * Past the last key the final pose holds, and enabling again restarts the flight.
 */
#include "content/intro_camera.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace sk::content {

namespace {
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}
}  // namespace

void IntroFlyover::OnEnable() {
  started_ = Time::timeAsDouble();
  // Poses at once, so the old pose is not kept until the next LateUpdate.
  LateUpdate();
}

void IntroFlyover::LateUpdate() {
  Vec3 p;
  Quat q;
  Pose(float(Time::timeAsDouble() - started_), p, q);
  transform().SetPositionAndRotation(p, q);
}

void IntroFlyover::Pose(float t, Vec3& position, Quat& rotation) const {
  if (keys.empty()) {
    position = transform().position();
    rotation = transform().rotation();
    return;
  }
  t = still ? keys.back().time : std::clamp(t, keys.front().time, keys.back().time);
  // Finds the segment holding t, stopping at the last pair of keys. On the penalty path t = 5
  // gives i = 1 (3.5 to 6.5) and u = 0.5; t = 10 gives i = 2 and u = 1.
  size_t i = 0;
  while (i + 2 < keys.size() && t > keys[i + 1].time) ++i;
  const size_t n = keys.size();
  auto at = [&](size_t k) { return keys[std::min(k, n - 1)]; };
  const Key& a = at(i);
  const Key& b = at(i + 1);
  const Key& before = i == 0 ? a : at(i - 1);
  const Key& after = at(i + 2);
  // With a single key a and b are the same, and the floor avoids dividing by zero.
  float span = std::max(1e-4f, b.time - a.time);
  float u = std::clamp((t - a.time) / span, 0.f, 1.f);
  u = u * u * (3 - 2 * u);  // ease between keys so the flight never jerks
  position = CatmullRom(before.position, a.position, b.position, after.position, u);
  Vec3 look = CatmullRom(before.lookAt, a.lookAt, b.lookAt, after.lookAt, u);
  Vec3 dir = look - position;
  rotation = glm::length(dir) > 1e-4f ? LookRotation(glm::normalize(dir)) : Identity();
}

std::vector<IntroFlyover::Key> IntroFlyover::PenaltyPath() {
  // High over the far corner, round behind the goal, and down behind the striker's spot as the
  // players reach their places.
  return {
      {0, {26, 16, -18}, {0, 1, -44}},
      {3.5f, {20, 7, -50}, {0, 1, -47}},
      {6.5f, {-8, 4, -60}, {0, 1, -45}},
      {10, {-9, 3.2f, -33}, {0, 1, -42}},
  };
}

}  // namespace sk::content
