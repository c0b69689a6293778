// Easing curves, shared by tweens and animation keys.
#pragma once

namespace sk {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutSine,
  InBack,
  OutBack,  // overshoots the end slightly and settles back on it
  Step,     // holds the start until the very end
};

/// Eased progress for linear progress `t`, taken in [0, 1]; 0 and 1 map exactly to 0 and 1.
float ApplyEase(Ease ease, float t);

}  // namespace sk
