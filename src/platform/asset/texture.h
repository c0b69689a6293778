// An image in memory: RGBA8, or one byte a pixel for masks such as the glyph atlas. The
// renderer uploads it on first use and again after MarkChanged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sk {

enum class PixelFormat {
  Rgba8,  // four bytes a pixel: red, green, blue, alpha
  R8,     // one byte a pixel, sampled as that value in all four channels (a quarter the memory)
};

class Texture {
 public:
  Texture(int width, int height, Color fill = Color::White(),
          PixelFormat format = PixelFormat::Rgba8);
  /// An RGBA8 texture whose pixels (width * height * 4 bytes, zeroed) `paint` fills when first
  /// read, for a run that never draws: its size and name are there at once. Reading is safe
  /// from two threads.
  static std::shared_ptr<Texture> OnDemand(int width, int height,
                                           std::function<void(std::vector<uint8_t>&)> paint);
  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  /// Bytes a pixel in `pixels()`: rows are `width() * bytesPerPixel()` bytes, top row first.
  int bytesPerPixel() const { return format_ == PixelFormat::R8 ? 1 : 4; }
  std::vector<uint8_t>& pixels() {
    if (pending_) MakePixels();
    return pixels_;
  }
  const std::vector<uint8_t>& pixels() const {
    if (pending_) MakePixels();
    return pixels_;
  }
  /// An R8 texture keeps the colour's red.
  void SetPixel(int x, int y, Color c);
  /// An R8 texture gives its value in all four channels, as the renderer samples it.
  Color GetPixel(int x, int y) const;
  /// Bumps the version so the renderer uploads the pixels again.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  uint64_t uid() const { return uid_; }
  std::string name;
  bool filterNearest = false;
  bool repeat = true;

 private:
  struct Pending {
    std::once_flag made;
    std::function<void(std::vector<uint8_t>&)> paint;
  };
  struct Unpainted {};
  Texture(int width, int height, Unpainted);
  void MakePixels() const;

  int width_, height_;
  PixelFormat format_ = PixelFormat::Rgba8;
  mutable std::vector<uint8_t> pixels_;
  std::unique_ptr<Pending> pending_;
  uint64_t version_ = 1;
  uint64_t uid_;
};

using TexturePtr = std::shared_ptr<Texture>;

/// A region of a texture, as the UI's images use it.
struct Sprite {
  TexturePtr texture;
  Rect uv{0, 0, 1, 1};
  std::string name;
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace sk
