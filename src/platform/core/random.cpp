/*
 * Spreads a 64-bit seed over four words of state that NextU32 steps; Value and both Range
 * overloads draw from it, so call order decides every result.
 */
#include "platform/core/random.h"

namespace sk {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// Needs k from 1 to 31, since a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = uint32_t(a);
  s_[1] = uint32_t(a >> 32);
  s_[2] = uint32_t(b);
  s_[3] = uint32_t(b >> 32);
  // An all-zero state would never leave zero, as the step only shifts, rotates and xors.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range uses up no draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting because the span can reach 2^32 - 1; with Range(0, 6), a draw of
  // 0x80000000 gives 3.
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // Multiply-shift maps 32 random bits onto the span without a modulo bias worth noticing.
  uint64_t r = (uint64_t(NextU32()) * span) >> 32;
  return int(int64_t(minInclusive) + int64_t(r));
}

float Random::Value() {
  // 24 bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  return float(NextU32() >> 8) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace sk
