#include "match/match_profile.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"

namespace sk::match_profile {
namespace {
KeyValueStore& Store() {
  return Engine::Get().store();
}
int32_t Int(const char* key) {
  return Store().GetInt(key, 0);
}
}  // namespace

bool SoundOn() {
  return Int("sound") == 0;
}
bool MusicOff() {
  return Int("music") == 1;
}
int32_t Language() {
  return Int("language");
}
int32_t Striker() {
  return Int("striker");
}

std::string Username() {
  return Store().GetString("username");
}
int32_t Avatar() {
  return Int("avatar");
}
int32_t Money() {
  return Int("money");
}
void AddMoney(int32_t coins) {
  Store().SetInt("money", Money() + coins);
}

int32_t UniformSelected() {
  return Int("uniformSelected");
}
int32_t ShortSelected() {
  return Int("shortSelected");
}
int32_t SocksSelected() {
  return Int("socksSelected");
}
int32_t ShoesSelected() {
  return Int("shoesSelected");
}
int32_t HairSelected() {
  return Int("hairSelected");
}

int32_t BotName() {
  return Int("botName");
}
int32_t BotAvatar() {
  return Int("botAvatar");
}
int32_t BotUniform() {
  return Int("botUniform");
}
int32_t BotShort() {
  return Int("botShort");
}
int32_t BotSocks() {
  return Int("botSocks");
}
int32_t BotShoes() {
  return Int("botShoes");
}
int32_t BotHair() {
  return Int("botHair");
}

int32_t TestLevel() {
  return Int("testLevel");
}
int32_t CurrentTestLevel() {
  return Int("currentTestLevel");
}
void SetCurrentTestLevel(int32_t level) {
  Store().SetInt("currentTestLevel", level);
}
int32_t LevelUnlocked(int32_t level) {
  return Int(("testLevel" + std::to_string(level)).c_str());
}
void SetLevelUnlocked(int32_t level, int32_t value) {
  Store().SetInt("testLevel" + std::to_string(level), value);
}

int32_t OfflineFlag() {
  return Int("offline");
}
void SetOfflineFlag(int32_t value) {
  Store().SetInt("offline", value);
}

void Save() {
  if (!Store().Save()) Log::Error("profile: saving the match's writes failed");
}

}  // namespace sk::match_profile
