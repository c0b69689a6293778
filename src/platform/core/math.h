// Vector maths for the engine and the game: GLM types under our own names, plus the
// Euler convention of the scene (degrees, applied z, then x, then y).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace sk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color Hex(unsigned rgb, float a = 1);
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;
};

Color Lerp(const Color& a, const Color& b, float t);

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees: about z, then x, then y (q = qY * qX * qZ).
Quat EulerToQuat(Vec3 eulerDegrees);
/// Euler angles in degrees, each in [0, 360), such that EulerToQuat gives back the rotation.
Vec3 QuatToEuler(Quat q);

inline Quat Identity() {
  return Quat(1, 0, 0, 0);
}
/// Rotation whose forward (+z) axis looks along `forward`, with `up` as the up hint.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
Quat AngleAxis(float degrees, Vec3 axis);

float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
float LerpAngle(float a, float b, float t);
float DeltaAngle(float a, float b);
float InverseLerp(float a, float b, float v);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
bool Approximately(float a, float b, float eps = 1e-5f);

}  // namespace sk
