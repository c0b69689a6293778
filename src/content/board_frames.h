// The advertising boards' animations, painted in code: scrolling and flashing slogans, a
// sweep of light, a rolling ball, a countdown. Each is 4-8 frames of 256 x 32 and is made
// once per process.
#pragma once

#include <vector>

#include "platform/asset/texture.h"

namespace sk::content {

/// Number of distinct animations; board i of a row plays animation i modulo this.
int BoardAnimationCount();
/// The frames of animation `index` made afresh, painted now or on demand (PicturesOnDemand).
std::vector<TexturePtr> MakeBoardAnimation(int index, bool onDemand);
/// The frames of animation `index` (wrapped into range), in order.
const std::vector<TexturePtr>& BoardAnimation(int index);

}  // namespace sk::content
