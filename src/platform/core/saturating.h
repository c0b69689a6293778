// Integer arithmetic on values the game does not control (the stored profile, the automation
// driver): it stops at the ends of the int range instead of wrapping, which in C++ is undefined.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sk {

/// a + b, held at INT32_MIN / INT32_MAX.
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + int64_t(b);
  return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

/// a - b, held at INT32_MIN / INT32_MAX (-INT32_MIN itself does not exist).
constexpr int32_t SaturatingSub(int32_t a, int32_t b) {
  const int64_t difference = int64_t(a) - int64_t(b);
  return int32_t(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

/// ++v that stays at INT32_MAX. For counters the driver or the store can set.
constexpr void SaturatingIncrement(int32_t& v) {
  v = SaturatingAdd(v, 1);
}

}  // namespace sk
