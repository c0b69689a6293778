// The menu's icons: simple flat pictures painted in code, 128 x 128, white (tinted by the
// image colour) unless the picture has its own colours (the coin).
#pragma once

#include "platform/asset/texture.h"

namespace sk::content {

enum class MenuIcon {
  Goal,    // the free-kick match: a goal with a ball
  Cone,    // training
  Target,  // test yourself
  Shirt,   // the outfit shop
  Wheel,   // daily spin
  Coin,    // coins (gold)
  Video,   // free coins for an advert
  People,  // invite a friend
  Grid,    // more games
  Trophy,  // leaderboard
  Gear,    // settings
  House,   // home
  ArrowLeft,
  ArrowRight,
  Lock,
  Check,
  Speaker,
  Note,
  Boot,
  Globe,
};

/// The icon's sprite, painted once per process.
SpritePtr MenuIconSprite(MenuIcon icon);
/// A soft vertical gradient, for backdrops: `top` at the top row, `bottom` at the bottom.
TexturePtr GradientTexture(Color top, Color bottom);

}  // namespace sk::content
