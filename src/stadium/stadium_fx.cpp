#include "stadium/stadium_fx.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"

namespace sk {

void StadiumFX::Start() {
  Transform* holder = transform().GetChild(1);
  AudioSource* as = holder ? holder->gameObject().GetComponent<AudioSource>() : nullptr;
  if (!as) {
    Log::ErrorOnce("crowd-source", "the crowd has no audio source on child 1; it stays silent");
    return;
  }
  fanAS = Ref<AudioSource>(*as);
  if (fanSounds.empty()) {
    Log::ErrorOnce("crowd-clips", "the crowd has no recordings; it stays silent");
    return;
  }
  if (fanSounds.size() < 2)
    Log::ErrorOnce("crowd-clips", "the crowd has one recording; it repeats it");
  fanClipID = Engine::Get().random().Range(0, int(fanSounds.size()));
  startFans = StartRoutine(FanRoutine());
}

void StadiumFX::DrawNextClip() {
  const int n = int(fanSounds.size());
  // With one clip no other can be drawn: it plays again rather than the chain spinning here.
  if (n < 2 || fanClipID != oldFanClipID) return;
  Random& random = Engine::Get().random();
  while (fanClipID == oldFanClipID) fanClipID = random.Range(0, n);
}

Routine StadiumFX::FanRoutine() {
  oldFanClipID = fanClipID;
  if (fanClipID < 0 || fanClipID >= int(fanSounds.size())) fanClipID = oldFanClipID = 0;
  const AudioClipPtr& clip = fanSounds[size_t(fanClipID)];
  float seconds = 0;
  if (AudioSource* as = fanAS.get(); as && clip) {
    // A one-shot: the end of one clip and the start of the next may overlap by a frame.
    as->PlayOneShot(clip);
    seconds = clip->length();
  }
  co_await WaitForSeconds(seconds);
  DrawNextClip();
  // This routine is the one kept in startFans; it ends by returning once its successor runs
  // (stopping it from inside its own body would free the frame that is executing).
  startFans = StartRoutine(FanRoutine());
}

}  // namespace sk
