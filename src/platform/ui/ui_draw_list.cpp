// Builds the UI pass: images as sprite quads (simple, filled, nine-slice), texts as glyph
// quads from the font atlas, all in screen pixels, in draw order, clipped by masks.
#include "platform/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/font.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tree.h"

namespace sk {

namespace {

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Absolute tolerance for comparing corner positions in screen pixels.
bool Near(float a, float b) {
  return std::fabs(a - b) < 1e-3f;
}

/// One quad of a node: `local` in the node's space (y up), `uv` with (x, y) at the top left.
void Emit(UiDrawList& out, const UiNode& node, Rect local, Rect uv, const Color& color,
          const Texture* texture, bool alphaTexture) {
  // Dropping empty and fully transparent quads here lets callers pass zero-sized pieces, such as
  // the unused cells of a nine-slice or an image filled to 0.
  if (local.width <= 0 || local.height <= 0 || color.a <= 0) return;
  UiQuad q;
  // Local y points up, so the top edge is local.y + local.height. The order is top left, top
  // right, bottom right, bottom left, and the texture coordinates below must match it.
  q.corners = {node.ToScreen({local.x, local.y + local.height}),
               node.ToScreen({local.x + local.width, local.y + local.height}),
               node.ToScreen({local.x + local.width, local.y}), node.ToScreen({local.x, local.y})};
  float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  q.uvs = {Vec2(u0, v0), Vec2(u1, v0), Vec2(u1, v1), Vec2(u0, v1)};
  q.color = color;
  // A plain pointer: the quad does not keep the texture alive, so the list must not outlive it.
  q.texture = texture;
  q.alphaTexture = alphaTexture;

  if (node.clipped) {
    Rect bounds = BoundsOf(q.corners);
    Rect inside = Intersect(bounds, node.clip);
    // Wholly outside the clip, nothing is drawn.
    if (inside.width <= 0 || inside.height <= 0) return;
    const Vec2 tl = q.corners[0], tr = q.corners[1], bl = q.corners[3];
    // The cut below treats corner 0 as the top left of an axis-aligned box, so turned or mirrored
    // quads must fail this test.
    bool upright = Near(tl.x, bl.x) && Near(tl.y, tr.y) && tr.x > tl.x && bl.y > tl.y;
    if (upright && (inside.width < bounds.width || inside.height < bounds.height)) {
      // Cut the quad to the clip and move its texture coordinates with it.
      float fx0 = (inside.x - bounds.x) / bounds.width;
      float fx1 = (inside.x + inside.width - bounds.x) / bounds.width;
      float fy0 = (inside.y - bounds.y) / bounds.height;
      float fy1 = (inside.y + inside.height - bounds.y) / bounds.height;
      // The same fractions cut position and texture, so the picture is cropped and not squeezed. A
      // quad from x = 0 to 100 clipped to 25..100 has fx0 = 0.25 and fx1 = 1, which turns u from
      // 0..0.4 into 0.1..0.4.
      float nu0 = u0 + (u1 - u0) * fx0, nu1 = u0 + (u1 - u0) * fx1;
      float nv0 = v0 + (v1 - v0) * fy0, nv1 = v0 + (v1 - v0) * fy1;
      float x0 = inside.x, x1 = inside.x + inside.width;
      float y0 = inside.y, y1 = inside.y + inside.height;
      q.corners = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
      q.uvs = {Vec2(nu0, nv0), Vec2(nu1, nv0), Vec2(nu1, nv1), Vec2(nu0, nv1)};
    }
    // A turned quad inside a mask is kept whole when it touches the clip at all.
  }
  out.push_back(q);
}

// The largest box of the given width / height ratio, centred in r. For aspect 1, a 200 x 100 box
// becomes 100 x 100 moved right by 50. Degenerate input comes back unchanged.
Rect FitAspect(Rect r, float aspect) {
  if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Cuts the rectangle and the sprite's uv along four lines per axis and emits the nine cells
// between them. Only the corners keep their size; cells without area are dropped by Emit.
void AddSliced(UiDrawList& out, const UiNode& node, const Image& img, Rect r, Rect uv,
               const Texture* tex, const Color& color) {
  // Insets in canvas pixels (left, bottom, right, top), shrunk together when the rectangle
  // is smaller than the corners.
  Vec4 b = glm::max(img.border, Vec4(0)) * std::max(0.f, img.borderScale);
  // Insets of 30 and 30 in a rectangle 40 wide are scaled by 40 / 60 to 20 each, leaving no middle
  // column. The axes shrink independently.
  float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
  float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
  Vec4 cb(b.x * sx, b.y * sy, b.z * sx, b.w * sy);
  float texW = tex ? float(tex->width()) : 1, texH = tex ? float(tex->height()) : 1;
  // Taken from the unscaled border and the whole texture's size, because uv is measured over the
  // texture. A shrunken corner therefore still shows all of its art: 16 pixels of a 256 wide
  // texture are always 0.0625.
  Vec4 ub = glm::max(img.border, Vec4(0)) / Vec4(texW, texH, texW, texH);
  float xs[4] = {r.x, r.x + cb.x, r.x + r.width - cb.z, r.x + r.width};
  float ys[4] = {r.y, r.y + cb.y, r.y + r.height - cb.w, r.y + r.height};  // bottom to top
  float us[4] = {uv.x, uv.x + ub.x, uv.x + uv.width - ub.z, uv.x + uv.width};
  // v points down while these lines run upwards, so the bottom inset is subtracted from the
  // largest v and the top inset added to the smallest.
  float vs[4] = {uv.y + uv.height, uv.y + uv.height - ub.y, uv.y + ub.w, uv.y};  // bottom to top
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      // The upper line of the cell has the smaller v, so the uv rectangle starts at j + 1 and its
      // height stays positive.
      Rect cellUv{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
      Emit(out, node, cell, cellUv, color, tex, false);
    }
  }
}

void AddImage(UiDrawList& out, const UiNode& node, const Image& img) {
  Color color = img.color;
  // A Button whose component is disabled leaves the image's own colour untouched.
  if (const Button* b = node.object->GetComponent<Button>(); b && b->enabled())
    color = Multiply(color, b->tint());
  const Texture* tex = img.sprite && img.sprite->texture ? img.sprite->texture.get() : nullptr;
  Rect uv = tex ? img.sprite->uv : Rect{0, 0, 1, 1};
  Rect r = node.rect;
  if (img.preserveAspect && tex && uv.height != 0) {
    // The sprite's shape in pixels, not the texture's: uv 0.5 x 0.25 of a 512 x 512 texture is 256
    // x 128, so 2. The absolute value allows for flipped uv.
    float aspect = std::fabs(uv.width * float(tex->width()) / (uv.height * float(tex->height())));
    // Done before the fill, so fillAmount is a share of the fitted box.
    r = FitAspect(r, aspect);
  }
  switch (img.type) {
    case ImageType::Simple:
      Emit(out, node, r, uv, color, tex, false);
      break;
    case ImageType::Filled: {
      float f = std::clamp(img.fillAmount, 0.f, 1.f);
      if (img.fillMethod == FillMethod::Horizontal) {
        // Rectangle and uv shrink together, which cuts the picture instead of squeezing it.
        r.width *= f;
        uv.width *= f;
      } else {
        r.height *= f;  // grows up from the bottom edge
        // The part that stays is the bottom one, which has the larger v: a fill of 0.25 on uv 0..1
        // uses v from 0.75 to 1.
        uv.y += uv.height * (1 - f);
        uv.height *= f;
      }
      Emit(out, node, r, uv, color, tex, false);
      break;
    }
    case ImageType::Sliced:
      AddSliced(out, node, img, r, uv, tex, color);
      break;
  }
}

void AddText(UiDrawList& out, const UiNode& node, Text& text) {
  if (text.color.a <= 0 || text.text.empty()) return;
  // Must come before glyphs(), which returns the last layout. The layout is stored in the Text,
  // which is why it is not const here.
  LayoutTextIn(text, node.rect);
  const Texture* atlas = Font::Get(text.bold).atlas().get();
  for (const PlacedGlyph& g : text.glyphs()) {
    // Glyph rectangles are relative to the bottom left of the text's rectangle.
    Rect local{node.rect.x + g.rect.x, node.rect.y + g.rect.y, g.rect.width, g.rect.height};
    Emit(out, node, local, g.uv, text.color, atlas, true);
  }
}

}  // namespace

UiDrawList BuildUiDrawList(Scene& active, Scene& persistent, int screenWidth, int screenHeight) {
  UiDrawList out;
  // Quads are appended in the order of the walk, and that order is the drawing order. Components
  // of one object follow their order in its list.
  WalkUi(active, persistent, Vec2(float(screenWidth), float(screenHeight)),
         [&](const UiNode& node) {
           for (const auto& c : node.object->components()) {
             if (!c->enabled()) continue;
             if (auto* img = dynamic_cast<const Image*>(c.get())) {
               AddImage(out, node, *img);
             } else if (auto* text = dynamic_cast<Text*>(c.get())) {
               AddText(out, node, *text);
             }
           }
         });
  return out;
}

}  // namespace sk
