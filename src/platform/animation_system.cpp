/*
 * Plain definitions behind the header; Update takes the step and returns.
 */
#include "platform/animation_system.h"

namespace sk {
AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;
void AnimationSystem::Update(float) {}
}  // namespace sk
