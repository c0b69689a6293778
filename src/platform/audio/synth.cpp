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
#include "platform/core/random.h"

namespace sk::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

int RateOf(const AudioClip& c) {
  return c.sampleRate > 0 ? c.sampleRate : kSampleRate;
}

size_t SampleCount(float seconds, int rate) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  // Ten minutes is far beyond any sound of the game: a guard against a unit slip.
  return size_t(std::llround(double(std::min(seconds, 600.f)) * rate));
}

AudioClipPtr NewClip(std::string name, size_t samples, int rate = kSampleRate) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sampleRate = rate;
  c->samples.assign(samples, 0.f);
  return c;
}

}  // namespace

// [SECTION] Envelopes and waves

namespace {

float EnvelopeLevel(const Envelope& e, float t, float length) {
  float a = std::max(0.f, e.attack), d = std::max(0.f, e.decay), r = std::max(0.f, e.release);
  float s = std::clamp(e.sustain, 0.f, 1.f);
  float total = a + d + r;
  if (total > length && total > 0) {
    float k = length / total;
    a *= k;
    d *= k;
    r *= k;
  }
  if (t < a) return t / a;
  if (t < a + d) return 1 - (1 - s) * (t - a) / d;
  if (t < length - r) return s;
  return r > 0 ? std::max(0.f, s * (length - t) / r) : 0.f;
}

float WaveAt(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return float(std::sin(kTwoPi * p));
    case Wave::Square:
      return p < 0.5 ? 1.f : -1.f;
    case Wave::Triangle: {
      double q = p + 0.25 - std::floor(p + 0.25);
      return float(1 - 4 * std::fabs(q - 0.5));
    }
    case Wave::Saw: {
      double q = p + 0.5 - std::floor(p + 0.5);
      return float(2 * q - 1);
    }
  }
  return 0;
}

}  // namespace

void ApplyEnvelope(AudioClip& clip, const Envelope& envelope) {
  const int rate = RateOf(clip);
  const float length = clip.length();
  for (size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] *= EnvelopeLevel(envelope, float(i) / float(rate), length);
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

AudioClipPtr Tone(std::string name, const ToneDesc& desc) {
  auto clip = NewClip(std::move(name), SampleCount(desc.seconds, kSampleRate));
  const size_t n = clip->samples.size();
  const double from = desc.hz;
  const double to = desc.toHz > 0 ? double(desc.toHz) : from;
  const bool exponential = desc.exponentialSweep && from > 0 && to > 0;
  const float amplitude = std::clamp(desc.amplitude, 0.f, 1.f);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    clip->samples[i] = amplitude * WaveAt(desc.wave, phase);
    // Phase is summed, not computed from time, so a sweep has no jumps.
    double u = n > 1 ? double(i) / double(n - 1) : 0;
    double hz = exponential ? from * std::pow(to / from, u) : from + (to - from) * u;
    phase += hz / kSampleRate;
  }
  ApplyEnvelope(*clip, desc.envelope);
  return clip;
}

AudioClipPtr Sweep(std::string name, float fromHz, float toHz, ToneDesc desc) {
  desc.hz = fromHz;
  desc.toHz = toHz;
  return Tone(std::move(name), desc);
}

AudioClipPtr Noise(std::string name, const NoiseDesc& desc) {
  auto clip = NewClip(std::move(name), SampleCount(desc.seconds, kSampleRate));
  Random random(desc.seed);
  for (float& s : clip->samples) s = random.Value() * 2 - 1;
  HighPass(*clip, desc.highPassHz);
  LowPass(*clip, desc.lowPassHz);
  // Filtering takes away level by an amount that depends on the band; bring the peak back.
  Normalize(*clip, std::clamp(desc.amplitude, 0.f, 1.f));
  ApplyEnvelope(*clip, desc.envelope);
  return clip;
}

AudioClipPtr Mix(std::string name, const AudioClip& a, const AudioClip& b, float gainB,
                 float offsetSecondsB) {
  const int rate = RateOf(a);
  const int rateB = RateOf(b);
  const double offset = std::isfinite(offsetSecondsB) ? std::max(0.f, offsetSecondsB) : 0.0;
  const double endB = offset + double(b.samples.size()) / rateB;
  size_t n =
      std::max(a.samples.size(), b.samples.empty() ? size_t(0) : size_t(std::ceil(endB * rate)));
  auto clip = NewClip(std::move(name), n, rate);
  std::copy(a.samples.begin(), a.samples.end(), clip->samples.begin());
  if (!b.samples.empty()) {
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / rate - offset;
      if (t < 0) continue;
      double pos = t * rateB;
      size_t k = size_t(pos);
      if (k >= b.samples.size()) break;
      size_t k1 = std::min(k + 1, b.samples.size() - 1);
      float frac = float(pos - double(k));
      float sb = b.samples[k] + (b.samples[k1] - b.samples[k]) * frac;
      clip->samples[i] += gainB * sb;
    }
  }
  for (float& s : clip->samples) s = std::clamp(s, -1.f, 1.f);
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

}  // namespace sk::synth
