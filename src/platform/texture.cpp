/*
 * Keeps an image as four 0..255 values per pixel, row by row, converting float colours on write
 * and back on read.
 */
#include "platform/texture.h"

#include <algorithm>

namespace sk {

namespace {
uint64_t gNextTextureUid = 1;
// Clamping comes first because converting an out-of-range float is undefined; adding 0.5 rounds to
// nearest, so 0.5 gives 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

// Sizes below 1 become 1, so GetPixel always has an edge pixel to clamp to.
Texture::Texture(int width, int height, Color fill)
    : width_(std::max(1, width)), height_(std::max(1, height)), uid_(gNextTextureUid++) {
  pixels_.resize(size_t(width_) * size_t(height_) * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = ToByte(fill.r);
    pixels_[i + 1] = ToByte(fill.g);
    pixels_[i + 2] = ToByte(fill.b);
    pixels_[i + 3] = ToByte(fill.a);
  }
}

void Texture::SetPixel(int x, int y, Color c) {
  // Writes outside are dropped, whereas GetPixel reads the nearest edge pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
  return {pixels_[i] / 255.f, pixels_[i + 1] / 255.f, pixels_[i + 2] / 255.f,
          pixels_[i + 3] / 255.f};
}

}  // namespace sk
