/*
 * Turns a buffer holding a PNG or JPEG into a four-channel texture. The checks run from cheap to
 * costly: signature, byte count, then the stated width and height, and pixels are decoded only
 * after all have passed. Each early return pairs a null texture with a reason.
 */
#include "platform/asset/image_decode.h"

#include <stb_image.h>

#include <cstring>
#include <limits>

namespace sk {

namespace {
bool IsPng(const std::vector<uint8_t>& b) {
  static const uint8_t kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), kMagic, 8) == 0;
}
bool IsJpeg(const std::vector<uint8_t>& b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}
}  // namespace

DecodedImage DecodeImage(const std::vector<uint8_t>& bytes, int maxSide) {
  if (!IsPng(bytes) && !IsJpeg(bytes)) return {nullptr, "not a PNG or JPEG image"};
  // stb takes the length as an int, so a larger size could not survive the cast below.
  if (bytes.size() > size_t(std::numeric_limits<int>::max())) return {nullptr, "too large"};
  int w = 0, h = 0, channels = 0;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = int(bytes.size());
  if (!stbi_info_from_memory(data, len, &w, &h, &channels))
    return {nullptr, std::string("damaged image: ") + stbi_failure_reason()};
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return {nullptr, "image of " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels is outside 1 to " + std::to_string(maxSide) + " a side"};
  // The last argument forces four channels whatever the file holds, so the copy's w * h * 4 bytes
  // match.
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
  if (!pixels) return {nullptr, std::string("damaged image: ") + stbi_failure_reason()};
  auto tex = std::make_shared<Texture>(w, h);
  // Rows top first in the file; the texture keeps them in the same order as other pictures.
  std::memcpy(tex->pixels().data(), pixels, size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  tex->repeat = false;
  return {tex, {}};
}

}  // namespace sk
