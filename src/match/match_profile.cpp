/*
 * Forwards the match's reads and writes of stored values to the typed profile and keeps no state
 * of its own. Each call builds a Profile over the engine's store, so the engine must be up first.
 * Writes differ in when they last: some save by themselves, others wait for Save().
 */
#include "match/match_profile.h"

#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "profile/profile.h"

namespace sk::match_profile {
namespace {
Profile P() {
  return Profile(Engine::Get().store());
}
int32_t Int(IntKey key) {
  return P().Get(key);
}
}  // namespace

using namespace ProfileKeys;

// Tests for 0 where MusicOff() tests for 1, so a stored 2 would mean sound off but music not off.
bool SoundOn() {
  return Int(kSound) == 0;
}
bool MusicOff() {
  return Int(kMusic) == 1;
}
bool LargeText() {
  return Int(kLargeText) == 1;
}
bool ReducedMotion() {
  return Int(kReducedMotion) == 1;
}
int32_t Language() {
  return Int(kLanguage);
}
// A stored language wins, even 0; only an absent key gives 1.
int32_t WordsLanguage() {
  return P().Has(kLanguage) ? Language() : 1;
}
int32_t Striker() {
  return Int(kStriker);
}

std::string Username() {
  return P().Get(kUsername);
}
int32_t Avatar() {
  return Int(kAvatar);
}
int32_t Money() {
  return Int(kMoney);
}
// Saves too, pending writes included, so MatchOver() books the record before paying a win's coins.
void AddMoney(int32_t coins) {
  P().AddMoney(coins);
}

int32_t UniformSelected() {
  return Int(kUniformSelected);
}
int32_t ShortSelected() {
  return Int(kShortSelected);
}
int32_t SocksSelected() {
  return Int(kSocksSelected);
}
int32_t ShoesSelected() {
  return P().ShoesSelected(ShoesReader::Match);
}
int32_t HairSelected() {
  return Int(kHairSelected);
}

int32_t BotName() {
  return Int(kBotName);
}
int32_t BotAvatar() {
  return Int(kBotAvatar);
}
int32_t BotUniform() {
  return Int(kBotUniform);
}
int32_t BotShort() {
  return Int(kBotShort);
}
int32_t BotSocks() {
  return Int(kBotSocks);
}
int32_t BotShoes() {
  return Int(kBotShoes);
}
int32_t BotHair() {
  return Int(kBotHair);
}

int32_t TestLevel() {
  return Int(kTestLevel);
}
int32_t CurrentTestLevel() {
  return Int(kCurrentTestLevel);
}
void SetCurrentTestLevel(int32_t level) {
  P().Set(kCurrentTestLevel, level);
}
int32_t LevelUnlocked(int32_t level) {
  return P().TestLevelUnlockFlag(level);
}
// Unlock, level and reward share one save, so LevelPassed() calls no Save().
void PassTestLevel() {
  P().PassTestLevel();
}
void SetLevelUnlocked(int32_t level, int32_t value) {
  P().SetTestLevelUnlockFlag(level, value);
}

int32_t OfflineFlag() {
  return Int(kOffline);
}
void SetOfflineFlag(int32_t value) {
  P().Set(kOffline, value);
}

void Save() {
  P().Save();
}

// Stays pending until AddMoney() or Save() follows.
void RecordMatch(int32_t goals, int32_t conceded, const std::string& opponent, int32_t avatar) {
  P().RecordMatch(goals, conceded, opponent, avatar);
}

}  // namespace sk::match_profile
