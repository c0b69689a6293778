// Runs every live Animator once a frame (frame step 6): all states advance, pose their bones
// and fire their events first, then every animator's IK pass runs.
#pragma once

#include <cstddef>
#include <vector>

namespace sk {

class Animator;

class AnimationSystem {
 public:
  AnimationSystem();
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  /// Advances every animator by `dt`, fires events, then runs the IK passes. Animators made
  /// during the update start with the next one.
  void Update(float dt);

  // Called by Animator as it joins and leaves its object.
  void Register(Animator& animator);
  void Unregister(Animator& animator);
  size_t AnimatorCount() const;

 private:
  std::vector<Animator*> animators_;  // entries go null while an update walks the list
  bool updating_ = false;
  bool dirty_ = false;
};

}  // namespace sk
