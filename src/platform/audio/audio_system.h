// Sound: the voices that sources play, our own mixer on an SDL audio device, and the play
// record that tests and the driver read.
//
// Every play is a voice: Play gives a source its one main voice (restarting it), PlayOneShot
// adds a voice alongside. Voices are kept on the game's clock (Time), so `isPlaying` and the
// record work the same with or without a device; the device's callback, on SDL's audio
// thread, only reads the voices' clips and gains under a mutex and advances its cursors.
// When no device opens the game logs one line and plays on in silence. A device that goes away
// during play (headphones pulled, a USB card removed) is closed, and the default device is
// tried again every second until one opens.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/object.h"

namespace sk {

class AudioSystem {
 public:
  /// Output format of the mixer: stereo float at this rate (SDL converts if the device differs).
  static constexpr int kOutputRate = 44100;
  static constexpr int kOutputChannels = 2;
  /// The loudest sample the mixer lets out. Louder sums are turned down smoothly by the
  /// master bus's limiter rather than cut off, so a kick over the crowd never crackles.
  static constexpr float kCeiling = 0.97f;

  /// With `openDevice`, tries to open the default SDL audio device; without, or when that
  /// fails, voices and the record are kept and nothing is heard.
  explicit AudioSystem(bool openDevice);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Once a frame, after LateUpdate: ends finished voices, applies volume and mute changes,
  /// starts play-on-awake sources.
  void Update(float dt);

  bool deviceOpen() const { return device_ != 0; }
  /// The device was lost and is being looked for again.
  bool deviceLost() const { return lost_; }

  // Master controls, over every source.
  void SetMasterVolume(float volume);  // clamped to 0..1
  float masterVolume() const { return masterVolume_; }
  void SetMasterMute(bool mute);
  bool masterMute() const { return masterMute_; }
  /// Turns every sound down by `factor` (0..1, 1 = not at all) while something covers the game,
  /// such as an advert; separate from the player's volume so the two never fight.
  void SetDuck(float factor);
  float duck() const { return duck_; }
  /// Holds the device still (silence) while the player is away, apart from the mute setting;
  /// the voices carry on from where they were when it is lifted.
  void SetSuspended(bool suspended);
  bool suspended() const { return suspended_; }

  // The play record: one entry per Play and PlayOneShot, oldest first. Long sessions keep
  // only the most recent entries.
  const std::vector<AudioPlayRecord>& records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  /// How many plays were ever recorded, kept ones or not: a reader's place in the record.
  uint64_t recordCount() const { return recordCount_; }

  /// Voices that are still sounding (looping, or before their end on the game clock).
  int PlayingVoiceCount() const;

  /// Mixes the next `frames` stereo frames into `out` (interleaved, overwritten). The device
  /// callback calls this; tests call it directly to hear what a device would play.
  void Mix(float* out, int frames);

  // Called by AudioSource.
  void Play(AudioSource& source);
  void PlayOneShot(AudioSource& source, AudioClipPtr clip, float volumeScale);
  void Stop(const AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  /// The source became able to play-on-awake (attached, enabled or activated).
  void QueueAwake(AudioSource& source);

 private:
  struct Voice {
    uint64_t id = 0;
    ObjectId source;
    AudioClipPtr clip;
    bool oneShot = false;
    bool loop = false;
    float volumeScale = 1;  // a one-shot's own scale
    float step = 1;         // clip samples per output frame (rate and pitch)
    double startTime = 0;   // on the game clock
    double endTime = 0;     // for voices that do not loop
    bool stopped = false;   // Stop, or the source went away: silent, erased once faded
    double stopTime = 0;
    // Mixer side: read and written under mutex_.
    double cursor = 0;
    float gain = 0;     // target gain, set by the game thread
    float mixGain = 0;  // gain reached by the last mixed buffer (ramped to avoid clicks)
    bool mixerDone = false;
  };

  bool Sounding(const Voice& v, double now) const;
  static void Silence(Voice& v, double now);
  float GainFor(const AudioSource& source, float volumeScale) const;
  bool Audible(const AudioSource& source, float volumeScale) const;
  void Record(const AudioSource& source, const AudioClip& clip, bool oneShot, bool audible);
  void AddVoice(AudioSource& source, AudioClipPtr clip, bool oneShot, float volumeScale);
  bool OpenDevice();
  void WatchDevice(float dt);
  static void DeviceCallback(void* user, uint8_t* stream, int len);
  void Limit(float* out, int frames);

  uint32_t device_ = 0;
  bool sdlAudioStarted_ = false;
  bool lost_ = false;
  float reopenIn_ = 0;  // game seconds until the next try at a lost device
  float masterVolume_ = 1;
  bool masterMute_ = false;
  float duck_ = 1;
  uint64_t nextVoice_ = 1;

  mutable std::mutex mutex_;  // guards voices_ against the device callback
  std::vector<Voice> voices_;
  bool suspended_ = false;
  std::vector<float> limiterGain_;  // per frame of the buffer being mixed
  float limiterLast_ = 1;           // the limiter's gain at the end of the last buffer

  std::vector<AudioPlayRecord> records_;
  uint64_t recordCount_ = 0;
  std::vector<Ref<AudioSource>> awakeQueue_;
};

}  // namespace sk
