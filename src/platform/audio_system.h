// Sound: sources, the mixer and the play record. (Stub: filled in by the audio work.)
#pragma once

namespace sk {

class AudioSystem {
 public:
  explicit AudioSystem(bool openDevice);
  ~AudioSystem();
  void Update(float dt);
};

}  // namespace sk
