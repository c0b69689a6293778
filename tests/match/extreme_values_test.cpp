// Stored and driver-set integers at the ends of their range: every scene still plays a turn and
// passes a level with no undefined behaviour (run under the sanitizers in CI).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "match/match_harness.h"
#include "platform/core/exposure.h"
#include "profile/profile.h"

namespace sk {
namespace {

// Pushes integers to the ends of the 32-bit range and plays on, to show that no arithmetic
// overflows and no index leaves its table. The values enter by two routes: through the store
// before a scene loads, or through the exposure once it is running. Most checks are light, because
// playing the turns under the sanitizers is itself the test.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Every integer key the match reads.
const char* const kIntKeys[] = {
    "language",     "sound",           "music",         "striker",       "avatar",
    "money",        "uniformSelected", "shortSelected", "socksSelected", "shoesSelected",
    "hairSelected", "botUniform",      "botShort",      "botSocks",      "botShoes",
    "botHair",      "botName",         "botAvatar",     "testLevel",     "currentTestLevel",
    "offline",
};
const char* const kScenes[] = {"Offline 1", "Freekick", "Offline", "Test yourself"};

class ExtremeValuesTest : public MatchTest {
 protected:
  void PlayAFewTurns() {
    NeutraliseBall();
    // The first turn is a goal and the second a miss. With extreme values a match may end early or
    // refuse a turn, so a false result stops the loop without failing the test.
    for (int turn = 0; turn < 2 && ctl().status != Status::FINISH; ++turn)
      if (!PlayTurn(turn == 0)) break;
    Step(2);
  }
};

TEST_F(ExtremeValuesTest, StoredIntegersAtTheEndsOfTheirRangePlayEveryScene) {
  // The neighbours of the limits fail in different ways: negating kMin overflows while negating
  // kMin + 1 gives kMax, and kMax - 1 survives one increment but not two.
  for (int32_t value : {kMin, kMin + 1, -2, -1, kMax - 1, kMax}) {
    for (const char* scene : kScenes) {
      SCOPED_TRACE(std::string(scene) + " with every key at " + std::to_string(value));
      // Written again before every load, since the turns just played may have changed keys such as
      // the money or the turn flag.
      for (const char* key : kIntKeys) store->SetInt(key, value);
      Load(scene);
      PlayAFewTurns();
      EXPECT_EQ(engine.scenes().ActiveSceneName(), scene);
    }
  }
}

TEST_F(ExtremeValuesTest, IntegersStoredAsTextReadAsAbsent) {
  // Written once for all scenes, so later scenes also run on whatever the earlier ones have
  // stored.
  for (const char* key : kIntKeys) store->SetString(key, "lots");
  for (const char* scene : kScenes) {
    SCOPED_TRACE(scene);
    Load(scene);
    PlayAFewTurns();
  }
}

TEST_F(ExtremeValuesTest, PassingALevelAtTheTopOfTheRangeStaysThere) {
  store->SetInt("testLevel", 0);
  store->SetInt("currentTestLevel", kMax);
  // The prize of 5 would pass the limit by 3, so the sum must stop at kMax instead of wrapping to
  // a negative amount.
  store->SetInt("money", kMax - 2);
  Load("Test yourself");
  NeutraliseBall();
  ASSERT_TRUE(PlayTurn(true));
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 2));
  Step(1);
  EXPECT_EQ(store->GetInt("currentTestLevel"), kMax);
  // The unlock key is built from the level number, so it too must use kMax and not a wrapped
  // value.
  EXPECT_EQ(store->GetInt(Profile::TestLevelUnlockKey(kMax)), 1);
  EXPECT_EQ(store->GetInt("money"), kMax);
}

TEST_F(ExtremeValuesTest, DriverSetCountersAtTheEndsOfTheirRangeGoThroughTheTurnCycle) {
  RegisterExposures();
  const char* const kOfflineFields[] = {"myShootCount",   "botShootCount", "totalShoot",
                                        "myGoal",         "botGoal",       "opponentAvatarID",
                                        "opponentNameID", "pIndex"};
  const char* const kFootballerFields[] = {"myHair",     "botHair",  "myUniform",        "myShoes",
                                           "botUniform", "botShoes", "lastPositionIndex"};
  for (int32_t value : {kMin, kMax}) {
    for (const char* scene : kScenes) {
      SCOPED_TRACE(std::string(scene) + " with counters at " + std::to_string(value));
      Load(scene);
      // Set after Load, so the values land in the scripts of the scene about to be played.
      for (const char* f : kOfflineFields) EXPECT_TRUE(Exposure::Set("Offline", f, value).ok) << f;
      for (const char* f : kFootballerFields)
        EXPECT_TRUE(Exposure::Set("Footballer", f, value).ok) << f;
      // Called straight away so that the extreme clothing values are used even before a turn is
      // played.
      EXPECT_TRUE(Exposure::Call("Footballer", "ChangeClothes", Json::array()).ok);
      PlayAFewTurns();
      if (ctl().status != Status::FINISH) {
        // Nothing exceeds kMax, so there this demands that the counter stayed exactly at the top
        // after further shots. From kMin it is free to rise.
        EXPECT_GE(ctl().totalShoot, value == kMax ? kMax : kMin);
      }
    }
  }
}

}  // namespace
}  // namespace sk
