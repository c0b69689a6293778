// Making sound clips in code: tones and sweeps with an envelope, filtered noise bursts, mixes,
// and WAV files (for lines rendered at build time). Content builds its sounds from these; the
// same description and seed always give the same samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/audio.h"

namespace sk::synth {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Triangle, Saw };

/// Attack-decay-sustain-release in seconds, with the sustain as a level in 0..1. The release
/// is a fade to silence over the sound's last `release` seconds, laid over whichever stage is
/// then running (a sound shorter than its stages never reaches its sustain).
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.08f;
};

struct ToneDesc {
  float hz = 440;
  /// Frequency reached at the end; 0 keeps `hz` throughout.
  float toHz = 0;
  /// Sweeps move evenly in pitch (exponentially in Hz) unless this is false.
  bool exponentialSweep = true;
  float seconds = 0.2f;
  Wave wave = Wave::Sine;
  float amplitude = 0.5f;
  Envelope envelope;
  /// The rate of a clip made by Tone; AddTone uses the rate of the clip it adds to.
  int sampleRate = kSampleRate;
};

struct NoiseDesc {
  float seconds = 0.2f;
  uint64_t seed = 1;
  /// Filter corners in Hz; 0 leaves that side open.
  float lowPassHz = 0;
  float highPassHz = 0;
  /// The peak after filtering, before the envelope.
  float amplitude = 0.5f;
  Envelope envelope;
  /// The rate of a clip made by Noise; AddNoise uses the rate of the clip it adds to.
  int sampleRate = kSampleRate;
};

/// A silent clip of `seconds` (whole samples, rounded down) at `rate`.
AudioClipPtr Silence(std::string name, float seconds, int rate = kSampleRate);
/// The samples Silence gives a clip of `seconds` at `rate`.
size_t SilenceFrames(float seconds, int rate = kSampleRate);
/// A tone, or a sweep when `toHz` is set.
AudioClipPtr Tone(std::string name, const ToneDesc& desc);
/// A sweep from `fromHz` to `toHz` (Tone with both ends set).
AudioClipPtr Sweep(std::string name, float fromHz, float toHz, ToneDesc desc = {});
/// A burst of white noise from a seed, band-limited by the desc's filters, then enveloped.
AudioClipPtr Noise(std::string name, const NoiseDesc& desc);
/// `a` plus `b` scaled by `gainB` and starting `offsetSecondsB` later; as long as the longer
/// of the two. `b` is resampled to `a`'s rate when they differ. The sum is clamped to -1..1.
AudioClipPtr Mix(std::string name, const AudioClip& a, const AudioClip& b, float gainB = 1,
                 float offsetSecondsB = 0);
/// Loads a RIFF WAV file (PCM 8/16/32-bit or float, any channel count) as a mono clip at the
/// file's rate. Null, with one error line, when the file is missing or not a WAV SDL reads.
AudioClipPtr LoadWav(const std::string& path, std::string name = {});
/// The same for a WAV held in memory (a file embedded in the binary).
AudioClipPtr LoadWavMemory(std::span<const uint8_t> bytes, std::string name);
/// `clip` packed to 16 bits a sample (AudioClip::Pack), for a finished clip kept all run.
AudioClipPtr Packed(AudioClipPtr clip);

// Building a sound in place: each adds into `clip`, starting `startSeconds` in, and whatever
// would run past the clip's end is cut off. Nothing is clamped until the caller says so.
/// Tone's samples, added in.
void AddTone(AudioClip& clip, float startSeconds, const ToneDesc& desc);
/// Noise's samples, made at the clip's rate and added in.
void AddNoise(AudioClip& clip, float startSeconds, const NoiseDesc& desc);
/// A struck object's mode: a sine at `hz` starting at `amplitude` and dying away by a factor
/// of e every `decaySeconds`, to the clip's end.
void AddPartial(AudioClip& clip, float hz, float amplitude, float decaySeconds,
                float startSeconds = 0);
/// `from` scaled by `gain`, resampled to the clip's rate when the two differ.
void AddClip(AudioClip& clip, const AudioClip& from, float gain = 1, float startSeconds = 0);

// In-place shaping.
/// Second-order (12 dB per octave) low-pass at `hz`.
void LowPass(AudioClip& clip, float hz);
/// Second-order high-pass at `hz`.
void HighPass(AudioClip& clip, float hz);
/// HighPass at `lowHz`, then LowPass at `highHz`, in one pass over the samples (the same result).
void BandPass(AudioClip& clip, float lowHz, float highHz);
/// Shapes the clip by the envelope over `lengthSeconds`, or over the clip's own length when it
/// is 0.
void ApplyEnvelope(AudioClip& clip, const Envelope& envelope, float lengthSeconds = 0);
/// Cuts every sample to -limit..limit.
void Clamp(AudioClip& clip, float limit = 1);
/// Scales so the loudest sample reaches `peak` (a silent clip is left alone).
void Normalize(AudioClip& clip, float peak = 0.9f);

}  // namespace sk::synth
