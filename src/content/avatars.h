// The avatar pictures. The player's "avatar" and the opponent's "botAvatar" both index this
// one list, so the menu and the match show the same faces.
#pragma once

#include <vector>

#include "platform/texture.h"

namespace sk::content {

inline constexpr int kAvatarCount = 16;

/// Every avatar sprite, in table order (generated once per process).
const std::vector<SpritePtr>& AvatarSprites();

}  // namespace sk::content
