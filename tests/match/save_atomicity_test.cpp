// One player action, one commit: every save a level pass makes holds either none or all of its
// writes, so a run that ends between two saves cannot keep half a pass.
#include <gtest/gtest.h>

#include <vector>

#include "match/match_harness.h"
#include "platform/core/random.h"
#include "profile/profile.h"

namespace sk {
namespace {

// Remembers what each save made durable.
class CommitLog : public MemoryStore {
 public:
  bool Save() override {
    commits.push_back(Snapshot());
    return MemoryStore::Save();
  }
  std::vector<std::map<std::string, StoreValue, std::less<>>> commits;
};

class SaveAtomicityTest : public MatchTest {
 protected:
  SaveAtomicityTest() {
    auto s = std::make_unique<CommitLog>();
    log = s.get();
    store = s.get();
    engine.SetStore(std::move(s));
  }
  CommitLog* log = nullptr;
};

int32_t IntIn(const std::map<std::string, StoreValue, std::less<>>& s, const std::string& key) {
  auto it = s.find(key);
  return it == s.end() ? 0 : std::get<int32_t>(it->second);
}

TEST_F(SaveAtomicityTest, ALevelPassIsCommittedWhole) {
  for (int level : {0, 3}) {
    SCOPED_TRACE(level);
    store->SetInt("testLevel", level);
    store->SetInt("currentTestLevel", level);
    store->SetInt("money", 7);
    store->Save();
    log->commits.clear();
    Load("Test yourself");
    NeutraliseBall();
    for (int shot = 0; shot < 3 && ctl().status != Status::FINISH; ++shot)
      ASSERT_TRUE(PlayTurn(true));
    ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 2));
    Step(1);
    const std::string unlock = Profile::TestLevelUnlockKey(level + 1);
    ASSERT_EQ(store->GetInt(unlock), 1);
    for (const auto& commit : log->commits) {
      // Each commit shows the level untouched, or raised by two with its unlock and its coins.
      const int32_t current = IntIn(commit, "currentTestLevel");
      if (current == level) {
        EXPECT_EQ(IntIn(commit, unlock), 0);
        EXPECT_EQ(IntIn(commit, "money"), 7);
      } else {
        EXPECT_EQ(current, level + 2);
        EXPECT_EQ(IntIn(commit, unlock), 1);
        EXPECT_EQ(IntIn(commit, "money"), 12);
      }
    }
  }
}

TEST_F(SaveAtomicityTest, AWonMatchCommitsItsRecordAndItsCoinsTogether) {
  for (const char* scene : {"Offline 1", "Freekick"}) {
    SCOPED_TRACE(scene);
    store->SetInt("money", 40);
    store->SetInt("recordWins", 0);
    store->SetInt("recordMatches", 0);
    store->Save();
    log->commits.clear();
    Load(scene);
    NeutraliseBall();
    for (bool goal : {true, false, true, false, true, false}) {
      if (ctl().status == Status::FINISH) break;
      ASSERT_TRUE(PlayTurn(goal));
    }
    ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 2));
    Step(5);
    ASSERT_EQ(store->GetInt("recordWins"), 1);
    ASSERT_EQ(store->GetInt("money"), 45);
    for (const auto& commit : log->commits) {
      // The win is there with its coins, or neither is.
      const bool recorded = IntIn(commit, "recordWins") == 1;
      EXPECT_EQ(IntIn(commit, "recordMatches"), recorded ? 1 : 0);
      EXPECT_EQ(IntIn(commit, "money"), recorded ? 45 : 40);
    }
  }
}

TEST(ProfileSaves, EveryMultiKeyHandlerSavesOnce) {
  struct Counting : MemoryStore {
    int saves = 0;
    bool Save() override { return ++saves, MemoryStore::Save(); }
  } store;
  Profile p(store);
  p.PassTestLevel();
  EXPECT_EQ(store.saves, 1);
  p.Purchase(OutfitCategory::Shoes, 3, 10);
  EXPECT_EQ(store.saves, 2);
  p.SetBotOpponent(BotOpponent{});
  EXPECT_EQ(store.saves, 3);
  p.ChooseTestLevel(2);
  EXPECT_EQ(store.saves, 4);
  // The first run writes the language, the first level, the lists, a name and an avatar.
  Random random(3);
  ASSERT_TRUE(p.RunFirstRun(4, random));
  EXPECT_EQ(store.saves, 5);
}

}  // namespace
}  // namespace sk
