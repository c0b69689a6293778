// Sound clips (PCM made in code) and the sources that play them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace sk {

/// Made once and then only read: the mixer reads the samples of a playing clip from SDL's
/// audio thread, so a clip is not edited while it plays (make a new one instead).
///
/// A clip is made in `samples` (floats) and may then be packed to 16 bits a sample, half the
/// memory: the game's long music and crowd clips are kept that way. Readers that take either
/// form use sampleCount() and Sample().
class AudioClip {
 public:
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1..1; empty once packed
  float length() const {
    size_t n = sampleCount();
    return n == 0 ? 0.f : float(n) / float(sampleRate);
  }
  size_t sampleCount() const { return packed_.empty() ? samples.size() : packed_.size(); }
  /// Sample `i` (< sampleCount()), from whichever form the clip is in.
  float Sample(size_t i) const {
    return packed_.empty() ? samples[i] : float(packed_[i]) * packedStep_;
  }
  /// Every sample as a float, in either form.
  std::vector<float> Floats() const;

  /// Moves `samples` into 16-bit steps of the clip's own peak / 32767 (exactly, for samples
  /// that came from 16-bit PCM). What is lost is below -90 dB of the clip's peak.
  void Pack();
  bool packed() const { return !packed_.empty(); }
  const std::vector<int16_t>& packedSamples() const { return packed_; }
  /// What one step of packedSamples() is worth.
  float packedStep() const { return packedStep_; }

 private:
  std::vector<int16_t> packed_;
  float packedStep_ = 0;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;  // loop and pitch are read when Play starts; volume and mute apply live
  bool mute = false;
  bool playOnAwake = false;  // plays when it comes alive, and each time it is re-enabled
  float volume = 1;
  float pitch = 1;

  /// Plays `clip` from the start, cutting what this source's Play started before.
  void Play();
  /// Plays `c` once, alongside whatever the source already plays.
  void PlayOneShot(AudioClipPtr c, float volumeScale = 1);
  /// Ends every sound of this source, one-shots included.
  void Stop();
  /// Any of its sounds is still playing (a muted source plays, silently), on the game clock.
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
