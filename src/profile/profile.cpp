// [SECTION] Bought lists
// [SECTION] Plain access
// [SECTION] Handlers that write several keys
#include "profile/profile.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/bounded_json.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/saturating.h"
#include "platform/store/store.h"

namespace sk {

namespace {

// Accepts a piece only when the whole of it is one int32. "12x" stops at the x and fails the end
// test, a number too large sets ec, and a leading space or plus sign is refused, while "-3"
// passes. Use out only on success, since "12x" still writes 12 to it.
bool ParseId(std::string_view piece, int32_t& out) {
  if (piece.empty()) return false;
  const char* end = piece.data() + piece.size();
  auto [ptr, ec] = std::from_chars(piece.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// [SECTION] Bought lists

TextKey BoughtListKey(OutfitCategory category) {
  switch (category) {
    case OutfitCategory::Uniform:
      return ProfileKeys::kUniforms;
    case OutfitCategory::Shorts:
      return ProfileKeys::kShorts;
    case OutfitCategory::Socks:
      return ProfileKeys::kSocks;
    case OutfitCategory::Shoes:
      return ProfileKeys::kShoes;
    case OutfitCategory::Hair:
      return ProfileKeys::kHairs;
  }
  // Reached only by a value outside the cases above.
  return ProfileKeys::kUniforms;
}

namespace BoughtList {

// Returns the ids in stored order, duplicates included. "0,3," gives 0 and 3, while "0,x,3," logs
// the x and still gives 0 and 3. Text after the last comma is not read, so "0,3" gives only 0.
std::vector<int32_t> Parse(std::string_view text, std::string_view keyForLog) {
  std::vector<int32_t> ids;
  // Every piece before the last comma is an id; the piece after it is empty when well formed.
  size_t start = 0;
  for (size_t comma = text.find(','); comma != std::string_view::npos;
       comma = text.find(',', start)) {
    std::string_view piece = text.substr(start, comma - start);
    int32_t id = 0;
    if (ParseId(piece, id)) {
      ids.push_back(id);
    } else {
      Log::ErrorOnce("bought-list:" + std::string(keyForLog),
                     "bought list '" + std::string(keyForLog) + "' holds a damaged entry '" +
                         std::string(piece) + "'; skipped");
    }
    start = comma + 1;
  }
  return ids;
}

bool Owns(std::string_view text, int32_t id, std::string_view keyForLog) {
  std::vector<int32_t> ids = Parse(text, keyForLog);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Returns a new text and leaves storing it to the caller. The id is added even if the list already
// holds it, and always with the closing comma that Parse relies on: "0," and 3 give "0,3,".
std::string Append(std::string_view text, int32_t id, std::string_view keyForLog) {
  std::string out(text);
  if (!out.empty() && out.back() != ',') {
    // Someone else left the list without its closing comma; close it so the new id does not
    // merge into the last one ("0,3" + "12," would read as 0 and 312).
    Log::ErrorOnce(
        "bought-list-end:" + std::string(keyForLog),
        "bought list '" + std::string(keyForLog) + "' lacked its final comma; closed it");
    out += ',';
  }
  out += std::to_string(id);
  out += ',';
  return out;
}

}  // namespace BoughtList

// [SECTION] Plain access

int32_t Profile::Get(IntKey key) const {
  // Falls back on the default carried by the key itself; the overload below lets a caller choose
  // another.
  return store_.GetInt(key.name, key.absent);
}
int32_t Profile::Get(IntKey key, int32_t defaultValue) const {
  return store_.GetInt(key.name, defaultValue);
}
// Does not call Save. The handlers further down group their writes and save once at the end, so a
// new handler must make that call itself.
void Profile::Set(IntKey key, int32_t value) {
  store_.SetInt(key.name, value);
}
std::string Profile::Get(TextKey key) const {
  return store_.GetString(key.name);
}
void Profile::Set(TextKey key, std::string_view value) {
  store_.SetString(key.name, value);
}
bool Profile::Has(IntKey key) const {
  return store_.HasKey(key.name);
}
bool Profile::Has(TextKey key) const {
  return store_.HasKey(key.name);
}

// The result is passed on even where nothing is logged, so false can also come from a store that
// runs in memory only.
bool Profile::Save() {
  bool ok = store_.Save();
  // A store running in memory only has said so once already.
  if (!ok && !store_.MemoryOnly()) Log::ErrorOnce("profile-save", "the profile could not be saved");
  return ok;
}

// Only the returned value is corrected; the stored one stays. With count 5, a stored 7 gives 4 and
// -2 gives 0. For a count of 0 the result is 0 although no such element exists, so callers must
// check for an empty list before indexing.
int32_t Profile::GetIndex(IntKey key, int32_t count) const {
  int32_t v = Get(key);
  if (count <= 0) return 0;
  if (v >= 0 && v < count) return v;
  int32_t clamped = std::clamp(v, 0, count - 1);
  Log::ErrorOnce("profile-index:" + std::string(key.name),
                 "profile key '" + std::string(key.name) + "' holds " + std::to_string(v) +
                     ", outside 0.." + std::to_string(count - 1) + "; using " +
                     std::to_string(clamped));
  return clamped;
}

int32_t Profile::ToggleFlag(IntKey flag) {
  // Any non-zero value counts as set, so a stored 5 becomes 0, not 1.
  int32_t next = Get(flag) == 0 ? 1 : 0;
  Set(flag, next);
  Save();
  return next;
}

// The readers differ only while no selection is stored: the menu preview and lobby then get -1,
// the shop tab 1, the select button and match 0. Once the key exists they all read the same value,
// so don't merge the defaults without checking each screen.
int32_t Profile::ShoesSelected(ShoesReader reader) const {
  using ProfileKeys::kShoesSelected;
  switch (reader) {
    case ShoesReader::MenuPreview:
    case ShoesReader::Lobby:
      return Get(kShoesSelected, -1);
    case ShoesReader::ShopTab:
      return Has(kShoesSelected) ? Get(kShoesSelected) : 1;
    case ShoesReader::ShopSelectButton:
    case ShoesReader::Match:
      return Get(kShoesSelected, 0);
  }
  return Get(kShoesSelected, 0);
}

bool Profile::Owns(OutfitCategory category, int32_t id) const {
  TextKey key = BoughtListKey(category);
  return BoughtList::Owns(Get(key), id, key.name);
}

std::vector<int32_t> Profile::Owned(OutfitCategory category) const {
  TextKey key = BoughtListKey(category);
  return BoughtList::Parse(Get(key), key.name);
}

// Adds the item without touching the money, unlike Purchase.
void Profile::AppendBought(OutfitCategory category, int32_t id) {
  TextKey key = BoughtListKey(category);
  Set(key, BoughtList::Append(Get(key), id, key.name));
  Save();
}

// [SECTION] Handlers that write several keys

void Profile::Purchase(OutfitCategory category, int32_t id, int32_t price) {
  // Neither the balance nor earlier ownership is tested here; the caller decides whether the
  // purchase may happen. Money and list are both written before the single Save, so no save in
  // between can hold one without the other.
  Set(ProfileKeys::kMoney, SaturatingSub(Get(ProfileKeys::kMoney), price));
  TextKey key = BoughtListKey(category);
  Set(key, BoughtList::Append(Get(key), id, key.name));
  Save();
}

// A negative amount takes money away. The sum stops at the int32 limits instead of wrapping, and
// the new balance is returned.
int32_t Profile::AddMoney(int32_t amount) {
  int32_t money = SaturatingAdd(Get(ProfileKeys::kMoney), amount);
  Set(ProfileKeys::kMoney, money);
  Save();
  return money;
}

std::string Profile::TestLevelUnlockKey(int32_t level) {
  if (level < 0) {
    // A damaged "currentTestLevel" must not invent keys such as "testLevel-3".
    Log::ErrorOnce("test-level-negative",
                   "test level " + std::to_string(level) + " is below 0; using level 0");
    level = 0;
  }
  return std::string(ProfileKeys::kTestLevelUnlockPrefix) + std::to_string(level);
}

bool Profile::IsTestLevelUnlocked(int32_t level) const {
  // Must come before the key is built: TestLevelUnlockKey turns negative levels into 0, so level
  // -1 would otherwise answer for level 0.
  if (level < 0) return false;
  // Only exactly 1 means unlocked; use TestLevelUnlockFlag for the raw number.
  return store_.GetInt(TestLevelUnlockKey(level), 0) == 1;
}

int32_t Profile::TestLevelUnlockFlag(int32_t level) const {
  return store_.GetInt(TestLevelUnlockKey(level), 0);
}

void Profile::SetTestLevelUnlockFlag(int32_t level, int32_t value) {
  store_.SetInt(TestLevelUnlockKey(level), value);
}

// Sets both level keys to the same value before saving, so they agree after a choice. The level is
// stored as given, with no range or unlock check.
void Profile::ChooseTestLevel(int32_t level) {
  Set(ProfileKeys::kCurrentTestLevel, level);
  Set(ProfileKeys::kTestLevel, level);
  Save();
}

void Profile::PassTestLevel() {
  using ProfileKeys::kCurrentTestLevel;
  // One save for the whole pass: a run ending half-way must not keep a raised level without
  // its unlock and coins.
  Set(kCurrentTestLevel, SaturatingAdd(Get(kCurrentTestLevel), 1));
  store_.SetInt(TestLevelUnlockKey(Get(kCurrentTestLevel)), 1);
  Set(kCurrentTestLevel, SaturatingAdd(Get(kCurrentTestLevel), 1));
  Set(ProfileKeys::kMoney, SaturatingAdd(Get(ProfileKeys::kMoney), kTestLevelReward));
  Save();
}

void Profile::SetBotOpponent(const BotOpponent& bot) {
  using namespace ProfileKeys;
  // The opponent's look, name and avatar are replaced together under one Save, so parts of two
  // different opponents aren't mixed.
  Set(kBotUniform, bot.uniform);
  Set(kBotShort, bot.shorts);
  Set(kBotSocks, bot.socks);
  Set(kBotShoes, bot.shoes);
  Set(kBotHair, bot.hair);
  Set(kBotName, bot.name);
  Set(kBotAvatar, bot.avatar);
  Save();
}

bool Profile::RunFirstRun(int32_t avatarCount, Random& random) {
  using namespace ProfileKeys;
  // Makes the setup run once: any non-zero flag returns false with nothing written, so existing
  // names and lists aren't reset.
  if (Get(kFirstTime) != 0) return false;
  Set(kLanguage, 1);
  store_.SetInt(TestLevelUnlockKey(0), 1);
  // Gives the player item 0 in each category. The comma is needed, because Parse would read a bare
  // "0" as an empty list.
  for (TextKey list : {kUniforms, kShorts, kSocks, kHairs, kShoes}) Set(list, "0,");
  Set(kUsername, "User" + std::to_string(random.Range(111111, 999999)));
  // A negative avatarCount is treated as 0, so the range never runs backwards.
  Set(kAvatar, random.Range(0, std::max(avatarCount, 0)));
  // Written with the other values before the one Save, which marks the setup as done in the same
  // step that keeps its results.
  Set(kFirstTime, 1);
  Save();
  return true;
}

nlohmann::json Profile::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : store_.Snapshot()) {
    // Integers stay JSON numbers and strings stay strings. A value of any other type would make
    // std::get throw std::bad_variant_access.
    if (auto* i = std::get_if<int32_t>(&value))
      out[key] = *i;
    else
      out[key] = std::get<std::string>(value);
  }
  return out;
}

// Takes any key name, bypassing the typed keys, and does not save.
void Profile::SetRaw(std::string_view key, int32_t value) {
  store_.SetInt(key, value);
}
void Profile::SetRaw(std::string_view key, std::string_view value) {
  store_.SetString(key, value);
}

// [SECTION] The record for the leaderboard

MatchRecord Profile::PlayerRecord() const {
  using namespace ProfileKeys;
  // The values are matched to MatchRecord by position, so this order must follow its fields;
  // OpponentsMet fills the same record in the same order.
  return {Get(kRecordMatches), Get(kRecordWins), Get(kRecordLosses), Get(kRecordGoals),
          Get(kRecordConceded)};
}

namespace {
// Reads a count leniently: a missing key, a string or a fraction such as 2.5 gives 0, -4 gives 0,
// and 5000000000 gives 2147483647.
int32_t CountField(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return 0;
  // Unsigned values are capped before the cast, since one above the int64 range would turn
  // negative and then be clamped to 0 instead of the maximum.
  int64_t v = it->is_number_unsigned() ? int64_t(std::min<uint64_t>(it->get<uint64_t>(), INT32_MAX))
                                       : it->get<int64_t>();
  return int32_t(std::clamp<int64_t>(v, 0, INT32_MAX));
}
}  // namespace

std::vector<OpponentRecord> Profile::OpponentsMet() const {
  std::vector<OpponentRecord> out;
  const std::string text = Get(ProfileKeys::kOpponentsMet);
  // No stored text means no opponents yet, which is not damage and is not logged.
  if (text.empty()) return out;
  // A damaged profile may hold anything here: deep nesting is refused before it is copied.
  JsonLimits limits;
  limits.maxDepth = 4;
  std::string why;
  // A failed parse becomes a JSON null, so refused text and valid JSON that isn't a list both end
  // in the branch below.
  nlohmann::json list = ParseBoundedJson(text, limits, why).value_or(nlohmann::json());
  if (!list.is_array()) {
    Log::ErrorOnce("profile.opponentsMet", "the stored opponents met are damaged; starting over");
    return out;
  }
  for (const nlohmann::json& o : list) {
    // One bad entry is skipped without losing the rest. The contains test must come first, because
    // operator[] on a const object requires the key to exist.
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
    OpponentRecord r;
    r.name = o["name"].get<std::string>();
    r.avatar = CountField(o, "avatar");
    r.record = {CountField(o, "matches"), CountField(o, "wins"), CountField(o, "losses"),
                CountField(o, "goals"), CountField(o, "conceded")};
    out.push_back(std::move(r));
    if (out.size() >= kMaxOpponentsKept) break;
  }
  return out;
}

// Updates the player's totals and the entry for this opponent, found by exact name. It writes
// through Set and does not call Save itself.
void Profile::RecordMatch(int32_t goals, int32_t conceded, std::string_view opponent,
                          int32_t avatar) {
  using namespace ProfileKeys;
  goals = std::max(0, goals);
  conceded = std::max(0, conceded);
  // A draw is neither: 2:2 adds one match and the goals, but no win or loss.
  const bool won = goals > conceded, lost = goals < conceded;
  auto add = [](MatchRecord& r, int32_t g, int32_t c, bool w, bool l) {
    r.matches = SaturatingAdd(r.matches, 1);
    r.wins = SaturatingAdd(r.wins, w ? 1 : 0);
    r.losses = SaturatingAdd(r.losses, l ? 1 : 0);
    r.goals = SaturatingAdd(r.goals, g);
    r.conceded = SaturatingAdd(r.conceded, c);
  };
  MatchRecord me = PlayerRecord();
  add(me, goals, conceded, won, lost);
  Set(kRecordMatches, me.matches);
  Set(kRecordWins, me.wins);
  Set(kRecordLosses, me.losses);
  Set(kRecordGoals, me.goals);
  Set(kRecordConceded, me.conceded);

  std::vector<OpponentRecord> met = OpponentsMet();
  auto it = std::find_if(met.begin(), met.end(),
                         [&](const OpponentRecord& o) { return o.name == opponent; });
  OpponentRecord entry;
  if (it != met.end()) {
    // Copied out before the erase, which invalidates the iterator. Appending it again below moves
    // the opponent to the end, so the list runs from least to most recently met.
    entry = *it;
    met.erase(it);
  } else {
    entry.name = std::string(opponent);
  }
  entry.avatar = avatar;
  // The opponent's record is kept from the player's side: its wins are the player's wins against
  // that opponent, and its goals are the player's goals.
  add(entry.record, goals, conceded, won, lost);
  met.push_back(std::move(entry));
  // Drops from the front, so the opponents not met for the longest time go first and the one just
  // added stays.
  if (met.size() > kMaxOpponentsKept) met.erase(met.begin(), met.end() - kMaxOpponentsKept);
  nlohmann::json list = nlohmann::json::array();
  for (const OpponentRecord& o : met)
    list.push_back({{"name", o.name},
                    {"avatar", o.avatar},
                    {"matches", o.record.matches},
                    {"wins", o.record.wins},
                    {"losses", o.record.losses},
                    {"goals", o.record.goals},
                    {"conceded", o.record.conceded}});
  // A name that is not UTF-8 is stored with replacement characters rather than failing.
  Set(kOpponentsMet, list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace sk
