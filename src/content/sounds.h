// The match's sounds, synthesised: the kick, posts, boards, whistle, crowd, cheer, the turn
// jingle, the start and first-penalty calls, the announcer's goal lines and the music.
#pragma once

#include <vector>

#include "platform/audio.h"

namespace sk::content {

struct MatchSounds {
  AudioClipPtr kick, post, board, whistle, cheer, penalty, start, firstPenalty;
  AudioClipPtr normalGoal, awesomeGoal1, awesomeGoal2;
  AudioClipPtr music;
  std::vector<AudioClipPtr> crowd;  // murmurs the crowd chains, at least two
};

/// Generated once per process and shared by every scene.
const MatchSounds& Sounds();

}  // namespace sk::content
