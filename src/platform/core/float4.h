// Four floats in one SIMD register, for the per-frame matrix work of posing and skinning.
// Every operation here works lane by lane with the same operands in the same order as the GLM
// code it stands for, so results round exactly as GLM's do: this is a faster way to do the
// same sums, never a different sum.
#pragma once

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/core/math.h"

namespace sk::f4 {

// GCC and Clang lower this to SSE on x86-64 and NEON on ARM, and to scalar code elsewhere.
typedef float F4 __attribute__((vector_size(16)));

static_assert(sizeof(Vec4) == sizeof(F4), "a GLM vec4 must be four packed floats");
static_assert(sizeof(Mat4) == 4 * sizeof(F4), "a GLM mat4 must be four packed columns");

inline F4 Splat(float s) {
  return F4{s, s, s, s};
}
inline F4 Load(const Vec4& v) {
  F4 r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}
inline void Store(Vec4& out, F4 v) {
  std::memcpy(&out, &v, sizeof v);
}
inline Vec3 ToVec3(F4 v) {
  return Vec3(v[0], v[1], v[2]);
}

/// Per-lane square root, correctly rounded like std::sqrt.
inline F4 Sqrt(F4 v) {
#if defined(__SSE__)
  return F4(_mm_sqrt_ps(__m128(v)));
#else
  return F4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

/// Per lane: `mask` (a lane comparison) ? a : b.
template <class Mask>
inline F4 Select(Mask mask, F4 a, F4 b) {
  typedef int I4 __attribute__((vector_size(16)));
  static_assert(sizeof(Mask) == sizeof(I4), "a lane mask must be four ints");
  const I4 m = I4(mask), ia = I4(a), ib = I4(b);
  return F4((ia & m) | (ib & ~m));
}

/// a * b, summed per element as GLM's mat4 product does: ((a0 b0 + a1 b1) + a2 b2) + a3 b3.
inline Mat4 Mul(const Mat4& a, const Mat4& b) {
  const F4 a0 = Load(a[0]), a1 = Load(a[1]), a2 = Load(a[2]), a3 = Load(a[3]);
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    const Vec4& bc = b[c];
    Store(r[c], a0 * Splat(bc.x) + a1 * Splat(bc.y) + a2 * Splat(bc.z) + a3 * Splat(bc.w));
  }
  return r;
}

static_assert(sizeof(Quat) == sizeof(F4), "a GLM quaternion must be four packed floats");

inline F4 Load(const Quat& q) {
  F4 r;
  std::memcpy(&r, &q, sizeof r);
  return r;
}

/// p * q as GLM's quaternion product sums it: w = ((pw qw - px qx) - py qy) - pz qz and
/// x = ((pw qx + px qw) + py qz) - pz qy and so on (a subtraction is the sum of the negated
/// product, bit for bit). Lanes hold x y z w, GLM's order in memory.
inline Quat MulQuat(const Quat& p, const Quat& q) {
  const F4 a = Load(p), b = Load(q);
  const F4 t1 = __builtin_shufflevector(a, a, 3, 3, 3, 3) * b;
  const F4 t2 = __builtin_shufflevector(a, a, 0, 1, 2, 0) *
                __builtin_shufflevector(b, b, 3, 3, 3, 0) * F4{1, 1, 1, -1};
  const F4 t3 = __builtin_shufflevector(a, a, 1, 2, 0, 1) *
                __builtin_shufflevector(b, b, 2, 0, 1, 1) * F4{1, 1, 1, -1};
  const F4 t4 = __builtin_shufflevector(a, a, 2, 0, 1, 2) *
                __builtin_shufflevector(b, b, 1, 2, 0, 2) * F4{-1, -1, -1, -1};
  const F4 r = ((t1 + t2) + t3) + t4;
  Quat out;
  std::memcpy(&out, &r, sizeof out);
  return out;
}

}  // namespace sk::f4
