// Sound clips (PCM made in code) and the sources that play them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace sk {

class AudioClip {
 public:
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1..1
  float length() const { return samples.empty() ? 0.f : float(samples.size()) / float(sampleRate); }
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  float volume = 1;
  float pitch = 1;

  /// Plays `clip` from the start, cutting what this source's Play started before.
  void Play();
  /// Plays `c` once, alongside whatever the source already plays.
  void PlayOneShot(AudioClipPtr c, float volumeScale = 1);
  void Stop();
  bool isPlaying() const;

 protected:
  void OnAttached() override;
  void OnDetaching() override;
  void OnEnabledChanged() override;
  void OnHierarchyActiveChanged(bool active) override;
};

/// One noted play, for tests and the driver.
struct AudioPlayRecord {
  std::string source;  // the source object's name
  std::string clip;
  bool oneShot = false;
  bool audible = true;  // false when muted, disabled or at zero volume
  double time = 0;
};

}  // namespace sk
