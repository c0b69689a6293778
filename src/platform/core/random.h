// The game's one source of randomness. The generator (xoshiro128**, seeded by splitmix64)
// and the draw rules are our own, so one seed gives the same match on every machine.
#pragma once

#include <cstdint>

namespace sk {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  /// Whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Real number in [min, max]: both ends can come out.
  float Range(float minInclusive, float maxInclusive);
  /// Real number in [0, 1].
  float Value();

 private:
  uint32_t s_[4] = {};
};

}  // namespace sk
