// The announcer's spoken lines as the build embedded them in the binary (empty when the build
// had no speech synthesiser; the game then uses its synthesised stand-ins).
#pragma once

#include <cstdint>
#include <span>

namespace sk::content {

struct EmbeddedFile {
  const char* name;  // file name, "penalty.wav"
  std::span<const uint8_t> bytes;
};

/// Every embedded line.
std::span<const EmbeddedFile> EmbeddedVoices();

}  // namespace sk::content
