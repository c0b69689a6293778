// [SECTION] Envelopes and waves
// [SECTION] Filters
// [SECTION] Clips: tones, noise, mixes
// [SECTION] WAV files
#include "platform/audio/synth.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/log.h"

namespace sk::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The waves work in single precision: the game's sounds were tuned with these very samples.
constexpr float kTwoPiF = 6.28318530718f;

int RateOf(const AudioClip& c) {
  return c.sampleRate > 0 ? c.sampleRate : kSampleRate;
}

size_t SampleCount(float seconds, int rate) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  // Ten minutes is far beyond any sound of the game: a guard against a unit slip.
  return size_t(std::min(seconds, 600.f) * float(rate));
}

// The first sample of something starting `seconds` into a clip.
size_t StartIndex(float seconds, int rate) {
  return std::isfinite(seconds) && seconds > 0 ? SampleCount(seconds, rate) : 0;
}

AudioClipPtr NewClip(std::string name, size_t samples, int rate = kSampleRate) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sampleRate = rate;
  c->samples.assign(samples, 0.f);
  return c;
}

}  // namespace

size_t SilenceFrames(float seconds, int rate) {
  return SampleCount(seconds, rate > 0 ? rate : kSampleRate);
}

AudioClipPtr Silence(std::string name, float seconds, int rate) {
  if (rate <= 0) rate = kSampleRate;
  return NewClip(std::move(name), SampleCount(seconds, rate), rate);
}

// [SECTION] Envelopes and waves

namespace {

Envelope Sane(const Envelope& e) {
  return {std::max(0.f, e.attack), std::max(0.f, e.decay), std::clamp(e.sustain, 0.f, 1.f),
          std::max(0.f, e.release)};
}

// `e` already Sane.
float EnvelopeLevel(const Envelope& e, float t, float length) {
  if (t < e.attack) return t / e.attack;
  float level = t < e.attack + e.decay ? 1 - (1 - e.sustain) * (t - e.attack) / e.decay : e.sustain;
  float untilEnd = length - t;
  if (untilEnd < e.release) level *= (untilEnd > 0 ? untilEnd : 0.f) / e.release;
  return level;
}

// `phase` in [0, 1).
float WaveAt(Wave w, float phase) {
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPiF * phase);
    case Wave::Square:
      return phase < 0.5f ? 1.f : -1.f;
    case Wave::Triangle:
      return 4 * std::fabs(phase - 0.5f) - 1;
    case Wave::Saw:
      return 2 * phase - 1;
  }
  return 0;
}

// A phase's fraction of a cycle; it is already one unless a step carried it past the next,
// and std::floor is a library call that costs more than the sample it wraps.
double Wrap(double phase) {
  return phase >= 0 && phase < 1 ? phase : phase - std::floor(phase);
}

}  // namespace

void ApplyEnvelope(AudioClip& clip, const Envelope& envelope, float lengthSeconds) {
  const Envelope e = Sane(envelope);
  const float rate = float(RateOf(clip));
  const float length =
      std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : clip.length();
  for (size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] *= EnvelopeLevel(e, float(i) / rate, length);
}

void Clamp(AudioClip& clip, float limit) {
  const float l = std::fabs(limit);
  for (float& s : clip.samples) s = s > l ? l : s < -l ? -l : s;
}

void Normalize(AudioClip& clip, float peak) {
  float most = 0;
  for (float s : clip.samples) most = std::max(most, std::fabs(s));
  if (most <= 0) return;
  float k = std::clamp(peak, 0.f, 1.f) / most;
  for (float& s : clip.samples) s *= k;
}

// [SECTION] Filters

namespace {

enum class Pass { Low, High };

// A Butterworth-tight biquad (Q = 1/sqrt 2), from the audio-EQ cookbook formulas.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  // False (and no filter) for a cut-off that is not a positive number.
  bool Design(int rate, float hz, Pass pass) {
    if (!std::isfinite(hz) || hz <= 0) return false;
    double f = std::clamp(double(hz), 1.0, 0.49 * rate);
    double w0 = kTwoPi * f / rate;
    double cs = std::cos(w0);
    double alpha = std::sin(w0) / (2 * 0.7071067811865476);
    if (pass == Pass::Low) {
      b0 = (1 - cs) / 2;
      b1 = 1 - cs;
      b2 = (1 - cs) / 2;
    } else {
      b0 = (1 + cs) / 2;
      b1 = -(1 + cs);
      b2 = (1 + cs) / 2;
    }
    double a0 = 1 + alpha;
    a1 = -2 * cs;
    a2 = 1 - alpha;
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 /= a0;
    a2 /= a0;
    return true;
  }
  float Step(float s) {
    double x = s;
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return float(y);
  }
};

void Filter(AudioClip& clip, float hz, Pass pass) {
  Biquad f;
  if (!f.Design(RateOf(clip), hz, pass)) return;
  for (float& s : clip.samples) s = f.Step(s);
}

}  // namespace

void LowPass(AudioClip& clip, float hz) {
  Filter(clip, hz, Pass::Low);
}
void HighPass(AudioClip& clip, float hz) {
  Filter(clip, hz, Pass::High);
}
void BandPass(AudioClip& clip, float lowHz, float highHz) {
  Biquad high, low;
  const bool h = high.Design(RateOf(clip), lowHz, Pass::High);
  const bool l = low.Design(RateOf(clip), highHz, Pass::Low);
  if (!h || !l) {
    if (h) HighPass(clip, lowHz);
    if (l) LowPass(clip, highHz);
    return;
  }
  // Each filter's feedback is a chain of dependent multiplies; two chains side by side keep
  // the processor busy, and the result is the same as one pass after the other.
  for (float& s : clip.samples) s = low.Step(high.Step(s));
}

// [SECTION] Clips: tones, noise, mixes

void AddTone(AudioClip& clip, float startSeconds, const ToneDesc& desc) {
  const int rate = RateOf(clip);
  const float fr = float(rate);
  const size_t from = StartIndex(startSeconds, rate), n = SampleCount(desc.seconds, rate);
  const Envelope env = Sane(desc.envelope);
  const float amplitude = std::clamp(desc.amplitude, 0.f, 1.f);
  const float toHz = desc.toHz > 0 ? desc.toHz : desc.hz;
  const bool exponential = desc.exponentialSweep && desc.hz > 0 && toHz > 0;
  // The step per sample grows by a fixed ratio (or a fixed amount) and the phase is summed,
  // so a sweep has no jumps and costs no power function per sample.
  double ratio = 1, add = 0;
  if (n > 1) {
    if (exponential)
      ratio = std::pow(double(toHz) / double(desc.hz), 1.0 / double(n - 1));
    else
      add = (double(toHz) - double(desc.hz)) / double(n - 1) / double(fr);
  }
  double step = double(desc.hz) / double(fr), phase = 0;
  for (size_t i = 0; i < n && from + i < clip.samples.size(); ++i) {
    float t = float(i) / fr;
    clip.samples[from + i] +=
        amplitude * EnvelopeLevel(env, t, desc.seconds) * WaveAt(desc.wave, float(phase));
    phase += step;
    phase = Wrap(phase);
    if (exponential)
      step *= ratio;
    else
      step += add;
  }
}

AudioClipPtr Tone(std::string name, const ToneDesc& desc) {
  auto clip = Silence(std::move(name), desc.seconds, desc.sampleRate);
  AddTone(*clip, 0, desc);
  return clip;
}

AudioClipPtr Sweep(std::string name, float fromHz, float toHz, ToneDesc desc) {
  desc.hz = fromHz;
  desc.toHz = toHz;
  return Tone(std::move(name), desc);
}

AudioClipPtr Noise(std::string name, const NoiseDesc& desc) {
  auto clip = Silence(std::move(name), desc.seconds, desc.sampleRate);
  // xorshift64: cheap, and fixed here, so a seed is the same burst everywhere.
  uint64_t x = desc.seed * 0x9e3779b97f4a7c15ull + 1;
  for (float& v : clip->samples) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    v = float(double(x >> 11) / double(1ull << 53)) * 2 - 1;
  }
  if (desc.highPassHz > 0 && desc.lowPassHz > 0) {
    BandPass(*clip, desc.highPassHz, desc.lowPassHz);
  } else {
    HighPass(*clip, desc.highPassHz);
    LowPass(*clip, desc.lowPassHz);
  }
  // Filtering takes away level by an amount that depends on the band; bring the peak back.
  Normalize(*clip, desc.amplitude);
  ApplyEnvelope(*clip, desc.envelope, desc.seconds);
  return clip;
}

void AddNoise(AudioClip& clip, float startSeconds, const NoiseDesc& desc) {
  NoiseDesc atRate = desc;
  atRate.sampleRate = RateOf(clip);
  AddClip(clip, *Noise({}, atRate), 1, startSeconds);
}

void AddPartial(AudioClip& clip, float hz, float amplitude, float decaySeconds,
                float startSeconds) {
  if (!(decaySeconds > 0)) return;
  const int rate = RateOf(clip);
  const double dr = double(rate);
  // A rotating phasor: one complex multiply per sample instead of a sine and an exponential.
  const double w = double(kTwoPiF) * double(hz) / dr,
               k = std::exp(-1.0 / (double(decaySeconds) * dr));
  const double cr = std::cos(w) * k, ci = std::sin(w) * k;
  double re = 0, im = double(amplitude);  // starts at sin(0) = 0, rising
  for (size_t i = StartIndex(startSeconds, rate); i < clip.samples.size(); ++i) {
    clip.samples[i] += float(re);
    double nr = re * cr - im * ci;
    im = re * ci + im * cr;
    re = nr;
  }
}

void AddClip(AudioClip& clip, const AudioClip& from, float gain, float startSeconds) {
  const int rate = RateOf(clip);
  const int rateB = RateOf(from);
  from.MakeSamples();
  const size_t fromCount = from.frameCount();  // `from` may be packed
  if (rate == rateB) {
    const size_t at = StartIndex(startSeconds, rate);
    for (size_t i = 0; i < fromCount && at + i < clip.samples.size(); ++i)
      clip.samples[at + i] += gain * from.Sample(i);
    return;
  }
  const double offset = std::isfinite(startSeconds) ? std::max(0.f, startSeconds) : 0.0;
  for (size_t i = 0; i < clip.samples.size() && fromCount > 0; ++i) {
    double t = double(i) / rate - offset;
    if (t < 0) continue;
    double pos = t * rateB;
    size_t k = size_t(pos);
    if (k >= fromCount) break;
    size_t k1 = std::min(k + 1, fromCount - 1);
    float frac = float(pos - double(k));
    const float s0 = from.Sample(k), s1 = from.Sample(k1);
    clip.samples[i] += gain * (s0 + (s1 - s0) * frac);
  }
}

AudioClipPtr Mix(std::string name, const AudioClip& a, const AudioClip& b, float gainB,
                 float offsetSecondsB) {
  const int rate = RateOf(a);
  const int rateB = RateOf(b);
  a.MakeSamples();
  size_t n = a.frameCount();
  if (b.frameCount() > 0) {
    if (rate == rateB) {
      n = std::max(n, StartIndex(offsetSecondsB, rate) + b.frameCount());
    } else {
      const double offset = std::isfinite(offsetSecondsB) ? std::max(0.f, offsetSecondsB) : 0.0;
      n = std::max(n, size_t(std::ceil((offset + double(b.frameCount()) / rateB) * rate)));
    }
  }
  auto clip = NewClip(std::move(name), n, rate);
  for (size_t i = 0; i < a.frameCount(); ++i) clip->samples[i] = a.Sample(i);
  AddClip(*clip, b, gainB, offsetSecondsB);
  Clamp(*clip);
  return clip;
}

// [SECTION] WAV files

namespace {

// Reads the WAV behind `rw` (closed here) as a mono float clip; `what` names it in errors.
AudioClipPtr ReadWav(SDL_RWops* rw, const std::string& what, std::string name) {
  SDL_AudioSpec wavSpec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavSpec, &data, &bytes)) {
    Log::Error("audio: cannot load '" + what + "': " + SDL_GetError());
    return nullptr;
  }
  // SDL turns whatever the file holds into mono float at the file's own rate.
  SDL_AudioCVT cvt{};
  int built = SDL_BuildAudioCVT(&cvt, wavSpec.format, wavSpec.channels, wavSpec.freq, AUDIO_F32SYS,
                                1, wavSpec.freq);
  if (built < 0) {
    Log::Error("audio: cannot convert '" + what + "': " + SDL_GetError());
    SDL_FreeWAV(data);
    return nullptr;
  }
  std::vector<Uint8> buffer(size_t(bytes) * size_t(std::max(1, cvt.len_mult)));
  std::memcpy(buffer.data(), data, bytes);
  SDL_FreeWAV(data);
  size_t outBytes = bytes;
  if (built == 1) {
    cvt.buf = buffer.data();
    cvt.len = int(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      Log::Error("audio: cannot convert '" + what + "': " + SDL_GetError());
      return nullptr;
    }
    outBytes = size_t(cvt.len_cvt);
  }
  auto clip = NewClip(std::move(name), outBytes / sizeof(float), wavSpec.freq);
  std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(float));
  return clip;
}

}  // namespace

AudioClipPtr LoadWav(const std::string& path, std::string name) {
  if (name.empty()) name = std::filesystem::path(path).stem().string();
  return ReadWav(SDL_RWFromFile(path.c_str(), "rb"), path, std::move(name));
}

AudioClipPtr LoadWavMemory(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.empty()) {
    Log::Error("audio: no WAV data for '" + name + "'");
    return nullptr;
  }
  return ReadWav(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), name, name);
}

AudioClipPtr Packed(AudioClipPtr clip) {
  if (clip) clip->Pack();
  return clip;
}

}  // namespace sk::synth
