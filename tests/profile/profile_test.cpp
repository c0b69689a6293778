/*
 * Checks how Profile keeps a player's data in a key-value store: starting values, lists of bought
 * outfits, coins, test levels, flags and the bot opponent. The store underneath records each key
 * written and each save in order, so a test can prepare data, clear the record, make one call and
 * compare the exact sequence. Values are then read back through Profile or from the store itself.
 * The log is static, so it is cleared before each test, and several tests count its entries.
 */
#include "profile/profile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/store/store.h"

namespace sk {
namespace {

using namespace ProfileKeys;

// A memory store that notes every write and save, in order.
class RecordingStore : public MemoryStore {
 public:
  // Holds key names without their values, plus a "<save>" mark for each save, so one comparison
  // covers order, number of writes and number of commits.
  std::vector<std::string> events;
  void SetInt(std::string_view key, int32_t value) override {
    // The view may not outlive the call, so the key is copied into a string of its own.
    events.push_back(std::string(key));
    MemoryStore::SetInt(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    events.push_back(std::string(key));
    MemoryStore::SetString(key, value);
  }
  bool Save() override {
    events.push_back("<save>");
    return MemoryStore::Save();
  }
};

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    Log::SetQuiet(true);
  }
  void TearDown() override { Log::SetQuiet(false); }
  RecordingStore store;
  // Built on store, so it must stay declared after it: members are constructed in declaration
  // order.
  Profile profile{store};
  Random random{77};
};

TEST_F(ProfileTest, FirstRunWritesTheStartingProfileInOrderOnce) {
  ASSERT_TRUE(profile.RunFirstRun(20, random));
  // The firstTime flag is written after the values it vouches for, and a single save commits them
  // all.
  EXPECT_EQ(store.events, (std::vector<std::string>{"language", "testLevel0", "uniforms", "shorts",
                                                    "socks", "hairs", "shoes", "username", "avatar",
                                                    "firstTime", "<save>"}));
  EXPECT_EQ(profile.Get(kLanguage), 1);
  EXPECT_EQ(profile.Get(kFirstTime), 1);
  EXPECT_TRUE(profile.IsTestLevelUnlocked(0));
  EXPECT_FALSE(profile.IsTestLevelUnlocked(1));
  for (auto c : {OutfitCategory::Uniform, OutfitCategory::Shorts, OutfitCategory::Socks,
                 OutfitCategory::Shoes, OutfitCategory::Hair}) {
    // A list with one id still ends in a comma, since the comma closes an id.
    EXPECT_EQ(profile.Get(BoughtListKey(c)), "0,");
    EXPECT_EQ(profile.Owned(c), std::vector<int32_t>{0});
  }
  EXPECT_GE(profile.Get(kAvatar), 0);
  EXPECT_LT(profile.Get(kAvatar), 20);
  // A new player: no coins, sound and music on, striker on the left, item 0 worn, no hair.
  for (IntKey k : {kMoney, kSound, kMusic, kStriker, kUniformSelected, kHairSelected})
    EXPECT_FALSE(profile.Has(k)) << k.name;

  store.events.clear();
  EXPECT_FALSE(profile.RunFirstRun(20, random));
  EXPECT_TRUE(store.events.empty());
}

TEST_F(ProfileTest, FirstRunNeverRepeatsEvenWithKeysMissing) {
  // The flag alone decides: with it set, missing keys do not bring the starting values back.
  profile.Set(kFirstTime, 1);  // e.g. an old profile without bought lists
  store.events.clear();
  EXPECT_FALSE(profile.RunFirstRun(20, random));
  EXPECT_TRUE(store.events.empty());
}

TEST_F(ProfileTest, UsernameIsUserAndSixDigitsInRange) {
  for (uint64_t seed = 0; seed < 300; ++seed) {
    // Each seed needs a fresh store, because the flag left by one first run would make the next
    // one do nothing.
    MemoryStore s;
    Profile p(s);
    Random r(seed);
    p.RunFirstRun(5, r);
    std::string name = p.Get(kUsername);
    ASSERT_EQ(name.size(), 10u) << name;
    ASSERT_EQ(name.substr(0, 4), "User");
    // Searching from index 4 skips "User". This check also protects std::stoi below, which throws
    // when it finds no number.
    ASSERT_EQ(name.find_first_not_of("0123456789", 4), std::string::npos) << name;
    int number = std::stoi(name.substr(4));
    ASSERT_GE(number, 111111);
    ASSERT_LT(number, 999999);
    ASSERT_LT(p.Get(kAvatar), 5);
  }
}

TEST_F(ProfileTest, FirstRunWithNoAvatarsPicksAvatarZero) {
  // With a count of 0 there is no valid index to draw, and the result must still be 0.
  profile.RunFirstRun(0, random);
  EXPECT_EQ(profile.Get(kAvatar), 0);
}

TEST_F(ProfileTest, BoughtListOwnsExactlyItsIdsAndAppendAddsOne) {
  profile.Set(kUniforms, "0,3,");
  for (int id = -1; id <= 13; ++id)
    EXPECT_EQ(profile.Owns(OutfitCategory::Uniform, id), id == 0 || id == 3) << id;
  store.events.clear();
  profile.AppendBought(OutfitCategory::Uniform, 12);
  EXPECT_EQ(profile.Get(kUniforms), "0,3,12,");
  EXPECT_EQ(store.events, (std::vector<std::string>{"uniforms", "<save>"}));
  EXPECT_EQ(profile.Owned(OutfitCategory::Uniform), (std::vector<int32_t>{0, 3, 12}));
  // 1 and 2 are both digits of the stored 12, so a plain text search would wrongly report them as
  // owned.
  EXPECT_FALSE(profile.Owns(OutfitCategory::Uniform, 1));
  EXPECT_FALSE(profile.Owns(OutfitCategory::Uniform, 2));
  EXPECT_TRUE(Log::All().empty());
}

TEST_F(ProfileTest, DamagedBoughtListsSkipTheBadPiecesAndLogOnce) {
  struct Case {
    const char* text;
    std::vector<int32_t> owned;
  };
  // A piece counts only if it is a plain number that fits 32 bits: a space or a plus sign rejects
  // it, a minus sign does not. In "0, 3,+4,5 ,6," that leaves 0 and 6.
  const Case cases[] = {
      {"0,x,3,", {0, 3}},
      {"", {}},
      {",,,", {}},
      {"0, 3,+4,5 ,6,", {0, 6}},
      {"99999999999999,2,", {2}},
      {"0,3", {0}},  // the piece after the last comma is never an id
      {"abc", {}},
      {"-1,7,", {-1, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BoughtList::Parse(c.text, c.text), c.owned);
  }
  // The table above may have logged its own damage; clearing here makes the count below cover the
  // shoes list alone.
  Log::Clear();
  profile.Set(kShoes, "0,x,3,");
  EXPECT_TRUE(profile.Owns(OutfitCategory::Shoes, 3));
  EXPECT_FALSE(profile.Owns(OutfitCategory::Shoes, 1));
  EXPECT_TRUE(profile.Owns(OutfitCategory::Shoes, 0));
  EXPECT_EQ(Log::All().size(), 1u);  // read three times, logged once
}

TEST_F(ProfileTest, AppendingToAListWithoutItsFinalCommaKeepsTheIdsApart) {
  profile.Set(kSocks, "0,3");
  // The missing comma must go in before the new id. Joining the text directly would give "0,312,",
  // losing 3 and inventing 312.
  profile.AppendBought(OutfitCategory::Socks, 12);
  EXPECT_EQ(profile.Get(kSocks), "0,3,12,");
  EXPECT_FALSE(profile.Owns(OutfitCategory::Socks, 312));
  EXPECT_TRUE(profile.Owns(OutfitCategory::Socks, 12));
}

TEST_F(ProfileTest, APurchaseTakesTheCoinsAndAppendsWithOneSave) {
  profile.Set(kMoney, 50);
  profile.Set(kHairs, "0,");
  store.events.clear();
  // 50 - 30 leaves 20 coins. Payment and item are both written before the one save, so a save
  // never holds one without the other.
  profile.Purchase(OutfitCategory::Hair, 4, 30);
  EXPECT_EQ(profile.Get(kMoney), 20);
  EXPECT_EQ(profile.Get(kHairs), "0,4,");
  EXPECT_EQ(store.events, (std::vector<std::string>{"money", "hairs", "<save>"}));
}

TEST_F(ProfileTest, FlagToggleGivesOneOnlyFromZero) {
  struct Case {
    bool present;
    int32_t stored;
    int32_t next;
  };
  // Every stored value other than 0 turns to 0, even 7 and -1, and a missing flag toggles as if it
  // were 0.
  for (Case c : {Case{true, 7, 0}, Case{true, 0, 1}, Case{true, 1, 0}, Case{true, -1, 0},
                 Case{false, 0, 1}}) {
    SCOPED_TRACE(c.stored);
    RecordingStore s;
    Profile p(s);
    if (c.present) p.Set(kSound, c.stored);
    s.events.clear();
    EXPECT_EQ(p.ToggleFlag(kSound), c.next);
    EXPECT_EQ(p.Get(kSound), c.next);
    EXPECT_EQ(s.events, (std::vector<std::string>{"sound", "<save>"}));
  }
}

TEST_F(ProfileTest, ShoesSelectedHasADefaultPerReader) {
  // While nothing is stored, the answer depends on who asks: -1, 1 or 0. Once a value is stored,
  // all readers get that value.
  EXPECT_EQ(profile.ShoesSelected(ShoesReader::MenuPreview), -1);
  EXPECT_EQ(profile.ShoesSelected(ShoesReader::Lobby), -1);
  EXPECT_EQ(profile.ShoesSelected(ShoesReader::ShopTab), 1);
  EXPECT_EQ(profile.ShoesSelected(ShoesReader::ShopSelectButton), 0);
  EXPECT_EQ(profile.ShoesSelected(ShoesReader::Match), 0);
  EXPECT_EQ(profile.Get(kShoesSelected), 0);
  profile.Set(kShoesSelected, 4);
  for (auto reader : {ShoesReader::MenuPreview, ShoesReader::Lobby, ShoesReader::ShopTab,
                      ShoesReader::ShopSelectButton, ShoesReader::Match})
    EXPECT_EQ(profile.ShoesSelected(reader), 4);
  profile.Set(kShoesSelected, 0);  // stored 0 is not absent for the shop
  EXPECT_EQ(profile.ShoesSelected(ShoesReader::ShopTab), 0);
}

TEST_F(ProfileTest, HairValueNamesTheModelBelowIt) {
  // The model index is the stored value less one, so 3 gives 2 and 0 gives -1, meaning no hair.
  // Negative values are held at -1 too.
  EXPECT_EQ(Profile::HairModelIndex(0), -1);
  EXPECT_EQ(Profile::HairModelIndex(3), 2);
  EXPECT_EQ(Profile::HairModelIndex(-4), -1);
}

TEST_F(ProfileTest, PassingLevelZeroUnlocksLevelOneAndPaysFive) {
  profile.RunFirstRun(10, random);
  profile.Set(kMoney, 7);
  profile.ChooseTestLevel(0);
  store.events.clear();
  // currentTestLevel is written twice and ends at 2, although only level 1 is newly unlocked. The
  // reward takes the coins from 7 to 12.
  profile.PassTestLevel();
  // The same writes in the same order, committed by one save so no run keeps half a pass.
  EXPECT_EQ(store.events, (std::vector<std::string>{"currentTestLevel", "testLevel1",
                                                    "currentTestLevel", "money", "<save>"}));
  EXPECT_EQ(profile.Get(kCurrentTestLevel), 2);
  EXPECT_EQ(profile.Get(kMoney), 12);
  EXPECT_EQ(store.GetInt("testLevel1"), 1);
  EXPECT_EQ(profile.Get(kTestLevel), 0);  // the level being played is untouched
  EXPECT_TRUE(profile.IsTestLevelUnlocked(0));
  EXPECT_TRUE(profile.IsTestLevelUnlocked(1));
  EXPECT_FALSE(profile.IsTestLevelUnlocked(2));
}

TEST_F(ProfileTest, LevelKeysNeverComeFromANegativeLevel) {
  EXPECT_EQ(Profile::TestLevelUnlockKey(0), "testLevel0");
  EXPECT_EQ(Profile::TestLevelUnlockKey(12), "testLevel12");
  // A negative number put straight into a key would leave a minus sign in its name, which is what
  // the loop over the stored keys looks for.
  profile.Set(kCurrentTestLevel, -9);  // damaged
  profile.PassTestLevel();
  for (auto& [key, value] : store.Snapshot()) EXPECT_EQ(key.find('-'), std::string::npos) << key;
}

TEST_F(ProfileTest, UnlockFlagsReadAndWriteTheLevelsKeyWithoutSaving) {
  EXPECT_EQ(profile.TestLevelUnlockFlag(3), 0);  // missing
  profile.SetTestLevelUnlockFlag(3, 1);
  EXPECT_EQ(profile.TestLevelUnlockFlag(3), 1);
  EXPECT_EQ(store.GetInt("testLevel3"), 1);
  EXPECT_TRUE(profile.IsTestLevelUnlocked(3));
  // One write and no save: a caller that wants the flag to last has to save it.
  EXPECT_EQ(store.events, (std::vector<std::string>{"testLevel3"}));
  // A damaged level number reads and writes level 0's flag, never a key of its own.
  profile.SetTestLevelUnlockFlag(-2, 1);
  EXPECT_EQ(store.GetInt("testLevel0"), 1);
  EXPECT_EQ(profile.TestLevelUnlockFlag(-2), 1);
}

TEST_F(ProfileTest, CoinChangesSaveAndNeverOverflow) {
  EXPECT_EQ(profile.AddMoney(10), 10);
  EXPECT_EQ(profile.AddMoney(-4), 6);
  // Unlike the unlock flag, each coin change saves by itself.
  EXPECT_EQ(store.events, (std::vector<std::string>{"money", "<save>", "money", "<save>"}));
  // There is room for 7 more coins here, so adding 100 must stop at 2147483647 instead of wrapping
  // to a negative number.
  profile.Set(kMoney, 2147483640);
  EXPECT_EQ(profile.AddMoney(100), 2147483647);
}

TEST_F(ProfileTest, StoredIndicesAreClampedIntoTheirList) {
  profile.Set(kAvatar, 3);
  EXPECT_EQ(profile.GetIndex(kAvatar, 10), 3);
  EXPECT_TRUE(Log::All().empty());
  profile.Set(kAvatar, 42);
  // 42 is past the end of a list of 10, so it is held at the last index, 9.
  EXPECT_EQ(profile.GetIndex(kAvatar, 10), 9);
  profile.Set(kLanguage, -3);
  EXPECT_EQ(profile.GetIndex(kLanguage, 6), 0);
  // The second read of the same bad value adds no log entry, so the total is one for the avatar
  // and one for the language.
  EXPECT_EQ(profile.GetIndex(kLanguage, 6), 0);
  EXPECT_EQ(Log::All().size(), 2u);  // once per key
  // An empty list has no valid index, but the call still returns 0, so the caller must check for
  // emptiness before using it.
  EXPECT_EQ(profile.GetIndex(kLanguage, 0), 0);
}

TEST_F(ProfileTest, TheBotOpponentIsWrittenInOrderAndSavedOnce) {
  // Seven different values make a mix-up visible: the last one, 7, has to end up under botAvatar.
  profile.SetBotOpponent({1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(store.events,
            (std::vector<std::string>{"botUniform", "botShort", "botSocks", "botShoes", "botHair",
                                      "botName", "botAvatar", "<save>"}));
  EXPECT_EQ(profile.Get(kBotAvatar), 7);
}

TEST_F(ProfileTest, JsonHoldsEveryKeySortedWithItsType) {
  // Defaults are not exported; a key appears once it has been stored.
  EXPECT_EQ(profile.ToJson().dump(), "{}");
  profile.Set(kUsername, "User123456");
  profile.Set(kMoney, 5);
  profile.Set(kUniforms, "0,");
  // The keys were set in another order and come out sorted. The bought list stays a string and is
  // not expanded into an array.
  EXPECT_EQ(profile.ToJson().dump(), R"({"money":5,"uniforms":"0,","username":"User123456"})");
}

}  // namespace
}  // namespace sk
