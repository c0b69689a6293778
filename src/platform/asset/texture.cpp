/*
 * Keeps 8-bit pixels row by row in one array, one byte each for R8 and four otherwise. A texture
 * is filled when constructed, or made by OnDemand, which stores a paint callback and leaves the
 * array empty until an access such as SetPixel or GetPixel runs MakePixels.
 */
#include "platform/asset/texture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace sk {

namespace {
// Content may be made on worker threads at start-up.
std::atomic<uint64_t> gNextTextureUid{1};
// Clamping keeps the cast in range, and adding 0.5 rounds to nearest: 0.5 becomes 128 and 1
// becomes 255.
uint8_t ToByte(float v) {
  return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
// b / 255.f for every byte, looked up: painters read back every pixel they blend.
constexpr std::array<float, 256> kByteToFloat = [] {
  std::array<float, 256> t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = float(i) / 255.f;
  return t;
}();
}  // namespace

Texture::Texture(int width, int height, Color fill, PixelFormat format)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      format_(format),
      uid_(gNextTextureUid++) {
  // One pixel converted, then copied: generated textures are made by the dozen at start-up.
  const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  const size_t n = size_t(width_) * size_t(height_);
  if (format_ == PixelFormat::R8) {
    pixels_.assign(n, px[0]);
    return;
  }
  if (px[0] == px[1] && px[1] == px[2] && px[2] == px[3]) {
    pixels_.assign(n * 4, px[0]);
    return;
  }
  pixels_.resize(n * 4);
  for (size_t i = 0; i < n; ++i) std::memcpy(&pixels_[i * 4], px, 4);
}

Texture::Texture(int width, int height, Unpainted)
    : width_(std::max(1, width)), height_(std::max(1, height)), uid_(gNextTextureUid++) {}

std::shared_ptr<Texture> Texture::OnDemand(int width, int height,
                                           std::function<void(std::vector<uint8_t>&)> paint) {
  std::shared_ptr<Texture> t(new Texture(width, height, Unpainted{}));
  t->pending_ = std::make_unique<Pending>();
  t->pending_->paint = std::move(paint);
  return t;
}

// Needs pending_ to be set. Threads arriving together wait for a single painting, and later calls
// return at once. The callback starts from zeroed RGBA bytes and must not read or set pixels
// through this same texture, as that would re-enter the running call_once.
void Texture::MakePixels() const {
  std::call_once(pending_->made, [this] {
    pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
    if (pending_->paint) pending_->paint(pixels_);
    pending_->paint = nullptr;
  });
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Painting has to come first: the array is still empty, and a later painting would wipe this
  // pixel.
  if (pending_) MakePixels();
  if (format_ == PixelFormat::R8) {
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = ToByte(c.r);
    return;
  }
  size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  // Reads outside the texture take the nearest edge pixel, whereas SetPixel ignores such
  // positions.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  if (pending_) MakePixels();
  if (format_ == PixelFormat::R8) {
    float v = kByteToFloat[pixels_[size_t(y) * size_t(width_) + size_t(x)]];
    return {v, v, v, v};
  }
  size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
  return {kByteToFloat[pixels_[i]], kByteToFloat[pixels_[i + 1]], kByteToFloat[pixels_[i + 2]],
          kByteToFloat[pixels_[i + 3]]};
}

}  // namespace sk
