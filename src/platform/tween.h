// Tweens: move, rotate, fade and plain values over time. (Stub: filled in by the tween work.)
#pragma once

namespace sk {

class TweenManager {
 public:
  void Update(float dt);
};

}  // namespace sk
