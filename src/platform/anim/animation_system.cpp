#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animation.h"

namespace sk {

AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Register(Animator& animator) {
  animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  if (updating_) {
    *it = nullptr;
    dirty_ = true;
  } else {
    animators_.erase(it);
  }
}

size_t AnimationSystem::AnimatorCount() const {
  return size_t(std::count_if(animators_.begin(), animators_.end(),
                              [](const Animator* a) { return a != nullptr; }));
}

void AnimationSystem::Update(float dt) {
  updating_ = true;
  // Destroys are deferred to the end of the frame, so an entry only goes null here if a
  // component is freed outright; the null checks keep that safe.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]; a && a->isLive()) a->Advance(dt);
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]; a && a->isLive()) a->RunIK();
  updating_ = false;
  if (dirty_) {
    std::erase(animators_, nullptr);
    dirty_ = false;
  }
}

}  // namespace sk
