/*
 * Implements the colour, rotation and scalar helpers, all as pure functions without shared state.
 * EulerToQuat and QuatToEuler must agree on one axis order, and LerpAngle builds on DeltaAngle to
 * take the shorter way round.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace sk {

Color Color::Hex(unsigned rgb, float a) {
  // For example 0xff8000 gives r = 1, g = 128/255 (about 0.5) and b = 0.
  return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, a};
}

Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Quat AngleAxis(float degrees, Vec3 axis) {
  // The axis may have any length except zero, which cannot be normalized.
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat EulerToQuat(Vec3 e) {
  Quat qx = AngleAxis(e.x, {1, 0, 0});
  Quat qy = AngleAxis(e.y, {0, 1, 0});
  Quat qz = AngleAxis(e.z, {0, 0, 1});
  return qy * qx * qz;
}

namespace {
float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // Adding 360 to a tiny negative angle can round to exactly 360, so values this close snap to 0
  // and the result stays below 360.
  if (a >= 360.f - 1e-4f) a = 0.f;
  return a;
}
}  // namespace

Vec3 QuatToEuler(Quat q) {
  // R = Ry * Rx * Rz. Column-major: m[col][row].
  Mat4 m = glm::mat4_cast(glm::normalize(q));
  // Row 1, column 2 holds -sin(x).
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin would return NaN.
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    // Both arguments carry the factor cos(x), which is positive here and cancels out. Since asin
    // stays within -90 to 90, Euler (120, 0, 0) comes back as the equal rotation (60, 180, 180).
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    z = 0;
    // At x = 90 only y - z matters: (90, 30, 10) comes back as about (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  if (glm::length(forward) < 1e-8f) return Identity();
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  // With up parallel to forward the cross product vanishes, so +z stands in as the hint; if
  // forward lies along z as well, +x becomes the right axis.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float DeltaAngle(float a, float b) {
  // From 350 to 10, fmod gives -340 and the correction below makes it 20.
  float d = std::fmod(b - a, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float InverseLerp(float a, float b, float v) {
  // Avoids dividing by zero. A reversed range works: a = 10, b = 0, v = 2.5 gives 0.75.
  if (a == b) return 0.f;
  return Clamp01((v - a) / (b - a));
}

bool Approximately(float a, float b, float eps) {
  return std::fabs(a - b) <= eps;
}

}  // namespace sk
