/*
 * Maps linear progress to eased progress with one closed formula per curve, once both ends are
 * pinned.
 */
#include "platform/core/easing.h"

#include <cmath>

namespace sk {

float ApplyEase(Ease ease, float t) {
  // Pinning the ends keeps them exact, whatever rounding the cosine and back formulas bring.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float kPi = 3.14159265358979f;
  // The usual back constant: about a 10 % overshoot.
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // Two parabolas meet at t = 0.5, where both give 0.5; t = 0.75 gives 1 - 2 * 0.0625 = 0.875.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutSine:
      return 0.5f - 0.5f * std::cos(kPi * t);
    case Ease::InBack:
      // Dips below zero first: t = 0.5 gives about -0.088.
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::Step:
      return 0;  // t < 1 here
  }
  return t;
}

}  // namespace sk
