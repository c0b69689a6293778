/*
 * Paints pictures in memory from shapes, block letters and seeded noise. A Painter turns a shape
 * into a coverage per pixel and blends it into the Texture it refers to. World textures go through
 * Cached and HUD sprites through CachedSprite, so a repeated request returns the same shared
 * object, while the icon is painted anew on each call. CachedSprite also stores a recipe for its
 * key, from which HudSpriteMadeAfresh can build an independent copy later. The on-demand switch is
 * read only when a HUD sprite is first made, so it has to be set before that.
 */
#include "content/textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/core/random.h"

namespace sk::content {

namespace {
// Read by CachedSprite when its cache has no entry for a key; changing it later leaves sprites
// already made as they are.
bool picturesOnDemand = false;
}  // namespace

void SetPicturesOnDemand(bool onDemand) {
  picturesOnDemand = onDemand;
}
bool PicturesOnDemand() {
  return picturesOnDemand;
}

// [SECTION] Painter

namespace {

// 5 x 7 block letters, one byte per row (top row first), bit 4 = leftmost column.
struct Glyph {
  char c;
  std::array<uint8_t, 7> rows;
};
// Searched from the start by FindGlyph. Letters need only their upper-case entry, because the
// lookup folds lower case first.
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// The pointer leads into the constant table, so it stays valid for the whole run. It is null for a
// character without an entry, and Text then leaves that cell blank.
const Glyph* FindGlyph(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// Takes a distance in pixels, negative inside the shape, and returns how much of the pixel is
// covered: -0.5 or less gives 1, 0 gives 0.5, 0.2 gives 0.3, and 0.5 or more gives 0.
float Coverage(float signedDistance) {
  // Half a pixel of soft edge either side of the boundary.
  return std::clamp(0.5f - signedDistance, 0.f, 1.f);
}

}  // namespace

// Lays a colour over the pixel with straight (not premultiplied) alpha. Pixels outside the texture
// are skipped here, so shapes may hang over an edge.
void Painter::Blend(int x, int y, Color c, float coverage) {
  if (coverage <= 0 || x < 0 || y < 0 || x >= tex_.width() || y >= tex_.height()) return;
  float a = c.a * coverage;
  if (a == 1) {
    // Fully covered by an opaque colour: the blend below gives the colour itself.
    tex_.SetPixel(x, y, {c.r, c.g, c.b, 1});
    return;
  }
  Color d = tex_.GetPixel(x, y);
  // Half-covered opaque white over an opaque pixel gives 0.5 + 1 * 0.5 = 1; over a clear pixel it
  // gives 0.5.
  float outA = a + d.a * (1 - a);
  // Nothing visible is left, and mix would divide by almost zero.
  if (outA <= 1e-6f) {
    tex_.SetPixel(x, y, Color::Clear());
    return;
  }
  // Dividing by the resulting alpha keeps soft edges in their own colour: over a clear pixel the
  // old colour has weight 0 and the result is exactly s, not a darkened mix with transparent
  // black.
  auto mix = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / outA; };
  tex_.SetPixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

// Overwrites colour and alpha without blending, so a clear fill really erases.
void Painter::Fill(Color c) {
  for (int y = 0; y < tex_.height(); ++y)
    for (int x = 0; x < tex_.width(); ++x) tex_.SetPixel(x, y, c);
}

// Covers partial pixels by area instead of by distance, so edges on whole coordinates stay sharp.
// The loop bounds are rounded outwards to include pixels the rectangle only touches.
void Painter::Rect(float x0, float y0, float x1, float y1, Color c) {
  int ix0 = std::max(0, int(std::floor(x0))), ix1 = std::min(tex_.width(), int(std::ceil(x1)));
  int iy0 = std::max(0, int(std::floor(y0))), iy1 = std::min(tex_.height(), int(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      // The length of the pixel's span that lies inside the rectangle. For x from 0 to 0.6, column
      // 0 gets 0.6; multiplied by the vertical share this is the covered area.
      float cx = std::clamp(std::min(float(x) + 1, x1) - std::max(float(x), x0), 0.f, 1.f);
      float cy = std::clamp(std::min(float(y) + 1, y1) - std::max(float(y), y0), 0.f, 1.f);
      Blend(x, y, c, cx * cy);
    }
}

// Measures a signed distance from each pixel's centre to the rounded outline and turns it into
// coverage.
void Painter::RoundRect(float x0, float y0, float x1, float y1, float r, Color c, float border) {
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
  // A radius beyond half the shorter side would make the corner arcs overlap. At exactly half, as
  // with a 6 wide finger of the glove and radius 3, the ends become semicircles.
  r = std::min({r, hx, hy});
  // The box is a pixel or so larger than the shape, so that the soft edge outside the outline is
  // painted too.
  int ix0 = std::max(0, int(x0) - 1), ix1 = std::min(tex_.width(), int(x1) + 2);
  int iy0 = std::max(0, int(y0) - 1), iy1 = std::min(tex_.height(), int(y1) + 2);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      // Distance past the inner box, which is the rectangle shrunk by r; symmetry about the centre
      // folds the four corners into one.
      float px = std::abs(float(x) + 0.5f - cx) - (hx - r);
      float py = std::abs(float(y) + 0.5f - cy) - (hy - r);
      // Beyond a corner of the inner box the hypotenuse counts, elsewhere the larger of the two.
      // For a 64 square with r = 18, pixel (0, 0) has px = py = 17.5 and lies 24.7 - 18 = 6.7
      // outside, so it stays clear; pixel (0, 32) comes to 17.5 - 18 = -0.5 and is fully covered.
      float outside =
          std::hypot(std::max(px, 0.f), std::max(py, 0.f)) + std::min(std::max(px, py), 0.f) - r;
      float cov = Coverage(outside);
      // The second term fades out deeper than `border` inside the outline; the smaller of the two
      // leaves only the band between both edges.
      if (border > 0) cov = std::min(cov, Coverage(-outside - border));
      Blend(x, y, c, cov);
    }
}

void Painter::Circle(float cx, float cy, float r, Color c) {
  int ix0 = std::max(0, int(cx - r) - 1), ix1 = std::min(tex_.width(), int(cx + r) + 2);
  int iy0 = std::max(0, int(cy - r) - 1), iy1 = std::min(tex_.height(), int(cy + r) + 2);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x)
      Blend(x, y, c, Coverage(std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - r));
}

// r is the outer radius and the band grows inwards from it: r = 62 and width 6 fill the distances
// from 56 to 62.
void Painter::Ring(float cx, float cy, float r, float width, Color c) {
  int ix0 = std::max(0, int(cx - r) - 1), ix1 = std::min(tex_.width(), int(cx + r) + 2);
  int iy0 = std::max(0, int(cy - r) - 1), iy1 = std::min(tex_.height(), int(cy + r) + 2);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
      // The first coverage ends the band at its outer edge, the second at its inner one. With r =
      // 62 and width 6, a pixel at d = 56 gets min(1, 0.5) = 0.5.
      Blend(x, y, c, std::min(Coverage(d - r), Coverage(r - width - d)));
    }
}

void Painter::Line(Vec2 a, Vec2 b, float width, Color c) {
  float r = width * 0.5f;
  int ix0 = std::max(0, int(std::min(a.x, b.x) - r) - 1);
  int ix1 = std::min(tex_.width(), int(std::max(a.x, b.x) + r) + 2);
  int iy0 = std::max(0, int(std::min(a.y, b.y) - r) - 1);
  int iy1 = std::min(tex_.height(), int(std::max(a.y, b.y) + r) + 2);
  Vec2 ab = b - a;
  // Keeps the division below defined when both ends coincide; t is then 0 and the line becomes a
  // round dot.
  float len2 = std::max(glm::dot(ab, ab), 1e-6f);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
      // Position along the line of the point nearest to the pixel. Clamping it to the ends is what
      // rounds them off: past an end the distance is measured to that end point.
      float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
      Blend(x, y, c, Coverage(glm::length(p - (a + ab * t)) - r));
    }
}

// A character takes 5 columns and a gap of 1, and the last gap is dropped: 9 characters at scale 3
// give (54 - 1) * 3 = 159. Characters without a glyph count as well, matching how Text advances.
float Painter::TextWidth(std::string_view text, float scale) {
  return text.empty() ? 0 : (float(text.size()) * 6 - 1) * scale;
}

// (x, y) is the lower left corner of the text, which is 7 * scale high. The position comes from
// the character's index, so an unknown one still takes up its cell.
void Painter::Text(std::string_view text, float x, float y, float scale, Color c) {
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = FindGlyph(text[i]);
    if (!g) continue;
    float gx = x + float(i) * 6 * scale;
    // The glyph's row 0 is its top while y grows upwards, so row 0 is painted highest, from y + 6
    // * scale to y + 7 * scale.
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g->rows[size_t(row)] & (0x10 >> col))
          Rect(gx + float(col) * scale, y + float(6 - row) * scale, gx + float(col + 1) * scale,
               y + float(7 - row) * scale, c);
  }
}

// [SECTION] Textures

TexturePtr MakeTexture(int w, int h, Color fill, std::string name) {
  auto t = std::make_shared<Texture>(w, h, fill);
  t->name = std::move(name);
  return t;
}

namespace {
// The static map below belongs to one instantiation, and every lambda has its own type, so each
// calling function gets its own map. A key must tell apart whatever the lambda captures. The map
// keeps a reference, so textures stay alive until the process ends, and callers must not change
// the pixels they share.
template <class Fn>
TexturePtr Cached(const std::string& key, Fn make) {
  // Generated once per process: the pixels never change, so scenes share them.
  static std::map<std::string, TexturePtr> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  TexturePtr t = make();
  cache[key] = t;
  return t;
}

// Alpha is kept and nothing is clamped, so a factor above 1 brightens.
Color Shade(Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}
}  // namespace

TexturePtr PitchTexture() {
  return Cached("pitch", [] {
    // One tile is two 5 m stripes across the pitch (v runs along the pitch's length).
    auto t = MakeTexture(16, 64, Color::White(), "Pitch");
    // A fixed seed, with one value drawn per pixel in row order, makes the grass the same in every
    // run; reordering the loops would change the pattern.
    Random rng(17);
    Color light = Color::Hex(0x4fa83d), dark = Color::Hex(0x3f9332);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 16; ++x) {
        Color base = y < 32 ? light : dark;
        t->SetPixel(x, y, Shade(base, 0.96f + 0.08f * rng.Value()));
      }
    return t;
  });
}

TexturePtr RunoffTexture() {
  return Cached("runoff", [] {
    auto t = MakeTexture(16, 16, Color::White(), "Runoff");
    Random rng(5);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        t->SetPixel(x, y, Shade(Color::Hex(0x3b8a30), 0.95f + 0.1f * rng.Value()));
    return t;
  });
}

TexturePtr NetTexture() {
  return Cached("net", [] {
    auto t = MakeTexture(32, 32, Color::Clear(), "Net");
    Painter p(*t);
    Color cord(0.97f, 0.97f, 0.97f, 0.95f);
    // Cords run along the bottom and left edges only. When the texture tiles, the neighbouring
    // tiles supply the other two sides of each mesh; painting all four here would double the
    // cords.
    p.Rect(0, 0, 32, 3, cord);
    p.Rect(0, 0, 3, 32, cord);
    return t;
  });
}

TexturePtr BallTexture() {
  return Cached("ball", [] {
    // Equirectangular: dark pentagon-ish patches on white, with a faint seam grid.
    auto t = MakeTexture(128, 64, Color::White(), "Ball");
    Painter p(*t);
    Color ink = Color::Hex(0x1b1f2a);
    // The middle row is shifted by half a spacing against the rows above and below. x = 0 and x =
    // 128 are the same meridian, so the spots there are painted as two halves that meet where the
    // texture wraps round the ball.
    const float spots[][2] = {{16, 32}, {48, 32}, {80, 32}, {112, 32}, {0, 56},
                              {32, 56}, {64, 56}, {96, 56}, {128, 56}, {0, 8},
                              {32, 8},  {64, 8},  {96, 8},  {128, 8}};
    for (auto& s : spots) p.Circle(s[0], s[1], 8.5f, ink);
    // A seam covers 0.6 of one column at an alpha of 0.25, which leaves about 0.15 of ink.
    for (int x = 0; x < 128; x += 16)
      p.Rect(float(x), 0, float(x) + 0.6f, 64, Shade(ink, 1.f).WithAlpha(0.25f));
    return t;
  });
}

TexturePtr ShadowTexture() {
  return Cached("shadow", [] {
    auto t = MakeTexture(64, 64, Color::Clear(), "Shadow");
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // 31.5 is the middle between the two central pixels. The distance reaches 1 just outside
        // the edge, and the corners, at about 1.39, are clamped to clear below.
        float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 32.f;
        float a = std::clamp(1 - d, 0.f, 1.f);
        // Squaring makes the shadow fade out gently: halfway out it is 0.55 * 0.25, about 0.14.
        t->SetPixel(x, y, {0, 0, 0, 0.55f * a * a});
      }
    // With repeat on, filtering at the border could mix in pixels from the opposite side.
    t->repeat = false;
    return t;
  });
}

TexturePtr ConcreteTexture() {
  return Cached("concrete", [] {
    auto t = MakeTexture(32, 32, Color::White(), "Concrete");
    Random rng(3);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        float f = 0.92f + 0.08f * rng.Value();
        if (y < 2) f *= 0.8f;  // the step's front edge
        t->SetPixel(x, y, Shade(Color::Hex(0x8d939b), f));
      }
    return t;
  });
}

// Has to match the number of entries in BoardTexture's design table, which is indexed by the
// remainder of this count.
int BoardDesignCount() {
  return 6;
}

TexturePtr BoardTexture(int index) {
  // The remainder of a negative number is negative in C++, so it is lifted and reduced again: -1
  // becomes 5, and 7 becomes 1. Doing this before the key is built lets equal designs share one
  // texture.
  index = ((index % BoardDesignCount()) + BoardDesignCount()) % BoardDesignCount();
  // All designs come from the same lambda type and so share one map, which is why the index is
  // part of the key.
  return Cached("board" + std::to_string(index), [index] {
    struct Design {
      unsigned bg, fg, accent;
      const char* words;
    };
    const Design designs[] = {
        {0x0b3d91, 0xffffff, 0xffc72c, "SPOT KICK"}, {0xd62828, 0xffffff, 0x003049, "GOAL!"},
        {0x111111, 0x39ff14, 0xffffff, "PLAY ON"},   {0xffc72c, 0x1d3557, 0xe63946, "TOP CORNER"},
        {0x2a9d8f, 0xffffff, 0xe9c46a, "PENALTY"},   {0xffffff, 0xe63946, 0x1d3557, "SHOOT OUT"},
    };
    const Design& d = designs[index];
    auto t = MakeTexture(256, 32, Color::Hex(d.bg), std::string("Board") + d.words);
    Painter p(*t);
    p.Rect(0, 0, 256, 3, Color::Hex(d.accent));
    p.Rect(0, 29, 256, 32, Color::Hex(d.accent));
    float scale = 3;
    float w = Painter::TextWidth(d.words, scale);
    // Centred both ways: a 159 wide text starts at (256 - 159) / 2 = 48.5, and its height of 7 * 3
    // = 21 leaves 5.5 above and below. The longest text is 177 wide and starts at 39.5, clear of
    // the disc that ends at 22.
    p.Text(d.words, (256 - w) * 0.5f, 5.5f, scale, Color::Hex(d.fg));
    p.Circle(14, 16, 8, Color::Hex(d.accent));
    p.Circle(242, 16, 8, Color::Hex(d.accent));
    return t;
  });
}

namespace {
// PaletteUv and PaletteColor both index this table, so a cell means the same colour whether it is
// sampled or read directly. Reordering it recolours whatever uses the cells.
const unsigned kPalette[16] = {0xd62828, 0xf1f1f1, 0x1d4ed8, 0xffd60a, 0x2b2d42, 0xe76f51,
                               0x06d6a0, 0x8338ec, 0xf4a261, 0x6b4226, 0xffcba4, 0x8d5524,
                               0xc68642, 0x3a0ca3, 0x9a9a9a, 0x118ab2};
}

TexturePtr PaletteTexture() {
  return Cached("palette", [] {
    auto t = MakeTexture(16, 1, Color::White(), "Palette");
    for (int i = 0; i < 16; ++i) t->SetPixel(i, 0, Color::Hex(kPalette[i]));
    // Linear filtering would blend neighbouring cells, which have nothing to do with each other.
    t->filterNearest = true;
    return t;
  });
}

// Points at the middle of the cell: cell 3 gives u = 3.5 / 16 = 0.21875. The mask wraps any number
// into 0 to 15, so 17 is cell 1.
Vec2 PaletteUv(int cell) {
  return {(float(cell & 15) + 0.5f) / 16.f, 0.5f};
}
Color PaletteColor(int cell) {
  return Color::Hex(kPalette[cell & 15]);
}

TexturePtr GloveTexture() {
  return Cached("glove", [] {
    auto t = MakeTexture(64, 64, Color::Clear(), "Glove");
    Painter p(*t);
    Color g = Color::Hex(0x39ff14);
    p.Ring(32, 32, 30, 4, Color::White());
    p.RoundRect(18, 10, 46, 36, 8, g);  // palm
    // The fingers start at y = 30, inside the palm that ends at 36, so no gap shows. The last one
    // spans x from 39.6 to 45.6, within the palm's 46, and is 6 shorter.
    for (int i = 0; i < 4; ++i)
      p.RoundRect(18 + i * 7.2f, 30, 24 + i * 7.2f, 54 - (i == 3 ? 6 : 0), 3, g);
    p.RoundRect(8, 20, 22, 28, 3.5f, g);  // thumb
    return t;
  });
}

TexturePtr WhiteTexture() {
  return Cached("white", [] { return MakeTexture(4, 4, Color::White(), "White"); });
}

// [SECTION] Sprites

namespace {
// Painted with y up; the UI reads a sprite's first row as its top, so the rows flip once.
void FlipRows(std::vector<uint8_t>& px, int width, int height) {
  // Four bytes per pixel.
  const size_t row = size_t(width) * 4;
  // Stops at the middle, since going on would swap the rows back. With an odd height the middle
  // row stays where it is.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(px.begin() + long(size_t(y) * row), px.begin() + long(size_t(y + 1) * row),
                     px.begin() + long(size_t(height - 1 - y) * row));
}
}  // namespace

// Turns the texture's own pixels over in place, so it needs one that nobody else uses: a texture
// from Cached would be flipped for its other users too, and a second call would turn it back. A
// null texture gives a sprite without a picture.
SpritePtr MakeSprite(TexturePtr tex, std::string name) {
  if (tex) {
    FlipRows(tex->pixels(), tex->width(), tex->height());
    tex->MarkChanged();
  }
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->name = std::move(name);
  return s;
}

namespace {
// What it takes to build a HUD sprite again without knowing which function asked for it first.
struct HudSpriteRecipe {
  // Must equal the size that `make` paints: the on-demand route announces it before painting and
  // flips the rows by it.
  int width, height;
  const char* name;
  // A plain function pointer, so only lambdas without captures fit and any variation needs its own
  // recipe.
  TexturePtr (*make)();
};

std::map<std::string, HudSpriteRecipe>& HudSpriteRecipes() {
  static std::map<std::string, HudSpriteRecipe> recipes;
  return recipes;
}

// Both routes should give the same sprite: the first paints now, the second hands over a callback
// that paints when the pixels are wanted.
SpritePtr MakeHudSprite(const std::string& key, const HudSpriteRecipe& r, bool onDemand) {
  if (!onDemand) return MakeSprite(r.make(), key);
  // The recipe is captured by value because the callback runs after this function has returned.
  TexturePtr tex = Texture::OnDemand(r.width, r.height, [r](std::vector<uint8_t>& px) {
    px = r.make()->pixels();
    // This route does not pass through MakeSprite, so the rows are turned here.
    FlipRows(px, r.width, r.height);
  });
  // Name and repeat mode are set by hand, as they must be right before anything has been painted.
  tex->name = r.name;
  tex->repeat = false;
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->name = key;
  return s;
}

/// A HUD sprite painted once per process. `make` paints a `width` x `height` texture named
/// `name` that does not repeat; a run that shows nothing has it painted only if something
/// reads its pixels.
SpritePtr CachedSprite(const std::string& key, int width, int height, const char* name,
                       TexturePtr (*make)()) {
  static std::map<std::string, SpritePtr> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // Stored on the first request only, which is why HudSpriteMadeAfresh knows a sprite only after
  // it has been asked for. The reference stays valid because a map does not move its elements.
  const HudSpriteRecipe& r = HudSpriteRecipes()[key] = {width, height, name, make};
  SpritePtr s = MakeHudSprite(key, r, PicturesOnDemand());
  cache[key] = s;
  return s;
}

// What a lamp shows besides its colour, so a player who cannot tell red from green still
// reads the score.
enum class LampMark { None, Tick, Cross };

// Painted from back to front: the dark disc of radius 29 shows as a 5 pixel rim around the fill of
// radius 24.
TexturePtr Lamp(Color fill, LampMark mark) {
  auto t = MakeTexture(64, 64, Color::Clear(), "Lamp");
  t->repeat = false;
  Painter p(*t);
  p.Circle(32, 32, 29, Color::Hex(0x0d1b2a));
  p.Circle(32, 32, 24, fill);
  p.Circle(26, 39, 7, Color(1, 1, 1, 0.35f));  // a glint, so it reads as a lamp
  if (mark != LampMark::None) p.Ring(32, 32, 24, 3, Color(1, 1, 1, 0.6f));
  // Painted with y up: the tick's short stroke comes down to its corner, the long one rises.
  const Color ink = Color::White();
  // The strokes share the corner point, where their round ends join. The far end lies 17.8 from
  // the centre and reaches 20.8 with half the width, just inside the ring that starts at 21.
  if (mark == LampMark::Tick) {
    p.Line({18, 33}, {28, 22}, 6, ink);
    p.Line({28, 22}, {46, 43}, 6, ink);
  } else if (mark == LampMark::Cross) {
    p.Line({21, 21}, {43, 43}, 6, ink);
    p.Line({21, 43}, {43, 21}, 6, ink);
  }
  return t;
}
}  // namespace

SpritePtr LampEmptySprite() {
  return CachedSprite("lampEmpty", 64, 64, "Lamp",
                      [] { return Lamp(Color::Hex(0x5c677d), LampMark::None); });
}
SpritePtr LampGoalSprite() {
  return CachedSprite("lampGoal", 64, 64, "Lamp",
                      [] { return Lamp(Color::Hex(0x2dc653), LampMark::Tick); });
}
SpritePtr LampOutSprite() {
  return CachedSprite("lampOut", 64, 64, "Lamp",
                      [] { return Lamp(Color::Hex(0xe63946), LampMark::Cross); });
}

TexturePtr AppIconTexture(int size) {
  // The pitch's two greens in mowing stripes on a rounded tile, the goal's white frame and the
  // match ball in front of it; drawn on a 128 grid and scaled, so every size has the same look.
  size = std::clamp(size, 8, 1024);
  // Pixels per grid unit: a size of 32 gives 0.25, so the ball's radius of 25 becomes 6.25 pixels.
  const float k = float(size) / 128.f;
  auto t = MakeTexture(size, size, Color::Clear(), "AppIcon");
  t->repeat = false;
  Painter p(*t);
  const Color light = Color::Hex(0x4fa83d), dark = Color::Hex(0x3f9332);
  for (int i = 0; i < 8; ++i)
    p.Rect(float(i) * 16 * k, 0, float(i + 1) * 16 * k, float(size), i % 2 ? dark : light);
  p.Circle(68 * k, 17 * k, 17 * k, Color(0, 0, 0, 0.3f));  // the ball's shadow on the grass
  // Cut the grass to the tile's rounded outline.
  auto mask = MakeTexture(size, size, Color::Clear(), "AppIconMask");
  Painter(*mask).RoundRect(2 * k, 2 * k, 126 * k, 126 * k, 26 * k, Color::White());
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Color c = t->GetPixel(x, y);
      // Multiplying the alphas keeps the outline's soft edge. What is painted after this loop is
      // not cut and has to stay inside the tile by itself.
      c.a *= mask->GetPixel(x, y).a;
      t->SetPixel(x, y, c);
    }
  // The goal: a faint net behind the posts and the bar.
  const Color net(1, 1, 1, 0.3f);
  // Only the inner cords, from x = 41.3 to 86.7; the posts stand at 30 and 98, where the first and
  // last would be.
  for (int i = 1; i < 6; ++i) {
    float x = (30 + float(i) * 68 / 6.f) * k;
    p.Line({x, 62 * k}, {x, 100 * k}, 1.2f * k, net);
  }
  for (int i = 1; i < 4; ++i) {
    float y = (62 + float(i) * 38 / 4.f) * k;
    p.Line({30 * k, y}, {98 * k, y}, 1.2f * k, net);
  }
  const Color white = Color::White();
  p.Line({30 * k, 60 * k}, {30 * k, 101 * k}, 6 * k, white);
  p.Line({98 * k, 60 * k}, {98 * k, 101 * k}, 6 * k, white);
  p.Line({30 * k, 101 * k}, {98 * k, 101 * k}, 6 * k, white);
  // The match ball in front.
  const Color ink = Color::Hex(0x1b1f2a);
  p.Circle(64 * k, 38 * k, 25 * k, ink);
  p.Circle(64 * k, 38 * k, 22 * k, white);
  p.Circle(64 * k, 38 * k, 7 * k, ink);
  for (int i = 0; i < 5; ++i) {
    // Steps of a fifth of a turn, starting from a quarter turn so that the first spot is straight
    // above the centre. Spots at 16 with radius 5 reach 21, inside the white disc of 22.
    float a = float(i) * 1.2566f + 1.5708f;
    p.Circle((64 + std::cos(a) * 16) * k, (38 + std::sin(a) * 16) * k, 5 * k, ink);
  }
  return t;
}

SpritePtr PanelSprite() {
  return CachedSprite("panel", 64, 64, "Panel", [] {
    auto t = MakeTexture(64, 64, Color::Clear(), "Panel");
    t->repeat = false;
    // White, so a tint comes out unchanged. The corner radius of 18 has to stay below the 24 pixel
    // border that AddPanel slices off.
    Painter(*t).RoundRect(0, 0, 64, 64, 18, Color::White());
    return t;
  });
}

SpritePtr CircleSprite() {
  return CachedSprite("circle", 128, 128, "Circle", [] {
    auto t = MakeTexture(128, 128, Color::Clear(), "Circle");
    t->repeat = false;
    // The radius of 62 leaves 2 clear pixels on each side for the soft edge.
    Painter(*t).Circle(64, 64, 62, Color::White());
    return t;
  });
}

SpritePtr RingSprite() {
  return CachedSprite("ring", 128, 128, "Ring", [] {
    auto t = MakeTexture(128, 128, Color::Clear(), "Ring");
    t->repeat = false;
    Painter p(*t);
    p.Circle(64, 64, 62, Color(1, 1, 1, 0.25f));
    p.Ring(64, 64, 62, 6, Color::White());
    return t;
  });
}

SpritePtr PauseIconSprite() {
  return CachedSprite("pauseIcon", 64, 64, "Pause", [] {
    auto t = MakeTexture(64, 64, Color::Clear(), "Pause");
    t->repeat = false;
    Painter p(*t);
    p.Circle(32, 32, 30, Color(0.05f, 0.1f, 0.17f, 0.8f));
    // The bars mirror each other about x = 32, with a gap of 6 between them.
    p.RoundRect(21, 18, 29, 46, 2.5f, Color::White());
    p.RoundRect(35, 18, 43, 46, 2.5f, Color::White());
    return t;
  });
}

SpritePtr BallIconSprite() {
  return CachedSprite("ballIcon", 128, 128, "BallIcon", [] {
    auto t = MakeTexture(128, 128, Color::Clear(), "BallIcon");
    t->repeat = false;
    Painter p(*t);
    p.Circle(64, 64, 60, Color::Hex(0xe63946));
    p.Circle(64, 64, 46, Color::White());
    p.Circle(64, 64, 16, Color::Hex(0x1b1f2a));
    for (int i = 0; i < 5; ++i) {
      float a = float(i) * 1.2566f + 1.5708f;
      p.Circle(64 + std::cos(a) * 36, 64 + std::sin(a) * 36, 9, Color::Hex(0x1b1f2a));
    }
    return t;
  });
}

// The two results are separate recipes with their own keys, since a recipe's function cannot
// capture `win`.
SpritePtr RibbonSprite(bool win) {
  if (win)
    return CachedSprite("ribbonWin", 256, 64, "RibbonWin", [] {
      auto t = MakeTexture(256, 64, Color::Clear(), "RibbonWin");
      t->repeat = false;
      Painter p(*t);
      p.RoundRect(8, 8, 248, 56, 10, Color::Hex(0xffc72c));
      // Eight characters at scale 4 are 188 wide, so the text runs from 34 to 222, within the
      // ribbon's 8 to 248.
      p.Text("YOU WIN!", 128 - Painter::TextWidth("YOU WIN!", 4) * 0.5f, 18, 4,
             Color::Hex(0x1d3557));
      return t;
    });
  return CachedSprite("ribbonLose", 256, 64, "RibbonLose", [] {
    auto t = MakeTexture(256, 64, Color::Clear(), "RibbonLose");
    t->repeat = false;
    Painter p(*t);
    p.RoundRect(8, 8, 248, 56, 10, Color::Hex(0x6c757d));
    p.Text("YOU LOSE", 128 - Painter::TextWidth("YOU LOSE", 4) * 0.5f, 18, 4, Color::White());
    return t;
  });
}

// Leaves the shared cache alone and follows `onDemand` instead of the global switch. Using find
// rather than [] keeps unknown names from adding empty recipes.
SpritePtr HudSpriteMadeAfresh(const std::string& key, bool onDemand) {
  auto it = HudSpriteRecipes().find(key);
  return it == HudSpriteRecipes().end() ? nullptr : MakeHudSprite(key, it->second, onDemand);
}

}  // namespace sk::content
