// An RGBA8 image in memory. The renderer uploads it on first use and again after
// MarkChanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sk {

class Texture {
 public:
  Texture(int width, int height, Color fill = Color::White());
  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  /// Bumps the version so the renderer uploads the pixels again.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  uint64_t uid() const { return uid_; }
  std::string name;
  bool filterNearest = false;
  bool repeat = true;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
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
