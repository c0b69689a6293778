// Animators: state playback, animation events, IK. (Stub: filled in by the animation work.)
#pragma once

namespace sk {

class AnimationSystem {
 public:
  AnimationSystem();
  ~AnimationSystem();
  /// Advances every animator by `dt`, fires events, then runs the IK passes.
  void Update(float dt);
};

}  // namespace sk
