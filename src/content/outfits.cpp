// Outfit textures: one pattern function per item, painted over the figure's UV layout with a
// light seeded weave so the cloth does not look flat.
//
// [SECTION] Painting helpers
// [SECTION] Uniforms
// [SECTION] Shorts, socks and shoes
// [SECTION] Dressing

#include "content/outfits.h"

#include "content/textures.h"

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/material.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk::content {

// [SECTION] Painting helpers

namespace {

// A fixed seed gives the same cloth on every run. Changing it alters the grain of all listed items
// and the camouflage patches.
constexpr uint64_t kOutfitSeed = 0x07f17ull;

// A pattern answers how much of the second (b) and third (c) colour a point shows, so edges
// can be soft; a is the ground colour.
struct Mix3 {
  // The default is the bare ground colour. Values may stray outside 0..1, because PaintPixels
  // clamps them.
  float b = 0, c = 0;
};
using Pattern = std::function<Mix3(float u, float v)>;

// An item is known by its position in its list. Inserting one in the middle shifts the outfit
// index of those after it, and their grain too, since the index feeds the weave seed.
struct Item {
  const char* name;
  unsigned a, b, c;  // ground, pattern and trim colours
  Pattern pattern;
};

// std::fmax and std::fmin, inline (a library call per channel per texel adds up). They give
// the same result for any input but NaN, which no pattern makes.
float Max(float a, float b) {
  return a > b ? a : b;
}
float Min(float a, float b) {
  return a < b ? a : b;
}

float Frac(float x) {
  // Built on floor, so negative input wraps upwards as well: -0.25 gives 0.75, where fmod would
  // give -0.25.
  return x - std::floor(x);
}
// 1 inside [0, width) of each period, with a soft edge one texel wide.
float Band(float x, float width) {
  // The ramps are measured in periods, so they get narrower on the cloth as a pattern repeats more
  // often. With width 0.5, f = 0.02 gives 0.5, f = 0.25 gives 1, and f = 0.6 goes negative and is
  // clamped to 0. A band narrower than 0.08 would never reach full strength.
  float f = Frac(x);
  constexpr float kSoft = 0.04f;
  float in = Min(Min(f / kSoft, (width - f) / kSoft), 1.f);
  return Max(in, 0.f);
}
float Step(bool on) {
  return on ? 1.f : 0.f;
}
// Distance around the body from the front centre (u = 0.25), in 0..0.5.
float FromFront(float u) {
  // Shifting by half a turn before wrapping makes the distance go the short way round: u = 0.95
  // gives |0.2 - 0.5| = 0.3, and the back at u = 0.75 gives 0.5.
  float d = std::fabs(Frac(u - 0.25f + 0.5f) - 0.5f);
  return d;
}
// Small smooth value noise for camouflage, from a seeded lattice.
struct Lattice {
  float value[8][8];
  explicit Lattice(uint64_t seed) {
    Random r(seed);
    for (auto& row : value)
      for (float& v : row) v = r.Value();
  }
  float At(float x, float y) const {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // The double remainder also wraps negative cells, so -1 reads column 7. The noise therefore
    // repeats every 8 units, and a pattern sampling u * 8 closes without a seam round the leg.
    auto g = [&](int i, int j) { return value[(j % 8 + 8) % 8][(i % 8 + 8) % 8]; };
    // Smoothstep weights flatten the slope at the lattice points, which hides the square grid that
    // plain linear blending would show.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * sx;
    float bot = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * sx;
    return top + (bot - top) * sy;
  }
};

// The pattern into `px`, kOutfitTextureSize square.
void PaintPixels(const std::string& category, int index, const Item& item,
                 std::vector<uint8_t>& px) {
  // Pixels are written by index and px is never resized here, so the caller must supply room for n
  // * n * 4 bytes.
  const int n = kOutfitTextureSize;
  const Color a = Color::Hex(item.a), b = Color::Hex(item.b), c = Color::Hex(item.c);
  // The seed depends only on the item's index and the category's length, so painting an item
  // again, at once or on demand, gives the same pixels. One grain value is drawn per texel in loop
  // order, so another draw or a different order changes the whole weave.
  Random weave(kOutfitSeed ^ (uint64_t(index) * 0x9e3779b97f4a7c15ull) ^ category.size());
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Samples texel centres, so u and v never reach 0 or 1 exactly.
      const float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
      Mix3 m = item.pattern(u, v);
      // The third colour is laid over the result of the first two, so a trim covers the pattern:
      // with b = 1 and c = 1 the point shows pure c.
      Color col = Lerp(Lerp(a, b, Min(Max(m.b, 0.f), 1.f)), c, Min(Max(m.c, 0.f), 1.f));
      // The weave: alternate rows and columns a touch darker, plus a little grain.
      float shade = 1.f - 0.035f * float((x + y) & 1) + weave.Range(-0.025f, 0.025f);
      size_t i = (size_t(y) * size_t(n) + size_t(x)) * 4;
      // The grain can lift shade to 1.025, which would turn white into about 261, too large for a
      // byte, so the clamp comes before the conversion. Adding 0.5 rounds to nearest.
      px[i] = uint8_t(Min(Max(col.r * shade, 0.f), 1.f) * 255.f + 0.5f);
      px[i + 1] = uint8_t(Min(Max(col.g * shade, 0.f), 1.f) * 255.f + 0.5f);
      px[i + 2] = uint8_t(Min(Max(col.b * shade, 0.f), 1.f) * 255.f + 0.5f);
      px[i + 3] = 255;
    }
  }
}

TexturePtr Paint(const std::string& category, int index, const Item& item, bool onDemand) {
  const int n = kOutfitTextureSize;
  TexturePtr tex;
  if (onDemand) {
    // The painter may run long after this call. It keeps its own copy of category and index but
    // only a reference to item, so the item must outlive the texture; the static item lists below
    // ensure that.
    tex = Texture::OnDemand(n, n, [category, index, &item](std::vector<uint8_t>& px) {
      PaintPixels(category, index, item, px);
    });
  } else {
    tex = std::make_shared<Texture>(n, n);
    PaintPixels(category, index, item, tex->pixels());
  }
  // Gives names such as "Uniform_2_Hoops".
  tex->name = category + "_" + std::to_string(index) + "_" + item.name;
  return tex;
}

// Textures keep the order of the items, so one index selects both. On-demand textures refer into
// the items vector, so never pass a temporary or change it afterwards.
std::vector<TexturePtr> PaintAll(const std::string& category, const std::vector<Item>& items,
                                 bool onDemand = PicturesOnDemand()) {
  std::vector<TexturePtr> out;
  out.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i)
    out.push_back(Paint(category, int(i), items[i], onDemand));
  return out;
}

// [SECTION] Uniforms

// Shirt patterns. The top of the texture (v > 0.93) is the collar line and the shoulders, so a
// thin trim there frames every shirt.
float Trim(float v) {
  return Step(v > 0.94f);
}

// u runs once round the body with the front centre at 0.25 and the back centre at 0.75, and v runs
// upwards. Patterns that repeat a whole number of times in u meet themselves at the seam, where u
// = 1 joins u = 0.
const std::vector<Item>& UniformItems() {
  static const std::vector<Item> items = {
      {"Plain", 0xd32f2f, 0xd32f2f, 0xffffff,
       [](float, float v) {
         return Mix3{0, Trim(v)};
       }},
      {"Stripes", 0xffffff, 0x212121, 0x212121,
       [](float u, float) {
         return Mix3{Band(u * 8, 0.5f), 0};
       }},
      {"Hoops", 0x2e7d32, 0xffffff, 0x1b5e20,
       [](float, float v) {
         return Mix3{Band(v * 5, 0.5f), Trim(v)};
       }},
      {"Halves", 0x1565c0, 0xc62828, 0xffffff,
       [](float u, float v) {
         // The range starts at the front centre and ends at the back centre, so the two colours
         // meet down the middle of the chest and the back.
         return Mix3{Step(u >= 0.25f && u < 0.75f), Trim(v)};
       }},
      {"Sash", 0xffffff, 0xc62828, 0xc62828,
       [](float u, float v) {
         // One broad band from shoulder to hip across the front, and back round again.
         return Mix3{Band(u * 2 + v * 0.9f + 0.1f, 0.22f), Trim(v)};
       }},
      {"Checks", 0xffffff, 0xe53935, 0x1a237e,
       [](float u, float v) {
         // An even number of columns keeps the squares alternating across the seam; 7 or 9 would
         // put two equal squares side by side there.
         return Mix3{Step((int(std::floor(u * 8)) + int(std::floor(v * 6))) % 2 == 1), Trim(v)};
       }},
      {"Pinstripes", 0x0d1b3e, 0xe0e0e0, 0xe0e0e0,
       [](float u, float) {
         return Mix3{Band(u * 24, 0.14f), 0};
       }},
      {"Chevron", 0xfdd835, 0x1565c0, 0x1565c0,
       [](float u, float v) {
         // A triangle wave from 0 to 0.5, four to a turn. Scaled by 1.6 it shifts the bands by up
         // to 0.8 of a period, which bends level hoops into points.
         float tri = std::fabs(Frac(u * 4) - 0.5f);
         return Mix3{Band(v * 3 + tri * 1.6f, 0.32f), Trim(v)};
       }},
      {"Quarters", 0x81d4fa, 0x0d47a1, 0xffffff,
       [](float u, float v) {
         // The vertical split falls at u = 0.25 and 0.75. Comparing the two flags with != colours
         // diagonally opposite quarters.
         bool left = Frac(u + 0.25f) < 0.5f, top = v >= 0.5f;
         return Mix3{Step(left != top), Trim(v)};
       }},
      {"Dots", 0xef6c00, 0xffffff, 0x3e2723,
       [](float u, float v) {
         float gx = u * 10, gy = v * 8;
         // Odd rows move half a cell sideways, so the dots are staggered rather than stacked in
         // columns.
         if (int(std::floor(gy)) % 2) gx += 0.5f;
         float dx = Frac(gx) - 0.5f, dy = Frac(gy) - 0.5f;
         float d = std::sqrt(dx * dx + dy * dy);
         // A dot of radius 0.3 cells with a soft rim: full colour up to about 0.217 from its
         // centre, fading to nothing at 0.3.
         return Mix3{Min(Max((0.3f - d) * 12, 0.f), 1.f), Trim(v)};
       }},
      {"Gradient", 0x4a148c, 0xf06292, 0xffffff,
       [](float, float v) {
         // The blend is held flat below v = 0.1 and above 0.9, with a smoothstep between them; v =
         // 0.5 gives an even mix.
         float t = Min(Max((v - 0.1f) / 0.8f, 0.f), 1.f);
         return Mix3{t * t * (3 - 2 * t), 0};
       }},
      {"ChestBand", 0xfafafa, 0x00897b, 0x004d40,
       [](float, float v) {
         return Mix3{Step(v > 0.55f && v < 0.74f), Trim(v)};
       }},
      {"Diagonals", 0x212121, 0xffeb3b, 0xffeb3b,
       [](float u, float v) {
         return Mix3{Band(u * 6 + v * 3, 0.35f), 0};
       }},
      {"CentreStripe", 0x6a1b9a, 0xffffff, 0xffd54f,
       [](float u, float v) {
         // Takes the distance to the nearer of the front and back centres, so both get a stripe.
         // At u = 0.72 FromFront gives 0.47, which is 0.03 from the back centre and inside the
         // 0.07 limit.
         float centre = Min(FromFront(u), std::fabs(FromFront(u) - 0.5f));
         return Mix3{Step(centre < 0.07f), Step(v < 0.08f)};
       }},
  };
  return items;
}

// [SECTION] Shorts, socks and shoes

// Distance round the leg from the outer side seams (u = 0 and u = 0.5).
float FromSide(float u) {
  // Doubling u makes the distance repeat for both seams, and the final half turns it back into
  // units of u. At u = 0.48 it gives 0.02; the largest value, midway between seams, is 0.25.
  float d = std::fabs(Frac(u * 2 + 0.5f) - 0.5f) * 0.5f;
  return d;
}

const std::vector<Item>& ShortsItems() {
  // Static because the camouflage pattern uses it without capturing it, and an on-demand texture
  // may call that pattern long after this function has returned.
  static const Lattice camo(kOutfitSeed + 7);
  static const std::vector<Item> items = {
      {"Plain", 0xffffff, 0xffffff, 0x9e9e9e, [](float, float) { return Mix3{}; }},
      {"SideStripe", 0x212121, 0xffffff, 0xffffff,
       [](float u, float) {
         return Mix3{Step(FromSide(u) < 0.04f), 0};
       }},
      {"TwinStripes", 0x0d47a1, 0xffffff, 0xffffff,
       [](float u, float) {
         float d = FromSide(u);
         // The distance has no sign, so the two lines appear on each side of each seam.
         return Mix3{Step((d > 0.02f && d < 0.045f) || (d > 0.075f && d < 0.1f)), 0};
       }},
      {"HemBand", 0xc62828, 0xffffff, 0xffffff,
       [](float, float v) {
         return Mix3{Step(v < 0.2f), 0};
       }},
      {"Halves", 0x2e7d32, 0xfdd835, 0xfdd835,
       [](float u, float) {
         return Mix3{Step(u >= 0.25f && u < 0.75f), 0};
       }},
      {"Checks", 0xffffff, 0x283593, 0x283593,
       [](float u, float v) {
         return Mix3{Step((int(std::floor(u * 6)) + int(std::floor(v * 4))) % 2 == 1), 0};
       }},
      {"Hoops", 0x4e342e, 0xffcc80, 0xffcc80,
       [](float, float v) {
         return Mix3{Band(v * 4, 0.5f), 0};
       }},
      {"Gradient", 0x006064, 0x80deea, 0x80deea,
       [](float, float v) {
         return Mix3{v, 0};
       }},
      {"Dots", 0x880e4f, 0xffffff, 0xffffff,
       [](float u, float v) {
         float dx = Frac(u * 8) - 0.5f, dy = Frac(v * 5) - 0.5f;
         // Compares squared distances to avoid a square root; 0.07 is a radius of about 0.26
         // cells.
         return Mix3{Step(dx * dx + dy * dy < 0.07f), 0};
       }},
      {"Pinstripes", 0x263238, 0xb0bec5, 0xb0bec5,
       [](float u, float) {
         return Mix3{Band(u * 20, 0.15f), 0};
       }},
      {"Chevron", 0xff8f00, 0x212121, 0x212121,
       [](float u, float v) {
         float tri = std::fabs(Frac(u * 3) - 0.5f);
         return Mix3{Band(v * 2 + tri * 1.4f, 0.35f), 0};
       }},
      {"Camo", 0x556b2f, 0x8b7d4b, 0x2f3b1c,
       [](float u, float v) {
         // Both samples come from one lattice. The offset moves the second away from the first so
         // that the patches do not line up, and where they overlap the third colour wins.
         float n1 = camo.At(u * 8, v * 8), n2 = camo.At(u * 8 + 3.7f, v * 8 + 1.3f);
         return Mix3{Step(n1 > 0.55f), Step(n2 > 0.62f)};
       }},
  };
  return items;
}

const std::vector<Item>& SocksItems() {
  static const std::vector<Item> items = {
      {"Plain", 0xfafafa, 0xfafafa, 0xfafafa, [](float, float) { return Mix3{}; }},
      {"Hoops", 0xc62828, 0xffffff, 0xffffff,
       [](float, float v) {
         return Mix3{Band(v * 6, 0.5f), 0};
       }},
      {"TopBand", 0x1565c0, 0xffffff, 0xffffff,
       [](float, float v) {
         return Mix3{Step(v > 0.75f), 0};
       }},
      {"TwinBands", 0x212121, 0xfdd835, 0xfdd835,
       [](float, float v) {
         return Mix3{Step((v > 0.66f && v < 0.76f) || (v > 0.84f && v < 0.94f)), 0};
       }},
      {"Argyle", 0x1b5e20, 0xa5d6a7, 0xffffff,
       [](float u, float v) {
         // Adding the two axis distances gives diamonds instead of circles. The filled diamond
         // ends at 0.3, and the thin line sits at 0.5, where it touches the middle of each cell
         // edge and so joins the lines of the next cells.
         float d = std::fabs(Frac(u * 4) - 0.5f) + std::fabs(Frac(v * 3) - 0.5f);
         return Mix3{Step(d < 0.3f), Step(std::fabs(d - 0.5f) < 0.03f)};
       }},
      {"Stripes", 0xffffff, 0x6a1b9a, 0x6a1b9a,
       [](float u, float) {
         return Mix3{Band(u * 8, 0.5f), 0};
       }},
      {"Dots", 0x37474f, 0xff7043, 0xff7043,
       [](float u, float v) {
         float dx = Frac(u * 8) - 0.5f, dy = Frac(v * 6) - 0.5f;
         return Mix3{Step(dx * dx + dy * dy < 0.08f), 0};
       }},
      {"Gradient", 0xffeb3b, 0xe65100, 0xe65100,
       [](float, float v) {
         return Mix3{v, 0};
       }},
      {"Checks", 0xffffff, 0x000000, 0x000000,
       [](float u, float v) {
         return Mix3{Step((int(std::floor(u * 8)) + int(std::floor(v * 8))) % 2 == 1), 0};
       }},
      {"Chevron", 0x0277bd, 0xffffff, 0xffffff,
       [](float u, float v) {
         float tri = std::fabs(Frac(u * 4) - 0.5f);
         // The wave shifts the band by up to one full period, so each point reaches the level of
         // the next band.
         return Mix3{Band(v * 4 + tri * 2, 0.3f), 0};
       }},
      {"Halves", 0xad1457, 0xffffff, 0xffffff,
       [](float, float v) {
         // Splits by height, unlike the shirt and shorts items of the same name, which split round
         // the body.
         return Mix3{Step(v < 0.5f), 0};
       }},
      {"Zigzag", 0x004d40, 0xffab00, 0xffab00,
       [](float u, float v) {
         float tri = std::fabs(Frac(u * 8) - 0.5f) * 0.5f;
         return Mix3{Band(v * 3 + tri, 0.25f), 0};
       }},
  };
  return items;
}

// Shoes: every face of the shoe box maps 0..1, v up from the sole. Most shoes keep a sole
// band at the bottom in the trim colour.
float Sole(float v) {
  return Step(v < 0.16f);
}

const std::vector<Item>& ShoesItems() {
  static const std::vector<Item> items = {
      {"Classic", 0x212121, 0x212121, 0xffffff,
       [](float, float v) {
         return Mix3{0, Sole(v)};
       }},
      {"ThreeStripes", 0xffffff, 0x000000, 0x000000,
       [](float u, float v) {
         // Adding v to u slants the stripes. The limits on u and v in the next line keep them off
         // both ends of the face and clear of the sole.
         float s = Frac((u + v * 0.6f) * 4);
         return Mix3{Step(u > 0.25f && u < 0.8f && s < 0.3f && v > 0.2f), Sole(v)};
       }},
      {"Swoosh", 0x1e88e5, 0xffffff, 0xffffff,
       [](float u, float v) {
         // A parabola rising from 0.3 at u = 0 to 0.65 at u = 1; the mark is whatever lies within
         // 0.08 above or below it.
         float curve = 0.3f + 0.35f * u * u;
         return Mix3{Step(std::fabs(v - curve) < 0.08f), Sole(v)};
       }},
      {"Checks", 0xffffff, 0x212121, 0xe53935,
       [](float u, float v) {
         return Mix3{Step((int(std::floor(u * 5)) + int(std::floor(v * 5))) % 2 == 1), Sole(v)};
       }},
      {"Gradient", 0xff1744, 0xffea00, 0x212121,
       [](float, float v) {
         return Mix3{v, Sole(v)};
       }},
      {"Lightning", 0x311b92, 0xffd600, 0xffffff,
       [](float u, float v) {
         // The bracket swings between -1 and 1, so the centre line zigzags between v = 0.32 and
         // 0.68, three times across the face.
         float zig = 0.5f + 0.18f * (std::fabs(Frac(u * 3) - 0.5f) * 4 - 1);
         return Mix3{Step(std::fabs(v - zig) < 0.09f), Sole(v)};
       }},
      {"Dots", 0x00c853, 0xffffff, 0x1b5e20,
       [](float u, float v) {
         float dx = Frac(u * 4) - 0.5f, dy = Frac(v * 4) - 0.5f;
         return Mix3{Step(dx * dx + dy * dy < 0.06f), Sole(v)};
       }},
      {"Halves", 0xff6d00, 0x212121, 0xffffff,
       [](float u, float v) {
         return Mix3{Step(u < 0.5f), Sole(v)};
       }},
      {"ToeCap", 0xeeeeee, 0xd50000, 0xd50000,
       [](float u, float v) {
         return Mix3{Step(u > 0.68f || v > 0.85f), 0};
       }},
      {"Gold", 0xffc400, 0xfff59d, 0x3e2723,
       [](float u, float v) {
         return Mix3{Band(u * 6 - v * 2, 0.2f), Sole(v)};
       }},
  };
  return items;
}

// Painted at once and without the weave, outside the numbered items, so no outfit index can select
// it.
TexturePtr PaintKeeperKit() {
  // Fluorescent green with black shoulders and elbow pads: nobody else wears it.
  const int n = kOutfitTextureSize;
  auto tex = std::make_shared<Texture>(n, n);
  tex->name = "KeeperKit";
  const Color ground = Color::Hex(0x76ff03), dark = Color::Hex(0x1b1b1b),
              flash = Color::Hex(0xffeb3b);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
      Color c = ground;
      if (v > 0.8f) c = dark;
      // The wave runs 0..1 six times round the body, so the line stays between 0.45 and 0.51. Even
      // with its thickness it ends below the dark shoulders at 0.8, so the order of the two tests
      // does not matter.
      float zig = 0.45f + 0.06f * std::fabs(std::fmod(u * 12.f, 2.f) - 1.f);
      if (std::fabs(v - zig) < 0.03f) c = flash;
      tex->SetPixel(x, y, c);
    }
  }
  return tex;
}

}  // namespace

// Painted on the first call and then shared; the reference stays valid while the program runs.
const TexturePtr& KeeperKitTexture() {
  static const TexturePtr t = PaintKeeperKit();
  return t;
}

const TexturePtr& SkinTexture() {
  static const TexturePtr t = [] {
    auto tex = std::make_shared<Texture>(4, 4, Color::White());
    tex->name = "Skin";
    return tex;
  }();
  return t;
}

// The first call creates every outfit list. Only pointers are copied, so the textures are the same
// objects the separate functions return and nothing is painted twice.
const OutfitTextures& Outfits() {
  static const OutfitTextures all = [] {
    OutfitTextures o;
    o.uniforms = UniformTextures();
    o.shorts = ShortsTextures();
    o.socks = SocksTextures();
    o.shoes = ShoesTextures();
    o.skin = SkinTexture();
    o.keeperKit = KeeperKitTexture();
    return o;
  }();
  return all;
}

// This list and the three below are built on first use. PaintAll's default argument is evaluated
// at that moment, so a later change of PicturesOnDemand does not affect a list that already
// exists.
const std::vector<TexturePtr>& UniformTextures() {
  static const std::vector<TexturePtr> list = PaintAll("Uniform", UniformItems());
  return list;
}
const std::vector<TexturePtr>& ShortsTextures() {
  static const std::vector<TexturePtr> list = PaintAll("Shorts", ShortsItems());
  return list;
}
const std::vector<TexturePtr>& SocksTextures() {
  static const std::vector<TexturePtr> list = PaintAll("Socks", SocksItems());
  return list;
}
const std::vector<TexturePtr>& ShoesTextures() {
  static const std::vector<TexturePtr> list = PaintAll("Shoes", ShoesItems());
  return list;
}

// Bypasses the cached lists: each call makes new textures, which last as long as the caller or
// another holder keeps them. A value outside the enum gives an empty list.
std::vector<TexturePtr> MakeOutfitTextures(OutfitSlot slot, bool onDemand) {
  switch (slot) {
    case OutfitSlot::Uniform:
      return PaintAll("Uniform", UniformItems(), onDemand);
    case OutfitSlot::Shorts:
      return PaintAll("Shorts", ShortsItems(), onDemand);
    case OutfitSlot::Socks:
      return PaintAll("Socks", SocksItems(), onDemand);
    case OutfitSlot::Shoes:
      return PaintAll("Shoes", ShoesItems(), onDemand);
  }
  return {};
}

// An index outside the list gives an empty string rather than the first item's name, unlike
// OutfitItemOrFirst.
std::string UniformPatternName(int index) {
  const auto& items = UniformItems();
  return index >= 0 && index < int(items.size()) ? items[size_t(index)].name : std::string();
}

// [SECTION] Dressing

const TexturePtr& OutfitItemOrFirst(const std::vector<TexturePtr>& list, int index,
                                    const char* what) {
  // A static null lets an empty list return a reference too. Otherwise the result points into
  // list, so the list must outlive it.
  static const TexturePtr kNone;
  // Has to come before the range check, whose fallback to item 0 needs at least one item.
  if (list.empty()) return kNone;
  if (index < 0 || index >= int(list.size())) {
    // The key names the kind of garment and not the index, so different bad indices for one
    // garment share it.
    Log::ErrorOnce(std::string("outfit.") + what, std::string("outfit: ") + what + " " +
                                                      std::to_string(index) +
                                                      " does not exist; wearing item 0");
    index = 0;
  }
  return list[size_t(index)];
}

// Materials are found by slot number: 1 to 4 take the shirt, 5 the shorts, 6 the shoes and 7 the
// socks, while slot 0 is left alone. A body with another material order would be dressed wrongly
// without an error.
void DressFigure(SkinnedMeshRenderer& body, const OutfitIndices& outfit) {
  auto& mats = body.materials();
  auto set = [&](size_t slot, const TexturePtr& tex) {
    // A slot that is missing, has no material or gets a null texture keeps its present look, so a
    // body with fewer materials is dressed as far as it goes.
    if (slot < mats.size() && mats[slot] && tex) {
      // The material itself is changed, so anything else using the same material object changes
      // with it.
      mats[slot]->SetMainTexture(tex);
      mats[slot]->SetColor(Color::White());  // the texture carries the colour
    }
  };
  const TexturePtr& shirt = OutfitItemOrFirst(UniformTextures(), outfit.uniform, "uniform");
  for (size_t slot = 1; slot <= 4; ++slot) set(slot, shirt);
  set(5, OutfitItemOrFirst(ShortsTextures(), outfit.shorts, "shorts"));
  set(6, OutfitItemOrFirst(ShoesTextures(), outfit.shoes, "shoes"));
  set(7, OutfitItemOrFirst(SocksTextures(), outfit.socks, "socks"));
}

}  // namespace sk::content
