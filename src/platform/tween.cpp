#include "platform/tween.h"

namespace sk {
void TweenManager::Update(float) {}
}  // namespace sk
