// The avatar pictures shared by the menu and the match scenes: cartoon faces and team
// emblems, 256 x 256, made once and kept for the life of the process. The player's "avatar"
// and the opponent's "botAvatar" index the same list.
#pragma once

#include <vector>

#include "platform/asset/texture.h"

namespace sk::content {

inline constexpr int kAvatarCount = 16;
inline constexpr int kAvatarSize = 256;

/// The avatars made afresh, painted now or on demand (AvatarSprites keeps one set).
std::vector<SpritePtr> MakeAvatars(bool onDemand);
/// The avatar sprites, made on first call. Row 0 of each texture is the top of the picture.
const std::vector<SpritePtr>& AvatarSprites();
/// The avatar at `index`, or avatar 0 with one logged error when out of range.
const SpritePtr& AvatarOrFirst(int index);

}  // namespace sk::content
