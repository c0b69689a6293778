/*
 * Draws each menu icon from a few simple shapes and builds plain two-colour backdrops. A request
 * for an icon goes first to a cache; on a miss a clear 128 x 128 texture is made, the icon's
 * shapes are painted on it in order, and the resulting sprite is stored for later requests.
 * Gradients take a separate path and are built anew on each call. Coordinates are texture pixels
 * with y growing upwards, so low y values are the foot of a picture.
 */
#include "content/menu_icons.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/textures.h"

namespace sk::content {

namespace {

constexpr float kPi = 3.14159265f;
const Color kWhite = Color::White();

// A filled triangle, one row of pixels at a time (the icons are drawn large and shown small).
void Triangle(Painter& p, Vec2 a, Vec2 b, Vec2 c, Color col) {
  // Rounding outwards covers partly filled rows too. The extra row at y1 has its centre above
  // every corner, so it finds no edge and draws nothing.
  const float y0 = std::floor(std::min({a.y, b.y, c.y})), y1 = std::ceil(std::max({a.y, b.y, c.y}));
  for (float y = y0; y <= y1; y += 1) {
    // The span starts inside out, so a row that no edge crosses keeps hi below lo and is skipped
    // by the test after the edge loop. Taking the min and max of the crossings also makes the
    // order of the corners irrelevant.
    float lo = 1e9f, hi = -1e9f;
    const Vec2 e[3][2] = {{a, b}, {b, c}, {c, a}};
    for (auto& edge : e) {
      Vec2 p0 = edge[0], p1 = edge[1];
      // Rows are sampled at their centre, y + 0.5. A level edge must be skipped because the
      // division below would be by zero; the two other edges already bound the row.
      if ((y + 0.5f < std::min(p0.y, p1.y)) || (y + 0.5f > std::max(p0.y, p1.y)) || p0.y == p1.y)
        continue;
      // For the cone's row 20, the edge from (30, 20) to (64, 112) gives t = 0.5 / 92, so x is
      // about 30.2; the opposite edge gives about 97.8, and the row is filled between them.
      float t = (y + 0.5f - p0.y) / (p1.y - p0.y);
      float x = p0.x + t * (p1.x - p0.x);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    if (hi > lo) p.Rect(lo, y, hi, y + 1, col);
  }
}

// Later shapes cover earlier ones, so the order within a case matters: dark details come after the
// white they sit on. There is no default case, so a new icon without a case of its own would stay
// fully clear.
void Paint(MenuIcon icon, Painter& p) {
  switch (icon) {
    case MenuIcon::Goal:
      p.Line({18, 24}, {18, 100}, 9, kWhite);
      p.Line({110, 24}, {110, 100}, 9, kWhite);
      p.Line({18, 100}, {110, 100}, 9, kWhite);
      for (float x = 34; x < 100; x += 16) p.Line({x, 30}, {x, 96}, 2, Color(1, 1, 1, 0.5f));
      for (float y = 44; y < 96; y += 16) p.Line({22, y}, {106, y}, 2, Color(1, 1, 1, 0.5f));
      p.Circle(64, 26, 18, kWhite);
      p.Circle(64, 26, 7, Color(0.1f, 0.12f, 0.16f, 1));
      break;
    case MenuIcon::Cone:
      Triangle(p, {30, 20}, {98, 20}, {64, 112}, kWhite);
      p.Rect(40, 46, 88, 56, Color(1, 0.55f, 0.1f, 1));
      p.Rect(50, 72, 78, 80, Color(1, 0.55f, 0.1f, 1));
      p.RoundRect(16, 10, 112, 24, 5, kWhite);
      break;
    case MenuIcon::Target:
      p.Ring(64, 64, 54, 10, kWhite);
      p.Ring(64, 64, 32, 10, kWhite);
      p.Circle(64, 64, 12, kWhite);
      break;
    case MenuIcon::Shirt:
      p.RoundRect(36, 14, 92, 96, 8, kWhite);
      Triangle(p, {36, 96}, {8, 78}, {24, 56}, kWhite);
      Triangle(p, {36, 96}, {24, 56}, {38, 64}, kWhite);
      Triangle(p, {92, 96}, {120, 78}, {104, 56}, kWhite);
      Triangle(p, {92, 96}, {104, 56}, {90, 64}, kWhite);
      p.Rect(24, 86, 104, 100, kWhite);
      break;
    case MenuIcon::Wheel:
      p.Ring(64, 64, 56, 8, kWhite);
      for (int i = 0; i < 8; ++i) {
        // Eight spokes, 45 degrees apart; i = 2 points straight up and ends at (64, 116).
        float a = float(i) * kPi / 4;
        p.Line({64, 64}, {64 + std::cos(a) * 52, 64 + std::sin(a) * 52}, 5, kWhite);
      }
      p.Circle(64, 64, 12, kWhite);
      Triangle(p, {54, 128}, {74, 128}, {64, 106}, kWhite);
      break;
    case MenuIcon::Coin:
      p.Circle(64, 64, 58, Color::Hex(0xb7791f));
      // The face sits 2 pixels higher than the darker disc behind it, which leaves a rim of 6
      // pixels at the bottom but only 2 at the top.
      p.Circle(64, 66, 54, Color::Hex(0xffc72c));
      p.Ring(64, 66, 40, 5, Color::Hex(0xe0a21b));
      p.Rect(56, 40, 72, 92, Color::Hex(0xe0a21b));
      break;
    case MenuIcon::Video:
      p.RoundRect(10, 26, 100, 102, 14, kWhite);
      Triangle(p, {100, 64}, {124, 92}, {124, 36}, kWhite);
      Triangle(p, {42, 44}, {42, 84}, {74, 64}, Color(0.1f, 0.12f, 0.16f, 1));
      break;
    case MenuIcon::People:
      p.Circle(44, 84, 18, kWhite);
      p.RoundRect(16, 16, 72, 64, 20, kWhite);
      p.Circle(88, 88, 16, Color(1, 1, 1, 0.8f));
      p.RoundRect(64, 20, 114, 68, 18, Color(1, 1, 1, 0.8f));
      p.Line({96, 112}, {96, 124}, 5, kWhite);
      break;
    case MenuIcon::Grid:
      for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the column and the next one the row: i = 1 is bottom right, i = 2
        // top left. Squares of 44 leave a gap of 12 between them and a margin of 14 outside.
        float x = i % 2 ? 70 : 14, y = i / 2 ? 70 : 14;
        p.RoundRect(x, y, x + 44, y + 44, 10, kWhite);
      }
      break;
    case MenuIcon::Trophy:
      p.RoundRect(36, 56, 92, 112, 18, kWhite);
      p.Ring(30, 88, 16, 7, kWhite);
      p.Ring(98, 88, 16, 7, kWhite);
      p.Rect(58, 30, 70, 58, kWhite);
      p.RoundRect(36, 14, 92, 30, 4, kWhite);
      break;
    case MenuIcon::Gear:
      for (int i = 0; i < 8; ++i) {
        float a = float(i) * kPi / 4;
        // Each tooth starts at radius 30, inside the disc of radius 40 painted next, so its inner
        // end is hidden and no gap shows at the root.
        p.Line({64 + std::cos(a) * 30, 64 + std::sin(a) * 30},
               {64 + std::cos(a) * 54, 64 + std::sin(a) * 54}, 20, kWhite);
      }
      p.Circle(64, 64, 40, kWhite);
      p.Circle(64, 64, 16, Color(0.1f, 0.12f, 0.16f, 0.85f));
      break;
    case MenuIcon::House:
      Triangle(p, {10, 64}, {118, 64}, {64, 114}, kWhite);
      // The walls rise to 66, 2 pixels past the roof's base at 64, so no seam can open between
      // them.
      p.Rect(26, 14, 102, 66, kWhite);
      p.RoundRect(54, 14, 74, 44, 3, Color(0.1f, 0.12f, 0.16f, 0.85f));
      break;
    case MenuIcon::ArrowLeft:
      p.Line({84, 18}, {38, 64}, 18, kWhite);
      p.Line({38, 64}, {84, 110}, 18, kWhite);
      break;
    case MenuIcon::ArrowRight:
      p.Line({44, 18}, {90, 64}, 18, kWhite);
      p.Line({90, 64}, {44, 110}, 18, kWhite);
      break;
    case MenuIcon::Lock:
      p.Ring(64, 78, 28, 10, kWhite);
      // The body reaches up to 76 and covers the lower part of the ring, leaving an arch as the
      // shackle.
      p.RoundRect(24, 10, 104, 76, 12, kWhite);
      p.Circle(64, 46, 9, Color(0.1f, 0.12f, 0.16f, 1));
      break;
    case MenuIcon::Check:
      p.Line({18, 66}, {50, 32}, 18, kWhite);
      p.Line({50, 32}, {110, 100}, 18, kWhite);
      break;
    case MenuIcon::Speaker:
      p.Rect(14, 44, 42, 84, kWhite);
      Triangle(p, {30, 64}, {74, 112}, {74, 16}, kWhite);
      p.Line({90, 48}, {96, 64}, 7, kWhite);
      p.Line({96, 64}, {90, 80}, 7, kWhite);
      p.Line({106, 32}, {116, 64}, 7, kWhite);
      p.Line({116, 64}, {106, 96}, 7, kWhite);
      break;
    case MenuIcon::Note:
      p.Circle(40, 30, 20, kWhite);
      p.Circle(96, 42, 20, kWhite);
      p.Line({56, 32}, {56, 110}, 9, kWhite);
      p.Line({112, 44}, {112, 118}, 9, kWhite);
      p.Line({56, 106}, {112, 116}, 16, kWhite);
      break;
    case MenuIcon::Boot:
      p.RoundRect(20, 26, 112, 56, 14, kWhite);
      p.RoundRect(20, 26, 60, 108, 12, kWhite);
      for (float x = 30; x < 112; x += 20) p.Rect(x, 14, x + 8, 28, kWhite);
      break;
    case MenuIcon::Globe:
      p.Ring(64, 64, 54, 8, kWhite);
      p.Line({64, 12}, {64, 116}, 6, kWhite);
      p.Line({12, 64}, {116, 64}, 6, kWhite);
      p.Ring(64, 64, 26, 6, kWhite);
      p.Rect(60, 14, 68, 114, kWhite);
      p.Line({22, 90}, {106, 90}, 5, kWhite);
      p.Line({22, 38}, {106, 38}, 5, kWhite);
      break;
  }
}

}  // namespace

SpritePtr MenuIconSprite(MenuIcon icon) {
  static std::map<MenuIcon, SpritePtr> cache;
  if (auto it = cache.find(icon); it != cache.end()) return it->second;
  auto t = MakeTexture(128, 128, Color::Clear(), "MenuIcon");
  // Shapes come right up to the border, such as the wheel's pointer at y = 128, and a repeating
  // texture could bleed them into the opposite edge when filtered.
  t->repeat = false;
  Painter p(*t);
  Paint(icon, p);
  // The number is the icon's position in the enum, so Wheel becomes "MenuIcon4"; reordering the
  // enum changes these names.
  SpritePtr s = MakeSprite(t, "MenuIcon" + std::to_string(int(icon)));
  cache[icon] = s;
  return s;
}

// Blends each row linearly between the two colours. The alpha of both arguments is ignored: every
// row is painted opaque.
TexturePtr GradientTexture(Color top, Color bottom) {
  auto t = MakeTexture(4, 64, bottom, "Gradient");
  Painter p(*t);
  for (int y = 0; y < 64; ++y) {
    // Dividing by 63 rather than 64 makes both ends exact: row 0 gives k = 0 and row 63 gives k =
    // 1.
    float k = float(y) / 63.f;  // row 0 is the bottom
    Color c(bottom.r + (top.r - bottom.r) * k, bottom.g + (top.g - bottom.g) * k,
            bottom.b + (top.b - bottom.b) * k, 1);
    p.Rect(0, float(y), 4, float(y + 1), c);
  }
  return t;
}

}  // namespace sk::content
