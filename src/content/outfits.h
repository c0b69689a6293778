// The outfit textures that the match scenes and the menu share: uniforms (shirts), shorts,
// socks and shoes, each item a different pattern, made once from a fixed seed and kept for the
// life of the process. Item k of a list is outfit index k of its category.
//
// The textures follow the figure's UV layout (platform/humanoid.h): round parts wrap u once
// around (0.25 at the front centre, 0.75 at the back) with v from bottom to top; shoe faces
// map 0..1 flat. Row 0 of a texture is v = 0.
#pragma once

#include <string>
#include <vector>

#include "platform/asset/texture.h"

namespace sk {

class SkinnedMeshRenderer;

namespace content {

inline constexpr int kUniformCount = 14;
inline constexpr int kShortsCount = 12;
inline constexpr int kSocksCount = 12;
inline constexpr int kShoesCount = 10;
/// Side of every outfit texture, in pixels.
inline constexpr int kOutfitTextureSize = 64;

/// The texture lists, made on first call (a few milliseconds) and shared afterwards.
enum class OutfitSlot { Uniform, Shorts, Socks, Shoes };
/// One slot's textures made afresh, painted now or on demand (the lists above keep one set).
std::vector<TexturePtr> MakeOutfitTextures(OutfitSlot slot, bool onDemand);
const std::vector<TexturePtr>& UniformTextures();
const std::vector<TexturePtr>& ShortsTextures();
const std::vector<TexturePtr>& SocksTextures();
const std::vector<TexturePtr>& ShoesTextures();

/// The keeper's jersey, a kit no outfield uniform uses.
const TexturePtr& KeeperKitTexture();
/// A plain light texture for the skin slot; the skin tone is the material's colour.
const TexturePtr& SkinTexture();

/// How many hair models a figure's hair container holds (see content/hair.h).
inline constexpr int kHairCount = 22;

/// Every outfit list in one place, for the scene builders.
struct OutfitTextures {
  std::vector<TexturePtr> uniforms, shorts, socks, shoes;
  TexturePtr skin;
  TexturePtr keeperKit;
};
/// Made once per process and shared by every scene.
const OutfitTextures& Outfits();

/// The name of a category's pattern at an index ("Hoops", "Sash"...), for the shop and logs;
/// empty when out of range.
std::string UniformPatternName(int index);

/// One figure's outfit indices.
struct OutfitIndices {
  int uniform = 0;
  int shorts = 0;
  int socks = 0;
  int shoes = 0;
};

/// Dresses a figure's body (material slots 1-4 shirt, 5 shorts, 6 shoes, 7 socks; slot 0, the
/// skin, is left alone) by setting "_MainTex" on the renderer's own material instances. An
/// index outside its list wears item 0 and logs once per category.
void DressFigure(SkinnedMeshRenderer& body, const OutfitIndices& outfit);

/// The item at `index`, or item 0 with one logged error when `index` is out of range; null
/// only for an empty list. `what` names the category in the log line.
const TexturePtr& OutfitItemOrFirst(const std::vector<TexturePtr>& list, int index,
                                    const char* what);

}  // namespace content
}  // namespace sk
