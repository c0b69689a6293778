// The crowd: an endless chain of crowd recordings in random order, each started as the one
// before ends and never the same one twice in a row. It plays whatever the sound settings are.
// Child 1 of the component's object holds the audio source.
#pragma once

#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace sk {

class StadiumFX : public Behaviour {
 public:
  /// The crowd recordings (designer); at least two for a chain that never repeats a clip.
  std::vector<AudioClipPtr> fanSounds;
  /// The audio source on child 1.
  Ref<AudioSource> fanAS;
  /// The routine that plays the current clip.
  RoutineHandle startFans;
  /// The clip that plays now or next, and the one started last.
  int fanClipID = 0;
  int oldFanClipID = 0;

  void Start() override;

 private:
  /// Plays clip fanClipID once, waits for its end, draws the next and hands over to a new
  /// routine for it.
  Routine FanRoutine();
  void DrawNextClip();
};

}  // namespace sk
