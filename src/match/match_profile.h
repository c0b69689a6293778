// The stored keys the match and its actors read and write, one typed accessor each, over the
// typed profile.
#pragma once

#include <cstdint>
#include <string>

namespace sk::match_profile {

// Settings. "sound" and "music" hold 0 for on.
bool SoundOn();
bool MusicOff();
/// Every text of the UI a size larger ("largeText" 1).
bool LargeText();
/// No camera flight: the intro holds a still shot ("reducedMotion" 1).
bool ReducedMotion();
int32_t Language();
/// The language the match's words are shown in: the stored one, or English in a profile the
/// menu never set up.
int32_t WordsLanguage();
int32_t Striker();

// The player.
std::string Username();
int32_t Avatar();
int32_t Money();
void AddMoney(int32_t coins);

// The worn outfit.
int32_t UniformSelected();
int32_t ShortSelected();
int32_t SocksSelected();
int32_t ShoesSelected();
int32_t HairSelected();

// The drawn opponent.
int32_t BotName();
int32_t BotAvatar();
int32_t BotUniform();
int32_t BotShort();
int32_t BotSocks();
int32_t BotShoes();
int32_t BotHair();

// Test levels.
int32_t TestLevel();
int32_t CurrentTestLevel();
void SetCurrentTestLevel(int32_t level);
/// The unlock flag of one test level ("testLevel" followed by the level number).
int32_t LevelUnlocked(int32_t level);
void SetLevelUnlocked(int32_t level, int32_t value);

// The flag flipped at every turn change; nothing reads it.
int32_t OfflineFlag();
void SetOfflineFlag(int32_t value);

/// Makes every write so far durable.
void Save();

/// Books a finished match against `opponent` into the record the leaderboard shows (no save).
void RecordMatch(int32_t goals, int32_t conceded, const std::string& opponent, int32_t avatar);

}  // namespace sk::match_profile
