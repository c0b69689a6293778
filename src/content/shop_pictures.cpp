/*
 * Paints the shop's item pictures in software, pixel by pixel, and caches the finished sprites by
 * tab and item. Clothes are polygons filled from the outfit texture through a small mapping from
 * picture position to texture coordinates. Hair takes another path: a skull is drawn first with a
 * depth per pixel, then the hair mesh is rasterised against that depth. Both paths work in picture
 * units with y up, and start from a transparent square.
 */
#include "content/shop_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "content/hair.h"
#include "content/outfits.h"
#include "content/textures.h"
#include "platform/asset/mesh.h"

namespace sk::content {

namespace {

constexpr int kSize = kShopPictureSize;
const Color kOutline = Color::Hex(0x0b1526);
const Color kSkin = Color::Hex(0xd9a27a);

using Shape = std::vector<Vec2>;  // a polygon in picture units (0..1, y up)

// Even-odd test: a ray from p towards +x flips the answer at each edge it crosses. An empty
// polygon skips the loop and gives false.
bool Inside(const Shape& poly, Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    // One end must be above p.y and the other not, so a corner shared by two edges is not counted
    // twice, and a horizontal edge is skipped before it could divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The shapes form a union: where two overlap, the point stays inside instead of cancelling out as
// it would in one even-odd polygon.
bool InsideAny(const std::vector<Shape>& shapes, Vec2 p) {
  for (const Shape& s : shapes)
    if (Inside(s, p)) return true;
  return false;
}

// Clamped because callers pass factors above 1, such as 1.08 at the top of a garment; alpha is
// kept.
Color Shade(Color c, float f) {
  return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f),
          std::clamp(c.b * f, 0.f, 1.f), c.a};
}

// Nearest texel of `tex` at (u, v), v = 0 at row 0.
Color Sample(const Texture& tex, float u, float v) {
  // u wraps because it runs around the body, while v stops at the ends. In a 64-pixel texture v =
  // 1 becomes 0.999 and reads row 63.
  u -= std::floor(u);
  v = std::clamp(v, 0.f, 0.999f);
  return tex.GetPixel(std::min(int(u * float(tex.width())), tex.width() - 1),
                      std::min(int(v * float(tex.height())), tex.height() - 1));
}

// A garment: every pixel inside the shapes takes the texture at uv(p), shaded from top to
// bottom, with a dark outline so light kits stand out on the page.
template <class UvFn>
TexturePtr Garment(const char* name, const std::vector<Shape>& shapes, const Texture& tex,
                   UvFn uv) {
  TexturePtr out = MakeTexture(kSize, kSize, Color::Clear(), name);
  out->repeat = false;
  const float px = 1.f / float(kSize);
  // The outline is about two pixels thick: a pixel belongs to it when a point 2.2 pixels left,
  // right, above or below lies outside all the shapes. Joints between overlapping shapes therefore
  // get no line.
  const float edge = 2.2f * px;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const Vec2 p((float(x) + 0.5f) * px, (float(y) + 0.5f) * px);
      if (!InsideAny(shapes, p)) continue;
      const bool border =
          !InsideAny(shapes, p + Vec2(edge, 0)) || !InsideAny(shapes, p - Vec2(edge, 0)) ||
          !InsideAny(shapes, p + Vec2(0, edge)) || !InsideAny(shapes, p - Vec2(0, edge));
      if (border) {
        out->SetPixel(x, y, kOutline);
        continue;
      }
      const Vec2 t = uv(p);
      Color c = Sample(tex, t.x, t.y);
      // Opaque whatever the texture's alpha, so only the area outside the shapes stays
      // see-through.
      c.a = 1;
      out->SetPixel(x, y, Shade(c, 0.78f + 0.3f * p.y));
    }
  }
  return out;
}

// Round parts of the figure wrap u once around with the front centre at 0.25: a picture
// shows the front half.
float FrontU(float x) {
  // x = 0 gives u = 0, the middle gives 0.25 and x = 1 gives 0.5.
  return 0.25f + (x - 0.5f) * 0.5f;
}

TexturePtr Shirt(const Texture& tex) {
  const Shape body = {{0.40f, 0.88f}, {0.27f, 0.84f}, {0.06f, 0.66f}, {0.17f, 0.52f},
                      {0.29f, 0.61f}, {0.29f, 0.10f}, {0.71f, 0.10f}, {0.71f, 0.61f},
                      {0.83f, 0.52f}, {0.94f, 0.66f}, {0.73f, 0.84f}, {0.60f, 0.88f},
                      {0.50f, 0.79f}};
  // The v mapping spans the outline's own height, hem at 0.10 to collar at 0.88. The sleeves use
  // the same mapping as the chest, so a pattern runs straight across. Moving the outline's top or
  // bottom means changing these two numbers as well.
  return Garment("ShopShirt", {body}, tex,
                 [](Vec2 p) { return Vec2(FrontU(p.x), (p.y - 0.10f) / 0.78f); });
}

TexturePtr Shorts(const Texture& tex) {
  const Shape s = {{0.20f, 0.82f}, {0.80f, 0.82f}, {0.86f, 0.22f}, {0.55f, 0.18f},
                   {0.50f, 0.50f}, {0.45f, 0.18f}, {0.14f, 0.22f}};
  return Garment("ShopShorts", {s}, tex,
                 [](Vec2 p) { return Vec2(FrontU(p.x), (p.y - 0.18f) / 0.64f); });
}

TexturePtr Sock(const Texture& tex) {
  const Shape s = {{0.36f, 0.92f}, {0.62f, 0.92f}, {0.62f, 0.34f}, {0.80f, 0.27f},
                   {0.86f, 0.18f}, {0.82f, 0.09f}, {0.40f, 0.09f}, {0.36f, 0.16f}};
  return Garment("ShopSock", {s}, tex, [](Vec2 p) {
    // The leg's centre line, x = 0.49, lands on the front centre. The factor 1.6 spreads the
    // narrow leg over more of the pattern: its edges at 0.36 and 0.62 give u of about 0.15 and
    // 0.35.
    return Vec2(FrontU(0.5f + (p.x - 0.49f) * 1.6f), (p.y - 0.09f) / 0.83f);
  });
}

TexturePtr Boot(const Texture& tex) {
  const Shape upper = {{0.08f, 0.30f}, {0.09f, 0.50f}, {0.30f, 0.58f}, {0.52f, 0.60f},
                       {0.58f, 0.74f}, {0.86f, 0.74f}, {0.90f, 0.46f}, {0.93f, 0.30f}};
  const Shape sole = {{0.06f, 0.22f}, {0.06f, 0.31f}, {0.95f, 0.31f}, {0.95f, 0.22f}};
  std::vector<Shape> shapes = {upper, sole};
  // Four studs, each reaching up to 0.23, just past the sole's lower edge at 0.22, so they join it
  // without an outline between them.
  for (float x : {0.16f, 0.30f, 0.62f, 0.80f})
    shapes.push_back({{x, 0.14f}, {x + 0.06f, 0.14f}, {x + 0.07f, 0.23f}, {x - 0.01f, 0.23f}});
  TexturePtr t =
      Garment("ShopBoot", shapes, tex, [](Vec2 p) { return Vec2(p.x, (p.y - 0.22f) / 0.52f); });
  // The sole and studs in the boot's own darkest tone would vanish: they are a plain dark grey.
  const float px = 1.f / float(kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Vec2 p((float(x) + 0.5f) * px, (float(y) + 0.5f) * px);
      // The limit of 0.28 lies below the upper's lowest edge at 0.30, so the upper keeps its
      // texture; outline and empty pixels are left as they are.
      if (p.y < 0.28f && t->GetPixel(x, y).a > 0 && t->GetPixel(x, y) != kOutline)
        t->SetPixel(x, y, Color::Hex(0x2f3542));
    }
  return t;
}

// A head seen from a little to the side, wearing hair model `model` (-1: none). The skull is
// the ellipsoid the hair models are fitted to; the hair is the model's own triangles,
// depth-buffered and lit like the figure in the match.
TexturePtr Head(int model) {
  TexturePtr out = MakeTexture(kSize, kSize, Color::Clear(), "ShopHair");
  out->repeat = false;
  const float yaw = 0.45f, pitch = -0.12f;
  // Turns a point about the vertical axis, then tips it about the horizontal one. Afterwards a
  // larger z is nearer the viewer, and the face points slightly right and up. It only rotates, so
  // normals can use it too.
  auto view = [&](Vec3 v) {
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    Vec3 r(cy * v.x + sy * v.z, v.y, -sy * v.x + cy * v.z);
    return Vec3(r.x, cp * r.y - sp * r.z, sp * r.y + cp * r.z);
  };
  const float scale = 2.3f;  // metres to picture units
  const Vec2 centre(0.5f, 0.47f);
  const Vec3 skull(0, 0.11f, 0), radii(0.104f, 0.118f, 0.114f);
  // x and y come out in pixels and z stays in metres, measured from the skull's centre, which
  // itself lands on (96, 90.24) with depth 0. There is no perspective.
  auto toPixel = [&](Vec3 v) {
    Vec3 s = view(v - skull);
    return Vec3((centre.x + s.x * scale) * float(kSize), (centre.y + s.y * scale) * float(kSize),
                s.z);
  };
  // The light is fixed in view space, so hair normals must pass through view() before they meet
  // it; the skull's normals are built there already.
  const Vec3 light = glm::normalize(Vec3(-0.35f, 0.6f, 0.75f));
  std::vector<float> depth(size_t(kSize * kSize), -1e9f);

  // The neck, then the skull with its face.
  const float px = 1.f / float(kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Vec2 p((float(x) + 0.5f) * px, (float(y) + 0.5f) * px);
      if (std::fabs(p.x - 0.49f) < 0.11f && p.y < 0.36f && p.y > 0.08f) {
        out->SetPixel(x, y, Shade(kSkin, 0.8f));
        depth[size_t(y * kSize + x)] = 0.05f;  // the neck hides hair that hangs behind it
      }
      // The skull is filled as an upright ellipse straight in picture space. Its surface height,
      // sqrt(q), gives both the normal and the depth, at most 0.114 in the middle. It overwrites
      // the neck where they overlap, so the chin stays in front.
      const float ex = (p.x - centre.x) / (radii.x * scale * 1.04f);
      const float ey = (p.y - centre.y) / (radii.y * scale);
      const float q = 1 - ex * ex - ey * ey;
      if (q <= 0) continue;
      const Vec3 n = glm::normalize(Vec3(ex, ey, std::sqrt(q)));
      depth[size_t(y * kSize + x)] = std::sqrt(q) * radii.z;
      out->SetPixel(x, y, Shade(kSkin, 0.55f + 0.5f * std::max(0.f, glm::dot(n, light))));
    }
  for (float side : {-1.f, 1.f}) {  // the eyes
    // Eyes change colour only. The depth remains the skull's, so a fringe drawn later can still
    // cover them.
    Vec3 e = toPixel(Vec3(0.035f * side, 0.10f, 0.105f));
    for (int y = int(e.y) - 4; y <= int(e.y) + 4; ++y)
      for (int x = int(e.x) - 4; x <= int(e.x) + 4; ++x)
        if (x >= 0 && y >= 0 && x < kSize && y < kSize &&
            (float(x) - e.x) * (float(x) - e.x) + (float(y) - e.y) * (float(y) - e.y) < 12)
          out->SetPixel(x, y, Color::Hex(0x2b1d14));
  }

  // With no mesh the bare head is the finished picture.
  MeshPtr mesh = HairModelMesh(model);
  if (mesh && !mesh->submeshes.empty()) {
    const auto& idx = mesh->submeshes[0];
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      Vec3 a = toPixel(mesh->vertices[idx[t]]), b = toPixel(mesh->vertices[idx[t + 1]]),
           c = toPixel(mesh->vertices[idx[t + 2]]);
      // Each triangle is flat: its first corner supplies the normal and the colour for the whole
      // face.
      const Vec3 n = view(mesh->normals[idx[t]]);
      Color col = mesh->colors.empty() ? Color::Hex(0x3b2416) : mesh->colors[idx[t]];
      col = Shade(col, 0.5f + 0.65f * std::max(0.f, glm::dot(n, light)));
      col.a = 1;
      // Twice the signed area in pixels. Dividing the weights by it cancels the sign, so triangles
      // of either winding are drawn; near-zero ones are dropped before that division.
      const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      if (std::fabs(area) < 1e-6f) continue;
      // The box is clipped to the picture, so a triangle wholly outside gives an empty range.
      const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
      const int x1 = std::min(kSize - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
      const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
      const int y1 = std::min(kSize - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
          const float w0 = ((b.x - fx) * (c.y - fy) - (c.x - fx) * (b.y - fy)) / area;
          const float w1 = ((c.x - fx) * (a.y - fy) - (a.x - fx) * (c.y - fy)) / area;
          const float w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          const float z = w0 * a.z + w1 * b.z + w2 * c.z;
          // Hair lies on the skull: a small bias keeps a close-cropped shell in front of it.
          float& d = depth[size_t(y * kSize + x)];
          // Over a skull depth of 0.10, hair at 0.085 is drawn and hair at 0.07 is not. The same
          // margin holds between hair triangles, so among close layers the later one in the mesh
          // wins.
          if (z < d - 0.02f) continue;
          d = z;
          out->SetPixel(x, y, col);
        }
    }
  }
  return out;
}

}  // namespace

SpritePtr ShopItemPicture(int tab, int id) {
  // Only finished pictures are stored; an invalid tab or id returns null before reaching the map
  // and is checked again next time.
  static std::map<std::pair<int, int>, SpritePtr> made;
  if (auto it = made.find({tab, id}); it != made.end()) return it->second;
  const OutfitTextures& o = Outfits();
  // The order here is the tab number, and must match the choice of painter below.
  const std::vector<TexturePtr>* lists[4] = {&o.uniforms, &o.shorts, &o.socks, &o.shoes};
  TexturePtr pic;
  if (tab >= 0 && tab < 4) {
    const auto& list = *lists[tab];
    if (id < 0 || id >= int(list.size()) || !list[size_t(id)]) return nullptr;
    const Texture& tex = *list[size_t(id)];
    pic = tab == 0 ? Shirt(tex) : tab == 1 ? Shorts(tex) : tab == 2 ? Sock(tex) : Boot(tex);
  } else if (tab == 4) {
    // Hair ids run one ahead of the models: id 0 asks for model -1, a bare head, and id
    // kHairModelCount is valid and means the last model.
    if (id < 0 || id > kHairModelCount) return nullptr;
    pic = Head(id - 1);
  } else {
    return nullptr;
  }
  SpritePtr s = MakeSprite(pic, pic->name + std::to_string(id));
  made[{tab, id}] = s;
  return s;
}

}  // namespace sk::content
