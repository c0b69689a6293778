// The outfit textures the striker, the result figures and the menu's shop preview share:
// uniforms (shirt slots 1-4), shorts (slot 5), shoes (slot 6), socks (slot 7), and the hair
// count. Each item differs in pattern as well as colour, so two kits never look alike.
#pragma once

#include <vector>

#include "platform/texture.h"

namespace sk::content {

inline constexpr int kUniformCount = 12;
inline constexpr int kShortsCount = 12;
inline constexpr int kSocksCount = 12;
inline constexpr int kShoesCount = 10;
inline constexpr int kHairCount = 20;

struct OutfitTextures {
  std::vector<TexturePtr> uniforms, shorts, socks, shoes;
  TexturePtr skin;
  TexturePtr keeperKit;  // the goalkeeper's own jersey
};

/// Generated once per process and shared by every scene.
const OutfitTextures& Outfits();

}  // namespace sk::content
