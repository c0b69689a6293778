// The typed profile: every key the game stores, named once with its type and the value a read
// gives while it is absent, plus the encodings and the multi-key steps (first run, purchases,
// coin changes, level passes). Game code reads and writes the store only through this class.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

class KeyValueStore;
class Random;

/// An integer key and what a plain read returns while it is absent.
struct IntKey {
  std::string_view name;
  int32_t absent = 0;
};
/// A text key; absent reads as the empty text.
struct TextKey {
  std::string_view name;
};

namespace ProfileKeys {
// Settings. "sound" and "music" hold 1 for muted, so an absent flag means on.
inline constexpr IntKey kFirstTime{"firstTime"};
inline constexpr IntKey kLanguage{"language"};  // 0 tr, 1 en, 2 de, 3 ru, 4 fr, 5 it
inline constexpr IntKey kSound{"sound"};
inline constexpr IntKey kMusic{"music"};
inline constexpr IntKey kStriker{"striker"};  // 0 starts left, 1 starts right
// Readability and comfort, 1 for on: every text of the UI a size larger; a still intro shot
// in place of the fly-over.
inline constexpr IntKey kLargeText{"largeText"};
inline constexpr IntKey kReducedMotion{"reducedMotion"};
/// The text size "largeText" asks for, over the designed sizes.
inline constexpr float kLargeTextScale = 1.25f;

// The player and coins.
inline constexpr TextKey kUsername{"username"};
inline constexpr IntKey kAvatar{"avatar"};
inline constexpr IntKey kMoney{"money"};

// Bought lists: "0,3,12," (ids in order of purchase, each followed by a comma).
inline constexpr TextKey kUniforms{"uniforms"};
inline constexpr TextKey kShorts{"shorts"};
inline constexpr TextKey kSocks{"socks"};
inline constexpr TextKey kShoes{"shoes"};
inline constexpr TextKey kHairs{"hairs"};

// The worn outfit. "shoesSelected" has other defaults for some readers: see ShoesSelected().
inline constexpr IntKey kUniformSelected{"uniformSelected"};
inline constexpr IntKey kShortSelected{"shortSelected"};
inline constexpr IntKey kSocksSelected{"socksSelected"};
inline constexpr IntKey kShoesSelected{"shoesSelected"};
inline constexpr IntKey kHairSelected{"hairSelected"};  // 0 none, n >= 1 hair model n - 1

// The bot opponent drawn by the lobby, read by the match.
inline constexpr IntKey kBotUniform{"botUniform"};
inline constexpr IntKey kBotShort{"botShort"};
inline constexpr IntKey kBotSocks{"botSocks"};
inline constexpr IntKey kBotShoes{"botShoes"};
inline constexpr IntKey kBotHair{"botHair"};
inline constexpr IntKey kBotName{"botName"};
inline constexpr IntKey kBotAvatar{"botAvatar"};

// Test levels. The unlock flags are "testLevel" + n: see Profile::TestLevelUnlockKey.
inline constexpr IntKey kTestLevel{"testLevel"};  // the level being played
inline constexpr IntKey kCurrentTestLevel{"currentTestLevel"};
inline constexpr std::string_view kTestLevelUnlockPrefix = "testLevel";

// Match bookkeeping: flips once per shot.
inline constexpr IntKey kOffline{"offline"};

// The player's record over finished matches against an opponent, for the leaderboard.
inline constexpr IntKey kRecordMatches{"recordMatches"};
inline constexpr IntKey kRecordWins{"recordWins"};
inline constexpr IntKey kRecordLosses{"recordLosses"};
inline constexpr IntKey kRecordGoals{"recordGoals"};
inline constexpr IntKey kRecordConceded{"recordConceded"};
// The opponents met, most recent last: a JSON array of {name, avatar, matches, wins, losses,
// goals, conceded}, counted from the player's side.
inline constexpr TextKey kOpponentsMet{"opponentsMet"};
}  // namespace ProfileKeys

/// Matches played and their outcome, from one side.
struct MatchRecord {
  int32_t matches = 0, wins = 0, losses = 0, goals = 0, conceded = 0;
};
/// An opponent met, with the player's record against them.
struct OpponentRecord {
  std::string name;
  int32_t avatar = 0;
  MatchRecord record;
};

/// The five outfit categories with a bought list.
enum class OutfitCategory { Uniform, Shorts, Socks, Shoes, Hair };
TextKey BoughtListKey(OutfitCategory category);

/// Who reads "shoesSelected": each has its own answer while the key is absent.
enum class ShoesReader {
  MenuPreview,       // -1 (shown as shoe 0)
  Lobby,             // -1 (shown as shoe 0)
  ShopTab,           // the shop marks shoe 1 as chosen when the key does not exist
  ShopSelectButton,  // 0
  Match,             // 0
};

/// The bot opponent as the lobby draws it.
struct BotOpponent {
  int32_t uniform = 0, shorts = 0, socks = 0, shoes = 0, hair = 0, name = 0, avatar = 0;
};

/// Bought-list encoding, usable without a store.
namespace BoughtList {
/// The owned ids, in order. Damaged pieces (not a decimal integer) are skipped and logged once
/// per `keyForLog`.
std::vector<int32_t> Parse(std::string_view text, std::string_view keyForLog = "bought list");
bool Owns(std::string_view text, int32_t id, std::string_view keyForLog = "bought list");
/// The text after buying `id`.
std::string Append(std::string_view text, int32_t id, std::string_view keyForLog = "bought list");
}  // namespace BoughtList

class Profile {
 public:
  explicit Profile(KeyValueStore& store) : store_(store) {}

  // Plain typed access.
  int32_t Get(IntKey key) const;
  int32_t Get(IntKey key, int32_t defaultValue) const;
  void Set(IntKey key, int32_t value);
  std::string Get(TextKey key) const;
  void Set(TextKey key, std::string_view value);
  bool Has(IntKey key) const;
  bool Has(TextKey key) const;
  /// Makes every write so far durable; false when the medium failed (already logged).
  bool Save();

  /// A stored index into a list of `count` items, clamped into range (logged once) so a
  /// damaged profile never reads outside a list. Returns 0 for an empty list.
  int32_t GetIndex(IntKey key, int32_t count) const;

  /// Algorithm of the settings toggles: 1 when the stored value is 0, else 0; written and saved.
  int32_t ToggleFlag(IntKey flag);

  /// "shoesSelected" as one particular reader sees it.
  int32_t ShoesSelected(ShoesReader reader) const;

  /// Hair model to show for a hair value: -1 for none, else value - 1.
  static int32_t HairModelIndex(int32_t hairValue) { return hairValue >= 1 ? hairValue - 1 : -1; }

  // Bought lists.
  bool Owns(OutfitCategory category, int32_t id) const;
  std::vector<int32_t> Owned(OutfitCategory category) const;
  /// Appends `id` to the category's list and saves.
  void AppendBought(OutfitCategory category, int32_t id);
  /// A shop purchase: takes `price` coins, appends the id, and saves once for both.
  void Purchase(OutfitCategory category, int32_t id, int32_t price);

  /// Adds `amount` coins (negative takes them), saturating at the int range; saves.
  int32_t AddMoney(int32_t amount);

  // Test levels.
  static std::string TestLevelUnlockKey(int32_t level);
  bool IsTestLevelUnlocked(int32_t level) const;
  /// The stored unlock flag of level n as it is (0 when missing), and its write (unsaved).
  int32_t TestLevelUnlockFlag(int32_t level) const;
  void SetTestLevelUnlockFlag(int32_t level, int32_t value);
  /// The level picker's choice of level n: "currentTestLevel" = n, "testLevel" = n, save.
  void ChooseTestLevel(int32_t level);
  /// A passed level: unlocks the next one, advances "currentTestLevel" twice, pays 5 coins;
  /// all of it committed by one save.
  void PassTestLevel();
  static constexpr int32_t kTestLevelReward = 5;

  /// The player's own record over every finished match.
  MatchRecord PlayerRecord() const;
  /// The opponents met (a damaged list reads as the entries that can be read, logged once).
  std::vector<OpponentRecord> OpponentsMet() const;
  /// Books a finished match into the player's record and the opponent's entry; no save (the
  /// match saves its end once). At most kMaxOpponentsKept opponents are remembered.
  void RecordMatch(int32_t goals, int32_t conceded, std::string_view opponent, int32_t avatar);
  static constexpr size_t kMaxOpponentsKept = 50;

  /// Writes the lobby's drawn opponent in its fixed order and saves once.
  void SetBotOpponent(const BotOpponent& bot);

  /// First run: when "firstTime" reads 0, writes the starting profile (English, level 0
  /// unlocked, item 0 of each outfit owned, a random "User" name and avatar) and saves.
  /// Returns whether it wrote anything. `avatarCount` is the length of the avatar list.
  bool RunFirstRun(int32_t avatarCount, Random& random);

  /// The whole store as one JSON object with sorted keys (dumps and the automation driver).
  nlohmann::json ToJson() const;
  /// Raw writes by key text, for the automation driver only; the game uses the typed keys.
  void SetRaw(std::string_view key, int32_t value);
  void SetRaw(std::string_view key, std::string_view value);

  KeyValueStore& store() { return store_; }

 private:
  KeyValueStore& store_;
};

}  // namespace sk
