#include "content/outfits.h"

#include <string>

#include "content/textures.h"

namespace sk::content {

namespace {

struct Kit {
  unsigned a, b;  // main and second colour
};
const Kit kKits[] = {{0xd62828, 0xffffff}, {0x1d4ed8, 0xffffff}, {0xffd60a, 0x1d3557},
                     {0x111111, 0xe63946}, {0x06d6a0, 0x073b4c}, {0xffffff, 0x1d4ed8},
                     {0x8338ec, 0xffd60a}, {0xf77f00, 0x000000}, {0x2a9d8f, 0xe9c46a},
                     {0x6a040f, 0x48cae4}, {0x90be6d, 0xffffff}, {0xef476f, 0x118ab2}};

// Shirt patterns: plain with a collar, vertical stripes, hoops, halves, sash, checks, pinstripes,
// chevron, side panels, a wide band, quarters and dots.
TexturePtr Shirt(int i) {
  const Kit& k = kKits[i % 12];
  Color a = Color::Hex(k.a), b = Color::Hex(k.b);
  auto t = MakeTexture(64, 64, a, "Uniform" + std::to_string(i));
  Painter p(*t);
  switch (i % 12) {
    case 0:
      p.Rect(0, 54, 64, 64, b);
      break;
    case 1:
      for (int x = 0; x < 64; x += 16) p.Rect(float(x), 0, float(x) + 8, 64, b);
      break;
    case 2:
      for (int y = 0; y < 64; y += 16) p.Rect(0, float(y), 64, float(y) + 8, b);
      break;
    case 3:
      p.Rect(32, 0, 64, 64, b);
      break;
    case 4:
      p.Line({-4, -4}, {68, 68}, 14, b);
      break;
    case 5:
      for (int y = 0; y < 64; y += 16)
        for (int x = (y / 16) % 2 * 16; x < 64; x += 32)
          p.Rect(float(x), float(y), float(x) + 16, float(y) + 16, b);
      break;
    case 6:
      for (int x = 2; x < 64; x += 8) p.Rect(float(x), 0, float(x) + 1.5f, 64, b);
      break;
    case 7:
      p.Line({0, 44}, {32, 24}, 10, b);
      p.Line({32, 24}, {64, 44}, 10, b);
      break;
    case 8:
      p.Rect(0, 0, 10, 64, b);
      p.Rect(54, 0, 64, 64, b);
      break;
    case 9:
      p.Rect(0, 24, 64, 40, b);
      break;
    case 10:
      p.Rect(0, 32, 32, 64, b);
      p.Rect(32, 0, 64, 32, b);
      break;
    default:
      for (int y = 6; y < 64; y += 14)
        for (int x = 6; x < 64; x += 14) p.Circle(float(x), float(y), 3.5f, b);
      break;
  }
  return t;
}

TexturePtr Shorts(int i) {
  const Kit& k = kKits[(i + 5) % 12];
  Color a = Color::Hex(k.a), b = Color::Hex(k.b);
  auto t = MakeTexture(32, 32, a, "Shorts" + std::to_string(i));
  Painter p(*t);
  switch (i % 6) {
    case 0:
      break;
    case 1:
      p.Rect(0, 0, 32, 5, b);
      break;
    case 2:
      p.Rect(0, 0, 5, 32, b);
      p.Rect(27, 0, 32, 32, b);
      break;
    case 3:
      p.Rect(13, 0, 19, 32, b);
      break;
    case 4:
      for (int y = 0; y < 32; y += 8) p.Rect(0, float(y), 32, float(y) + 3, b);
      break;
    default:
      p.Circle(16, 16, 7, b);
      break;
  }
  if (i >= 6) p.Rect(0, 28, 32, 32, Color::Hex(0xffffff));  // a white waistband
  return t;
}

TexturePtr Socks(int i) {
  const Kit& k = kKits[(i + 2) % 12];
  Color a = Color::Hex(k.a), b = Color::Hex(k.b);
  auto t = MakeTexture(32, 32, a, "Socks" + std::to_string(i));
  Painter p(*t);
  switch (i % 4) {
    case 0:
      p.Rect(0, 26, 32, 32, b);
      break;
    case 1:
      for (int y = 0; y < 32; y += 8) p.Rect(0, float(y), 32, float(y) + 4, b);
      break;
    case 2:
      p.Rect(0, 0, 32, 10, b);
      break;
    default:
      p.Rect(14, 0, 18, 32, b);
      break;
  }
  if (i >= 4) p.Rect(0, 18, 32, 21, Color::Hex(i >= 8 ? 0x111111 : 0xffffff));
  return t;
}

TexturePtr Shoes(int i) {
  const unsigned colours[] = {0x222222, 0xffffff, 0xe63946, 0x1d4ed8, 0xffd60a,
                              0x06d6a0, 0xf77f00, 0x8338ec, 0xff70a6, 0xc0c0c0};
  Color a = Color::Hex(colours[i % 10]);
  Color b = i % 2 ? Color::Hex(0x111111) : Color::Hex(0xffffff);
  auto t = MakeTexture(32, 32, a, "Shoes" + std::to_string(i));
  Painter p(*t);
  p.Rect(0, 0, 32, 6, Color::Hex(0x333333));  // the sole
  switch (i % 5) {
    case 0:
      break;
    case 1:
      p.Line({4, 10}, {28, 24}, 4, b);
      break;
    case 2:
      for (int x = 6; x < 30; x += 8) p.Rect(float(x), 8, float(x) + 3, 30, b);
      break;
    case 3:
      p.Rect(0, 16, 32, 22, b);
      break;
    default:
      p.Circle(16, 18, 6, b);
      break;
  }
  if (i == 9) p.Rect(0, 26, 32, 32, Color::Hex(0xffd700));  // the best boots get a gold heel
  return t;
}

}  // namespace

const OutfitTextures& Outfits() {
  static const OutfitTextures outfits = [] {
    OutfitTextures o;
    for (int i = 0; i < kUniformCount; ++i) o.uniforms.push_back(Shirt(i));
    for (int i = 0; i < kShortsCount; ++i) o.shorts.push_back(Shorts(i));
    for (int i = 0; i < kSocksCount; ++i) o.socks.push_back(Socks(i));
    for (int i = 0; i < kShoesCount; ++i) o.shoes.push_back(Shoes(i));
    o.skin = MakeTexture(8, 8, Color::Hex(0xe0ac69), "Skin");
    o.keeperKit = MakeTexture(32, 32, Color::Hex(0x39ff14), "KeeperKit");
    Painter p(*o.keeperKit);
    p.Rect(0, 20, 32, 26, Color::Hex(0x111111));
    return o;
  }();
  return outfits;
}

}  // namespace sk::content
