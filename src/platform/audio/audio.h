// Sound clips (PCM made in code) and the sources that play them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace sk {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

/// Made once and then only read: the mixer reads the samples of a playing clip from SDL's
/// audio thread, so a clip is not edited while it plays (make a new one instead).
///
/// A clip is made in `samples` (floats) and may then be packed to 16 bits a sample, half the
/// memory: the game's long music and crowd clips are kept that way. Readers that take either
/// form use frameCount() and Sample().
class AudioClip {
 public:
  AudioClip() = default;
  /// A copy holds the samples themselves: a clip made on demand is made first.
  AudioClip(const AudioClip& other);
  AudioClip& operator=(const AudioClip& other);
  AudioClip(AudioClip&& other) { *this = std::move(other); }
  AudioClip& operator=(AudioClip&& other);

  std::string name;
  int sampleRate = 44100;
  /// Mono, -1..1. Empty once packed, and in a clip made on demand until MakeSamples() has run.
  std::vector<float> samples;

  /// A clip whose `frames` samples at `rate` are made by `make` only when first needed (the
  /// mixer plays it, or MakeSamples is called), for a run that is never heard: its name,
  /// rate, frameCount() and length() are known at once. `make` returns the clip as the eager
  /// path would make it, packed or not.
  static AudioClipPtr OnDemand(std::string name, int rate, size_t frames,
                               std::function<AudioClipPtr()> make);
  /// The samples there are, in either form, or for a clip made on demand and not made yet, the
  /// count it will have.
  size_t frameCount() const {
    return onDemand_ ? pendingFrames_ : packed_.empty() ? samples.size() : packed_.size();
  }
  float length() const { return frameCount() == 0 ? 0.f : float(frameCount()) / float(sampleRate); }
  /// Makes the samples of a clip made on demand, once; nothing for any other clip. Safe to
  /// call from the mixer's thread and the game's at once.
  void MakeSamples() const;

  /// Sample `i` (< frameCount()), from whichever form the clip is in; a clip made on demand
  /// has been made (MakeSamples).
  float Sample(size_t i) const {
    return packed_.empty() ? samples[i] : float(packed_[i]) * packedStep_;
  }
  /// Every sample as a float, in either form (made first).
  std::vector<float> Floats() const;

  /// Moves `samples` into 16-bit steps of the clip's own peak / 32767 (exactly, for samples
  /// that came from 16-bit PCM). What is lost is below -90 dB of the clip's peak.
  void Pack();
  bool packed() const { return !packed_.empty(); }
  const std::vector<int16_t>& packedSamples() const { return packed_; }
  /// What one step of packedSamples() is worth.
  float packedStep() const { return packedStep_; }

 private:
  struct Pending {
    std::once_flag made;
    std::function<AudioClipPtr()> maker;  // read and dropped inside `made` alone
  };
  bool onDemand_ = false;
  size_t pendingFrames_ = 0;
  std::unique_ptr<Pending> pending_;
  std::vector<int16_t> packed_;
  float packedStep_ = 0;
};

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
