// The outfit shop's item pictures: a shirt, shorts, a sock or a boot cut out of the very
// texture the figures wear, and a head wearing the hair model itself, drawn from the model's
// own triangles. Each picture is made the first time its page is shown and kept for the run.
#pragma once

#include "platform/asset/texture.h"

namespace sk::content {

/// Side of a picture, in pixels.
inline constexpr int kShopPictureSize = 192;

/// The picture of item `id` of shop tab `tab` (0 shirts, 1 shorts, 2 socks, 3 boots, 4 hair
/// styles, where hair 0 is a head without hair). Null for an item that does not exist.
SpritePtr ShopItemPicture(int tab, int id);

}  // namespace sk::content
