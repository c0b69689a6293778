// What the UI pass draws: textured, tinted quads in screen pixels (origin top left), in draw
// order. The UI builds the list; the renderer only draws it.
#pragma once

#include <array>
#include <vector>

#include "platform/asset/texture.h"
#include "platform/core/math.h"

namespace sk {

class Scene;

struct UiQuad {
  std::array<Vec2, 4> corners;  // screen pixels: top-left, top-right, bottom-right, bottom-left
  std::array<Vec2, 4> uvs;      // texture coordinates for the same corners; v = 0 is the
                                // texture's first pixel row (Texture::GetPixel(x, 0))
  Color color = Color::White();
  const Texture* texture = nullptr;  // null: plain colour
  bool alphaTexture = false;         // the texture's red channel is coverage (font atlas)
};

using UiDrawList = std::vector<UiQuad>;

/// Every active canvas of the scenes, back to front, for a screen of the given size.
UiDrawList BuildUiDrawList(Scene& active, Scene& persistent, int screenWidth, int screenHeight);

}  // namespace sk
