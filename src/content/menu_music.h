// The menu's sounds: two music tracks, each a whole number of bars that loops without a seam
// (every note that rings past the end carries on at the start), and the menu's effects.
#pragma once

#include "platform/audio/audio.h"

namespace sk::content {

/// Track 1: a bright four-chord groove. Track 2: a minor-key stadium anthem. Both over 30 s,
/// made once per process.
AudioClipPtr MenuMusic1();
AudioClipPtr MenuMusic2();

/// The menu's effects, carried by the soundFx children.
struct MenuEffects {
  AudioClipPtr coin;    // coins spent or earned
  AudioClipPtr whoosh;  // a screen sliding in
  AudioClipPtr tick;    // the daily wheel passing a sector
  AudioClipPtr reveal;  // the opponent found
};
const MenuEffects& MenuEffectSounds();

}  // namespace sk::content
