// Pictures from outside (a downloaded avatar): PNG or JPEG only, told by their first bytes,
// with their size checked before anything is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/asset/texture.h"

namespace sk {

struct DecodedImage {
  TexturePtr texture;  // null on failure
  std::string error;   // why not, for the log
};

/// Decodes a PNG or JPEG of at most `maxSide` pixels a side into an RGBA texture.
DecodedImage DecodeImage(const std::vector<uint8_t>& bytes, int maxSide = 2048);

}  // namespace sk
