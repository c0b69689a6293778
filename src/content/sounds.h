// The game's sounds, made in code on first use and kept for the life of the process: ball,
// post and board hits, the referee's whistle, the crowd, and the announcer's lines.
//
// The announcer's spoken lines are rendered at build time with espeak-ng when it is
// installed (src/content/voices); the clip loads that WAV and falls back to a synthesised
// stand-in when the file is missing, so the game always has every clip.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace sk::content {

/// The ball struck by the boot.
AudioClipPtr KickSound();
/// The ball ringing off a post or the bar.
AudioClipPtr PostSound();
/// The ball thudding into an advertising board.
AudioClipPtr BoardSound();
/// The referee's whistle when the ball goes out.
AudioClipPtr WhistleSound();
/// The short blast before each penalty.
AudioClipPtr PenaltyWhistleSound();
/// The long whistle and the crowd's roar as the match starts.
AudioClipPtr StartSound();
/// The crowd's murmur, loopable: a few takes so the stands never repeat one clip twice in a
/// row.
const std::vector<AudioClipPtr>& CrowdMurmurs();
/// The crowd's cheer for a goal.
AudioClipPtr CheerSound();
/// The crowd at a shot's moment: a short roar for a goal, a groan for a save or a miss.
AudioClipPtr RoarSound();
AudioClipPtr GroanSound();
/// A menu button's click.
AudioClipPtr ButtonClickSound();

/// The match's background music: a light loop.
AudioClipPtr MusicLoop();

/// The announcer. The ordinary goal line plays in every language; the two "awesome" lines
/// are Turkish and play for goals in the top corners.
AudioClipPtr NormalGoalLine();
AudioClipPtr AwesomeGoalLine1();
AudioClipPtr AwesomeGoalLine2();
/// "Here comes the first penalty", as the intro of the penalty match ends.
AudioClipPtr FirstPenaltyLine();
/// "Penalty!".
AudioClipPtr PenaltyLine();

/// The announcer's lines by name: "NormalGoal", "AwesomeGoal1", "AwesomeGoal2",
/// "FirstPenalty", "Penalty". Loads the line's WAV from `voicesDir`, or with an empty folder
/// the copy embedded in the binary; makes the stand-in when there is no such file or it is
/// unreadable; null for an unknown name. Not cached.
AudioClipPtr LoadAnnouncerLine(const std::string& line, const std::string& voicesDir = {});

/// The match's mix: the volume of each source, used where the builders make them. The crowd
/// and the music are a low, steady bed; the kick, the woodwork and the whistles ring out over
/// it; the cheer stays under the announcer so his line is understood. Peaks that still add up
/// past full scale are caught by the mixer's limiter.
namespace mix {
inline constexpr float kKick = 0.8f;
inline constexpr float kPost = 0.9f;
inline constexpr float kBoard = 0.75f;
inline constexpr float kWhistle = 0.7f;
inline constexpr float kPenaltyWhistle = 0.6f;
inline constexpr float kStart = 0.8f;
inline constexpr float kCheer = 0.5f;
inline constexpr float kMoment = 0.55f;
inline constexpr float kAnnouncer = 1.0f;
inline constexpr float kCrowd = 0.6f;
inline constexpr float kMusic = 0.2f;
}  // namespace mix

/// Every match sound in one place, for the scene builders.
struct MatchSounds {
  AudioClipPtr kick, post, board, whistle, cheer, penalty, start, firstPenalty;
  AudioClipPtr roar, groan;  // a shot's moment
  AudioClipPtr normalGoal, awesomeGoal1, awesomeGoal2;
  AudioClipPtr music;
  std::vector<AudioClipPtr> crowd;  // murmurs the crowd chains, at least two
  AudioClipPtr penaltyLine;         // "Penalty!", for the clip no behaviour plays
};
/// Made once per process and shared by every scene. `penalty` is the short whistle played
/// before each shot, `firstPenalty` the announcer's call as the intro ends.
const MatchSounds& Sounds();

/// A run that is never heard (headless) makes the samples of the synthesised sounds only when
/// something reads them: their names and lengths, all the game goes by, are known at once.
/// Set before the first sound is asked for; off by default, and in every windowed run.
void SetSoundsOnDemand(bool onDemand);
bool SoundsOnDemand();
/// `make()` now, or when sounds are made on demand, a clip named `name` of `seconds` at `rate`
/// (the length `make` starts from with synth::Silence) that calls it when first read.
AudioClipPtr MakeSound(const std::string& name, float seconds, int rate, AudioClipPtr (*make)());
/// Every sound MakeSound was asked for so far, as it was asked (tests hold each clip made on
/// demand to the one made at once).
struct SoundRecipe {
  std::string name;
  float seconds;
  int rate;
  AudioClipPtr (*make)();
};
const std::vector<SoundRecipe>& SoundRecipes();

/// The folder named by SPOTKICK_VOICES_DIR, whose WAVs replace the embedded lines; empty
/// when unset (the embedded lines play).
std::string VoicesDirectory();
/// How many spoken lines the build embedded (0 without espeak-ng at build time).
int EmbeddedLineCount();
/// Whether a line came from a rendered WAV rather than the stand-in (tests, logs).
bool IsSpokenLine(const AudioClip& clip);

}  // namespace sk::content
