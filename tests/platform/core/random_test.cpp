#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace sk {
namespace {

// Seeds whose very first 32-bit draw has its top 24 bits all clear / all set: the draws that map
// to the ends of a real range. Found once by search; they hold as long as the algorithm does.
constexpr uint64_t kSeedLowestDraw = 3054910;
constexpr uint64_t kSeedHighestDraw = 19333426;

TEST(RandomTest, TheAlgorithmIsPinned) {
  Random r(1);
  EXPECT_EQ(r.NextU32(), 1695105466u);
  EXPECT_EQ(r.NextU32(), 1423115009u);
  EXPECT_EQ(r.NextU32(), 634581793u);
  EXPECT_EQ(r.NextU32(), 1068227753u);
  Random s(kSeedLowestDraw);
  EXPECT_EQ(s.NextU32(), 85u);
  Random t(kSeedHighestDraw);
  EXPECT_EQ(t.NextU32(), 4294967065u);
}

TEST(RandomTest, OneSeedGivesOneSequence) {
  Random a(2024), b(2024), c(2025);
  std::vector<int> fromA, fromB, fromC;
  for (int i = 0; i < 100; ++i) {
    fromA.push_back(a.Range(0, 1000));
    fromB.push_back(b.Range(0, 1000));
    fromC.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.Range(0.f, 1.f), b.Range(0.f, 1.f));
}

TEST(RandomTest, RealDrawsReachBothEnds) {
  EXPECT_EQ(Random(kSeedLowestDraw).Value(), 0.f);
  EXPECT_EQ(Random(kSeedHighestDraw).Value(), 1.f);
  EXPECT_EQ(Random(kSeedLowestDraw).Range(-2.5f, 4.f), -2.5f);
  EXPECT_EQ(Random(kSeedHighestDraw).Range(-2.5f, 4.f), 4.f);
  Random r(9);
  for (int i = 0; i < 10000; ++i) {
    float v = r.Range(1.f, 3.f);
    ASSERT_GE(v, 1.f);
    ASSERT_LE(v, 3.f);
  }
}

TEST(RandomTest, WholeDrawsNeverReturnTheUpperBound) {
  // The highest raw draw lands on the last value below the bound.
  EXPECT_EQ(Random(kSeedHighestDraw).Range(0, 10), 9);
  EXPECT_EQ(Random(kSeedHighestDraw).Range(111111, 999999), 999998);
  int widest = Random(kSeedHighestDraw).Range(INT_MIN, INT_MAX);
  EXPECT_LT(widest, INT_MAX);
  EXPECT_GT(widest, INT_MAX - 1000);
  EXPECT_EQ(Random(kSeedLowestDraw).Range(-3, 3), -3);
  Random r(11);
  bool seen[3] = {};
  for (int i = 0; i < 3000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen[v] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_EQ(r.Range(5, 5), 5);  // an empty range gives its start
  EXPECT_EQ(r.Range(5, 2), 5);
}

}  // namespace
}  // namespace sk
