// Avatar pictures, drawn as layered shapes from signed distances (soft one-pixel edges):
// a round badge with a ring, then either a face (head, hair, eyes, mouth and extras) or an
// emblem (shield, star, ball, bolt, crown, flame).
//
// [SECTION] Drawing
// [SECTION] Faces
// [SECTION] Emblems

#include "content/avatars.h"

#include "content/textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace sk::content {

namespace {

// [SECTION] Drawing

// A picture in unit coordinates: x right, y down, both 0..1.
class Canvas {
 public:
  // The picture starts black and opaque colours are layered onto it; transparency is added only
  // when the bytes are written.
  explicit Canvas(int size) : size_(size), rgb_(size_t(size) * size_t(size), Vec3(0)) {}

  /// Paints `c` where `sdf` (in unit coordinates, negative inside) covers the pixel. The
  /// shapes' distances never overstate the true distance, so a tile whose centre is far
  /// outside (or deep inside) a shape is skipped (or filled) without looking at its pixels.
  template <class Sdf>
  void Fill(Color c, const Sdf& sdf, float alpha = 1) {
    // The width of one pixel in unit coordinates, which turns distances into pixel counts.
    const float px = 1.f / float(size_);
    constexpr int kTile = 8;
    // Half a tile's diagonal plus one and a half pixels for the soft edge. At size 128 that is
    // about 7.16 pixels, or 0.056: when the tile's centre is farther than this from the outline,
    // no pixel of the tile can touch the edge.
    const float margin = (float(kTile) * 0.7072f + 1.5f) * px;
    const Vec3 colour(c.r, c.g, c.b);
    for (int ty = 0; ty < size_; ty += kTile) {
      for (int tx = 0; tx < size_; tx += kTile) {
        Vec2 centre((float(tx) + kTile * 0.5f) * px, (float(ty) + kTile * 0.5f) * px);
        float dc = sdf(centre);
        if (dc > margin) continue;
        // Deep inside, each pixel is fully covered, so the distance needn't be asked for again.
        // With alpha below 1 the tile still goes through the blend below.
        const bool solid = dc < -margin;
        // The last row and column of tiles are cut short when the size isn't a multiple of 8.
        const int xEnd = std::min(tx + kTile, size_), yEnd = std::min(ty + kTile, size_);
        if (solid && alpha == 1) {
          // What mix() gives at full cover, since the picture is never negative.
          for (int y = ty; y < yEnd; ++y) {
            Vec3* row = &rgb_[size_t(y) * size_t(size_)];
            std::fill(row + tx, row + xEnd, colour);
          }
          continue;
        }
        for (int y = ty; y < yEnd; ++y) {
          for (int x = tx; x < xEnd; ++x) {
            float cover = alpha;
            if (!solid) {
              Vec2 p((float(x) + 0.5f) * px, (float(y) + 0.5f) * px);
              // Cover falls from 1 to 0 over one pixel across the outline: half a pixel inside
              // gives 1, on the outline 0.5, half a pixel outside 0.
              cover *= std::clamp(0.5f - sdf(p) / px, 0.f, 1.f);
              if (cover <= 0) continue;
            }
            Vec3& dst = rgb_[size_t(y) * size_t(size_) + size_t(x)];
            dst = glm::mix(dst, colour, cover);
          }
        }
      }
    }
  }

  // Copies the picture into a new texture, so the canvas can go afterwards. Repeat is off so that
  // sampling at the border doesn't bring in the opposite edge.
  TexturePtr ToTexture(const std::string& name) const {
    auto tex = std::make_shared<Texture>(size_, size_);
    tex->name = name;
    tex->repeat = false;
    WriteTo(tex->pixels());
    return tex;
  }

  /// The picture as RGBA bytes, into `px` of size * size * 4.
  void WriteTo(std::vector<uint8_t>& px) const {
    // One alpha byte per pixel in the same row order as rgb_, so a single index serves both. The
    // buffer isn't resized here: it must already hold four bytes per pixel.
    const std::vector<uint8_t>& alpha = BadgeAlpha(size_);
    for (size_t i = 0; i < rgb_.size(); ++i) {
      Vec3 c = glm::clamp(rgb_[i], Vec3(0), Vec3(1));
      // Adding 0.5 before the cut to a byte rounds to the nearest value: 0.5 becomes 128, and 1
      // stays 255.
      px[i * 4] = uint8_t(c.x * 255.f + 0.5f);
      px[i * 4 + 1] = uint8_t(c.y * 255.f + 0.5f);
      px[i * 4 + 2] = uint8_t(c.z * 255.f + 0.5f);
      px[i * 4 + 3] = alpha[i];
    }
  }

 private:
  // Outside the round badge the picture is see-through: the same mask for every picture of
  // a size, so it is worked out once.
  static const std::vector<uint8_t>& BadgeAlpha(int size) {
    // Only the last size asked for is kept. A call with another size rebuilds the mask in place,
    // so a reference returned earlier then shows the new one.
    static std::vector<uint8_t> mask;
    static int maskSize = 0;
    if (maskSize == size) return mask;
    maskSize = size;
    mask.assign(size_t(size) * size_t(size), 0);
    const Vec2 centre(0.5f);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        Vec2 p((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
        // Distance from the circle of radius 0.5 that touches the picture's sides, softened over
        // one pixel as in Fill. Shapes drawn past it, such as a face's shoulders, are cut off
        // here.
        float d = glm::length(p - centre) - 0.5f;
        float alpha = std::clamp(0.5f - d * float(size), 0.f, 1.f);
        mask[size_t(y) * size_t(size) + size_t(x)] = uint8_t(alpha * 255.f + 0.5f);
      }
    }
    return mask;
  }

  int size_;
  // Row by row from the top: pixel x, y is at y * size_ + x.
  std::vector<Vec3> rgb_;
};

// Like the other distances below, negative inside, zero on the outline and positive outside.
// Taking std::min of two joins the shapes, std::max keeps their overlap, and subtracting a
// constant grows a shape.
float Circle(Vec2 p, Vec2 c, float r) {
  return glm::length(p - c) - r;
}
// Not the exact distance: scaling by the smaller radius keeps it at or below the true one, which
// Fill's tile skipping relies on. Both radii must be above zero.
float Ellipse(Vec2 p, Vec2 c, Vec2 r) {
  Vec2 q = (p - c) / r;
  return (glm::length(q) - 1) * std::min(r.x, r.y);
}
// The first term is the distance from outside, where only the axes beyond the box count; the
// second is the depth inside. At the centre of a box with half size 0.07 it gives -0.07.
float Box(Vec2 p, Vec2 c, Vec2 half) {
  Vec2 d = glm::abs(p - c) - half;
  return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.f);
}
// A line with round ends, r being half its thickness. The nearest point on the line is clamped to
// its ends; a and b must differ, or the division is by zero.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - r;
}
// The lower (smile) or upper arc of a circle, as a stroke.
float Arc(Vec2 p, Vec2 c, float r, float width, bool lower) {
  // Distance to a ring whose stroke reaches `width` to each side of radius r, so it is twice
  // `width` thick. On the unwanted half, the height from the centre line is added as a lower
  // bound, which ends the stroke there.
  float d = std::fabs(glm::length(p - c) - r) - width;
  bool side = lower ? p.y >= c.y : p.y <= c.y;
  return side ? d : std::max(d, std::fabs(p.y - c.y));
}
// Takes the smallest squared distance to the edges, with one square root at the end. The sign
// starts as outside and flips at each edge crossed by a horizontal line through p, so an odd
// number of crossings means inside. This works for hollow outlines and either direction of
// corners. Neighbouring corners must differ, or the edge length divides by zero.
float Polygon(Vec2 p, const Vec2* v, size_t count) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i by one and starts at the last corner, which closes the outline.
  for (size_t i = 0, j = count - 1; i < count; j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// The shapes' corners live in fixed arrays: a distance is asked for at every pixel of an edge.
template <class Points>
float Polygon(Vec2 p, const Points& v) {
  return Polygon(p, v.data(), v.size());
}
// Corners alternate between the outer and inner radius, starting straight up, as y runs down. Five
// points give ten corners, 36 degrees apart. It allocates, so callers build the star once and
// capture it instead of calling this per pixel.
std::vector<Vec2> Star(Vec2 c, float outer, float inner, int points) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = -1.5707963f + float(i) * 3.14159265f / float(points);
    float r = (i % 2) ? inner : outer;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}

// Corners of the fixed shapes, kept out of the per-pixel distance functions.
const std::array<Vec2, 5> kShield = {
    {{0.27f, 0.22f}, {0.73f, 0.22f}, {0.73f, 0.5f}, {0.5f, 0.8f}, {0.27f, 0.5f}}};
// In this and the other tables the corners follow the outline in order, and Polygon joins the last
// to the first. Swapping two would make the edges cross.
const std::array<Vec2, 6> kBolt = {
    {{0.55f, 0.26f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.44f, 0.7f}, {0.62f, 0.42f}, {0.52f, 0.42f}}};
const std::array<Vec2, 7> kCrown = {{{0.36f, 0.58f},
                                     {0.34f, 0.34f},
                                     {0.42f, 0.45f},
                                     {0.5f, 0.3f},
                                     {0.58f, 0.45f},
                                     {0.66f, 0.34f},
                                     {0.64f, 0.58f}}};
// Only the two tongues; DrawEmblem joins a circle below them for the rounded foot.
const std::array<Vec2, 5> kFlame = {
    {{0.41f, 0.53f}, {0.47f, 0.28f}, {0.52f, 0.4f}, {0.57f, 0.3f}, {0.59f, 0.53f}}};
// Five tips between y 0.1 and 0.24. The base at 0.42 lies below the top of the head, so no skin
// shows between them.
const std::array<Vec2, 11> kSpikes = {{{0.29f, 0.42f},
                                       {0.27f, 0.22f},
                                       {0.36f, 0.3f},
                                       {0.38f, 0.14f},
                                       {0.46f, 0.27f},
                                       {0.52f, 0.1f},
                                       {0.57f, 0.27f},
                                       {0.66f, 0.15f},
                                       {0.65f, 0.31f},
                                       {0.74f, 0.24f},
                                       {0.71f, 0.42f}}};

// The ring is a full disc with a smaller one painted over it, leaving a rim 0.045 wide. It covers
// the whole badge, so it has to be painted first.
void Badge(Canvas& cv, Color bg, Color ring) {
  cv.Fill(ring, [](Vec2 p) { return Circle(p, Vec2(0.5f), 0.5f); });
  cv.Fill(bg, [](Vec2 p) { return Circle(p, Vec2(0.5f), 0.455f); });
}

// [SECTION] Faces

enum class HairStyle { None, Short, Spiky, Afro, Long, Mohawk, SidePart, Bun };

// Filled by position in MakeAvatars, so the order of the fields matters: four 0xRRGGBB colours,
// the style, then the flags. A field added in the middle would shift the values of each row.
struct Face {
  unsigned bg, ring, skin, hair;
  HairStyle style;
  bool beard = false, glasses = false, headband = false, grin = false;
  unsigned extra = 0xffffff;  // headband colour
};

// Paints from back to front, each Fill covering what came before: badge, shoulders, neck, hair
// behind, head, hair on top, then the features. Moving a step changes what hides what.
void DrawFace(Canvas& cv, const Face& f) {
  Badge(cv, Color::Hex(f.bg), Color::Hex(f.ring));
  const Color skin = Color::Hex(f.skin), hair = Color::Hex(f.hair);
  const Color shade = Lerp(skin, Color::Black(), 0.18f);
  const Vec2 head(0.5f, 0.5f);
  // Shoulders in a jersey of the ring colour.
  cv.Fill(Color::Hex(f.ring),
          [](Vec2 p) { return Ellipse(p, Vec2(0.5f, 1.02f), Vec2(0.36f, 0.25f)); });
  cv.Fill(shade, [](Vec2 p) { return Box(p, Vec2(0.5f, 0.76f), Vec2(0.07f, 0.07f)); });
  // Hair behind the head first.
  if (f.style == HairStyle::Afro)
    cv.Fill(hair, [](Vec2 p) { return Circle(p, Vec2(0.5f, 0.42f), 0.29f); });
  // Subtracting 0.04 grows the box by that much on each side and rounds its corners, to half sizes
  // of 0.27 by 0.24. The head covers the middle, leaving hair at the sides.
  if (f.style == HairStyle::Long)
    cv.Fill(hair, [](Vec2 p) { return Box(p, Vec2(0.5f, 0.56f), Vec2(0.23f, 0.2f)) - 0.04f; });
  if (f.style == HairStyle::Bun)
    cv.Fill(hair, [](Vec2 p) { return Circle(p, Vec2(0.5f, 0.2f), 0.09f); });
  // Ears and head.
  cv.Fill(skin, [](Vec2 p) {
    return std::min(Circle(p, Vec2(0.295f, 0.52f), 0.045f), Circle(p, Vec2(0.705f, 0.52f), 0.045f));
  });
  cv.Fill(skin, [&](Vec2 p) { return Ellipse(p, head, Vec2(0.2f, 0.24f)); });
  // Hair on top.
  switch (f.style) {
    // These three share one cap: an ellipse slightly larger than the head, cut off below y 0.39.
    // Its top is at 0.235 against the head's 0.26, so the hair stands a little proud. Long and Bun
    // differ by what was painted behind the head.
    case HairStyle::Short:
    case HairStyle::Long:
    case HairStyle::Bun:
      cv.Fill(hair, [&](Vec2 p) {
        return std::max(Ellipse(p, head + Vec2(0, -0.02f), Vec2(0.215f, 0.245f)), p.y - 0.39f);
      });
      break;
    case HairStyle::SidePart:
      cv.Fill(hair, [&](Vec2 p) {
        float cap = Ellipse(p, head + Vec2(0, -0.02f), Vec2(0.215f, 0.245f));
        // A slanted hairline: y 0.36 at x 0.3, falling to 0.392 at x 0.7.
        float line = p.y - (0.36f + 0.08f * (p.x - 0.3f));
        return std::max(cap, line);
      });
      break;
    case HairStyle::Spiky:
      cv.Fill(hair, [](Vec2 p) { return Polygon(p, kSpikes); });
      break;
    case HairStyle::Mohawk:
      cv.Fill(hair, [](Vec2 p) { return Box(p, Vec2(0.5f, 0.24f), Vec2(0.045f, 0.1f)) - 0.01f; });
      break;
    case HairStyle::Afro:
      // The front of the hair, cut at y 0.36 to leave the face free; the larger disc painted
      // before the head shows around it.
      cv.Fill(hair,
              [&](Vec2 p) { return std::max(Circle(p, Vec2(0.5f, 0.4f), 0.27f), p.y - 0.36f); });
      break;
    case HairStyle::None:
      break;
  }
  // After the hair, so the band lies over it.
  if (f.headband)
    cv.Fill(Color::Hex(f.extra),
            [](Vec2 p) { return Box(p, Vec2(0.5f, 0.375f), Vec2(0.21f, 0.025f)); });
  // The part of the lower face below y 0.56, in the hair colour, which therefore matters even for
  // a head without hair. It comes before the mouth, which would otherwise be covered.
  if (f.beard)
    cv.Fill(hair, [&](Vec2 p) {
      return std::max(Ellipse(p, head + Vec2(0, 0.03f), Vec2(0.2f, 0.21f)), 0.56f - p.y);
    });
  // Eyes, brows, nose and mouth.
  const Color dark = Color::Hex(0x212121);
  cv.Fill(Color::White(), [](Vec2 p) {
    return std::min(Ellipse(p, Vec2(0.42f, 0.48f), Vec2(0.04f, 0.032f)),
                    Ellipse(p, Vec2(0.58f, 0.48f), Vec2(0.04f, 0.032f)));
  });
  // The pupils sit 0.005 right of and below the centres of the whites, so the glance is slightly
  // to one side.
  cv.Fill(dark, [](Vec2 p) {
    return std::min(Circle(p, Vec2(0.425f, 0.485f), 0.019f),
                    Circle(p, Vec2(0.585f, 0.485f), 0.019f));
  });
  cv.Fill(Lerp(hair, dark, 0.3f), [](Vec2 p) {
    return std::min(Segment(p, Vec2(0.38f, 0.425f), Vec2(0.46f, 0.415f), 0.011f),
                    Segment(p, Vec2(0.54f, 0.415f), Vec2(0.62f, 0.425f), 0.011f));
  });
  cv.Fill(shade, [](Vec2 p) { return Segment(p, Vec2(0.5f, 0.5f), Vec2(0.49f, 0.56f), 0.012f); });
  // The grin is the part of a disc below y 0.595, a flat-topped open mouth; otherwise the mouth is
  // a thin smiling arc.
  if (f.grin)
    cv.Fill(Color::Hex(0x5d1a1a),
            [](Vec2 p) { return std::max(Circle(p, Vec2(0.5f, 0.58f), 0.07f), 0.595f - p.y); });
  else
    cv.Fill(Color::Hex(0x8d2b2b),
            [](Vec2 p) { return Arc(p, Vec2(0.5f, 0.57f), 0.06f, 0.01f, true); });
  if (f.glasses)
    cv.Fill(dark, [](Vec2 p) {
      // The absolute value turns a disc into a ring 0.016 thick. The bridge runs from 0.478 to
      // 0.522, exactly between the two rims.
      float l = std::fabs(Circle(p, Vec2(0.42f, 0.48f), 0.058f)) - 0.008f;
      float r = std::fabs(Circle(p, Vec2(0.58f, 0.48f), 0.058f)) - 0.008f;
      return std::min(std::min(l, r),
                      Segment(p, Vec2(0.478f, 0.475f), Vec2(0.522f, 0.475f), 0.007f));
    });
}

// [SECTION] Emblems

enum class Symbol { Star, Ball, Bolt, Crown, Flame, Stripes };

// Also filled by position, with colours as 0xRRGGBB. Ball uses the accent for its patches and
// Flame adds a fixed yellow core.
struct Emblem {
  unsigned bg, ring, shield, accent;
  Symbol symbol;
};

// Grown by 0.02, which also rounds the corners. DrawEmblem grows it by another 0.02 in white, and
// that shows as a border once the shield is painted on top.
float ShieldShape(Vec2 p) {
  return Polygon(p, kShield) - 0.02f;
}

void DrawEmblem(Canvas& cv, const Emblem& e) {
  Badge(cv, Color::Hex(e.bg), Color::Hex(e.ring));
  const Color shield = Color::Hex(e.shield), accent = Color::Hex(e.accent);
  cv.Fill(Color::White(), [](Vec2 p) { return ShieldShape(p) - 0.02f; });
  cv.Fill(shield, [](Vec2 p) { return ShieldShape(p); });
  switch (e.symbol) {
    case Symbol::Star:
      // The corners are worked out once, when the lambda is made, and not for each pixel.
      cv.Fill(accent, [star = Star(Vec2(0.5f, 0.46f), 0.16f, 0.065f, 5)](Vec2 p) {
        return Polygon(p, star);
      });
      break;
    case Symbol::Ball:
      cv.Fill(Color::White(), [](Vec2 p) { return Circle(p, Vec2(0.5f, 0.47f), 0.15f); });
      std::array<Vec2, 5> patches;
      for (int i = 0; i < 5; ++i) {
        // A fifth of a turn per patch, the first straight up, with the centres on the ball's
        // outline.
        float a = -1.5707963f + float(i) * 1.2566371f;
        patches[size_t(i)] = Vec2(0.5f, 0.47f) + Vec2(std::cos(a), std::sin(a)) * 0.15f;
      }
      // With both radii equal, Star gives ten corners on one circle: the patch in the middle. The
      // outer patches are clipped to the ball, so only their inner halves show.
      cv.Fill(accent, [pentagon = Star(Vec2(0.5f, 0.47f), 0.06f, 0.06f, 5), patches](Vec2 p) {
        float d = Polygon(p, pentagon);
        for (const Vec2& c : patches)
          d = std::min(d, std::max(Circle(p, c, 0.05f), Circle(p, Vec2(0.5f, 0.47f), 0.15f)));
        return d;
      });
      break;
    case Symbol::Bolt:
      cv.Fill(accent, [](Vec2 p) { return Polygon(p, kBolt); });
      break;
    case Symbol::Crown:
      cv.Fill(accent, [](Vec2 p) { return Polygon(p, kCrown); });
      break;
    case Symbol::Flame:
      cv.Fill(accent, [](Vec2 p) {
        return std::min(Circle(p, Vec2(0.5f, 0.55f), 0.1f), Polygon(p, kFlame));
      });
      cv.Fill(Color::Hex(0xffeb3b), [](Vec2 p) { return Circle(p, Vec2(0.5f, 0.58f), 0.05f); });
      break;
    case Symbol::Stripes:
      cv.Fill(accent, [](Vec2 p) {
        // Repeats every 0.2 in x and is negative for half of that, giving stripes from 0.05 to
        // 0.15, 0.25 to 0.35 and so on. Scaling by 0.05 brings the slope down to 0.5, so the value
        // never exceeds the true distance, as Fill requires. The maximum keeps the stripes on the
        // shield.
        float s = std::fabs(std::fmod(p.x * 10.f, 2.f) - 1.f) - 0.5f;
        return std::max(ShieldShape(p), s * 0.05f);
      });
      break;
  }
}

// `face` chooses which of the two descriptions is drawn; the other is left at its defaults.
struct AvatarDesc {
  bool face;
  Face f;
  Emblem e;
};

}  // namespace

std::vector<SpritePtr> MakeAvatars(bool onDemand) {
  using H = HairStyle;
  // A row's position is the avatar's index, used for its name and by AvatarOrFirst, so inserting
  // or reordering rows changes the picture behind an index.
  const AvatarDesc descs[kAvatarCount] = {
      {true, {0x4fc3f7, 0x1565c0, 0xf1c27d, 0x3e2723, H::Short}, {}},
      {true, {0xffb74d, 0xc62828, 0x8d5524, 0x111111, H::Afro, false, false, false, true}, {}},
      {false, {}, {0x263238, 0xfdd835, 0xc62828, 0xfdd835, Symbol::Star}},
      {true, {0xaed581, 0x2e7d32, 0xffdbac, 0xf4d03f, H::Spiky}, {}},
      {true, {0xce93d8, 0x6a1b9a, 0xe0ac69, 0x1a1a1a, H::Mohawk, true}, {}},
      {false, {}, {0x1b5e20, 0xffffff, 0x2e7d32, 0x212121, Symbol::Ball}},
      {true,
       {0xfff176, 0xef6c00, 0xc68642, 0x5d4037, H::Long, false, false, true, false, 0xe53935},
       {}},
      {true, {0x90caf9, 0x0d47a1, 0xffe0bd, 0xb71c1c, H::SidePart, false, true}, {}},
      {false, {}, {0x311b92, 0xffd600, 0x512da8, 0xffd600, Symbol::Bolt}},
      {true, {0xef9a9a, 0x212121, 0x6b4226, 0x111111, H::None, true, false, false, true}, {}},
      {true, {0x80cbc4, 0x00695c, 0xf1c27d, 0x9e9e9e, H::Short, true, true}, {}},
      {false, {}, {0x880e4f, 0xffc107, 0xad1457, 0xffc107, Symbol::Crown}},
      {true, {0xb0bec5, 0x37474f, 0xffdbac, 0xff8f00, H::Bun}, {}},
      {true,
       {0xffcc80, 0x4e342e, 0x8d5524, 0x3e2723, H::Spiky, false, false, true, true, 0x1e88e5},
       {}},
      {false, {}, {0xbf360c, 0xffffff, 0x212121, 0xff6d00, Symbol::Flame}},
      {false, {}, {0x0d47a1, 0xe53935, 0xffffff, 0xe53935, Symbol::Stripes}},
  };
  std::vector<SpritePtr> out;
  for (int i = 0; i < kAvatarCount; ++i) {
    // Copies its row, because an on-demand texture can call this after the table has gone out of
    // scope.
    auto paint = [d = descs[i]](Canvas& cv) {
      if (d.face)
        DrawFace(cv, d.f);
      else
        DrawEmblem(cv, d.e);
    };
    auto s = std::make_shared<Sprite>();
    s->name = "Avatar" + std::to_string(i);
    if (onDemand) {
      // Painted only if something reads the pixels: a run that draws nothing never does.
      s->texture = Texture::OnDemand(kAvatarSize, kAvatarSize, [paint](std::vector<uint8_t>& px) {
        Canvas cv(kAvatarSize);
        paint(cv);
        cv.WriteTo(px);
      });
      // Set by hand here, as ToTexture does the same for the pictures painted at once.
      s->texture->name = s->name;
      s->texture->repeat = false;
    } else {
      Canvas cv(kAvatarSize);
      paint(cv);
      s->texture = cv.ToTexture(s->name);
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Built at the first call and kept for the rest of the run, so the answer of PicturesOnDemand at
// that moment holds for all later calls.
const std::vector<SpritePtr>& AvatarSprites() {
  static const std::vector<SpritePtr> sprites = MakeAvatars(PicturesOnDemand());
  return sprites;
}

// An index out of range, such as -1 or the count itself, is logged and gives avatar 0. The
// reference points into the list kept by AvatarSprites, so it stays valid after the call.
const SpritePtr& AvatarOrFirst(int index) {
  const auto& all = AvatarSprites();
  if (index < 0 || index >= int(all.size())) {
    Log::ErrorOnce("avatar.index",
                   "avatar " + std::to_string(index) + " does not exist; showing the first one");
    index = 0;
  }
  return all[size_t(index)];
}

}  // namespace sk::content
