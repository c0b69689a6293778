// Coin and list arithmetic at the ends of the int range, as a damaged profile or a fuzzer
// feeds it: held at the ends, never wrapped.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/log.h"
#include "platform/store/store.h"
#include "profile/profile.h"

namespace sk {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(ProfileExtremesTest, PurchasesAndRewardsSaturate) {
  Log::SetQuiet(true);
  struct Case {
    int32_t money, price, after;
  };
  const Case cases[] = {
      {0, kMin, kMax},  // found by the bought-list fuzzer: -price does not exist for INT_MIN
      {kMin, 1, kMin}, {kMax, -1, kMax}, {kMin, kMax, kMin}, {5, 3, 2}, {-1, kMax, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + " - " + std::to_string(c.price));
    MemoryStore store;
    Profile p(store);
    p.Set(ProfileKeys::kMoney, c.money);
    p.Purchase(OutfitCategory::Hair, 4, c.price);
    EXPECT_EQ(p.Get(ProfileKeys::kMoney), c.after);
    EXPECT_TRUE(p.Owns(OutfitCategory::Hair, 4));
  }
  MemoryStore store;
  Profile p(store);
  p.Set(ProfileKeys::kMoney, kMax);
  EXPECT_EQ(p.AddMoney(kMax), kMax);
  EXPECT_EQ(p.AddMoney(kMin), -1);
  EXPECT_EQ(p.AddMoney(kMin), kMin);
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace sk
