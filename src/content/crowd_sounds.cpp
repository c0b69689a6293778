#include "content/crowd_sounds.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/synth.h"
#include "platform/core/random.h"

namespace sk::content {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Nothing in a crowd lies above a few kilohertz: half the rate, and the mixer resamples.
constexpr int kRate = synth::kSampleRate / 2;
// The bed's level at every clip's ends, and how long each end stays on the bare bed.
constexpr float kBedLevel = 0.32f, kEdge = 0.6f;

AudioClipPtr Blank(const std::string& name, float seconds) {
  return synth::Silence(name, seconds, kRate);
}

/// Band-limited noise, `gain` times a shape of time (0..1 over the clip).
template <class Shape>
void AddNoise(AudioClip& out, uint64_t seed, float lowHz, float highHz, float gain, Shape shape) {
  AudioClip n;
  n.sampleRate = kRate;
  n.samples.resize(out.samples.size());
  Random r(seed);
  for (float& s : n.samples) s = r.Value() * 2 - 1;
  synth::BandPass(n, lowHz, highHz);
  const float seconds = float(out.samples.size()) / float(kRate);
  for (size_t i = 0; i < out.samples.size(); ++i) {
    float t = float(i) / float(kRate);
    out.samples[i] += gain * shape(t, seconds) * n.samples[i];
  }
}

/// The murmur every clip shares: talk-band noise whose loudness drifts a little, but sits at
/// exactly kBedLevel at both ends.
void AddBed(AudioClip& c, uint64_t seed) {
  Random r(seed);
  float rate = r.Range(0.15f, 0.4f), off = r.Range(0.f, kTwoPi);
  AddNoise(c, seed, 200, 1400, 1.f, [=](float t, float len) {
    float edge = std::min(1.f, std::min(t, len - t) / kEdge);  // 0 at the ends, 1 inside
    return kBedLevel * (1 + edge * 0.15f * std::sin(kTwoPi * rate * t + off));
  });
}

/// A swell between the bare-bed ends: 0 at the ends, rising as a raised cosine.
float Swell(float t, float len, float peakAt, float width) {
  if (t < kEdge || t > len - kEdge) return 0;
  float x = (t - peakAt) / width;
  if (std::fabs(x) >= 1) return 0;
  return 0.5f * (1 + std::cos(3.14159265f * x));
}

/// Clamps without normalising: the bed keeps the same level in every clip.
void Clamp(AudioClip& c) {
  synth::Clamp(c, 0.95f);
}

AudioClipPtr Murmur() {
  auto c = Blank("CrowdMurmur", 6.f);
  AddBed(*c, 501);
  // Voices rising out of it here and there.
  Random r(502);
  for (int k = 0; k < 6; ++k) {
    float at = r.Range(1.f, 5.f), hz = r.Range(400.f, 900.f);
    AddNoise(*c, 510 + uint64_t(k), hz, hz * 1.6f, 0.18f,
             [=](float t, float len) { return Swell(t, len, at, 0.35f); });
  }
  Clamp(*c);
  return c;
}

AudioClipPtr Chant() {
  // "Da, da, da-da-da": five vowel-like shouts per bar, two bars, over the bed.
  auto c = Blank("CrowdChant", 8.f);
  AddBed(*c, 601);
  const float beats[] = {0, 0.5f, 1.0f, 1.25f, 1.5f};
  AudioClip voice;
  voice.sampleRate = kRate;
  voice.samples.assign(c->samples.size(), 0.f);
  Random r(602);
  for (int bar = 0; bar < 3; ++bar) {
    for (float b : beats) {
      float start = 1.0f + float(bar) * 2.1f + b, len = b >= 1.f && b < 1.5f ? 0.2f : 0.35f;
      // Many voices a little apart in pitch: a saw stack is a crowd singing one note.
      for (int v = 0; v < 6; ++v) {
        float hz = 210 * r.Range(0.96f, 1.04f) * (b == 1.5f ? 1.12f : 1.f);
        size_t i0 = size_t((start + r.Range(0.f, 0.04f)) * float(kRate));
        size_t n = size_t(len * float(kRate));
        float phase = r.Value();
        for (size_t i = 0; i < n && i0 + i < voice.samples.size(); ++i) {
          float t = float(i) / float(n);
          float env = std::min(1.f, t * 8) * (1 - t) * (1 - t);
          phase += hz / float(kRate);
          phase -= std::floor(phase);
          voice.samples[i0 + i] += 0.05f * env * (2 * phase - 1);
        }
      }
    }
  }
  synth::LowPass(voice, 1200);
  for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] += voice.samples[i];
  AddNoise(*c, 603, 300, 2200, 0.2f, [](float t, float len) { return Swell(t, len, 4, 3.2f); });
  Clamp(*c);
  return c;
}

AudioClipPtr Applause() {
  // Clapping: thousands of short bright bursts that swell and die back to the murmur.
  auto c = Blank("CrowdApplause", 5.f);
  AddBed(*c, 701);
  AudioClip claps;
  claps.sampleRate = kRate;
  claps.samples.assign(c->samples.size(), 0.f);
  Random r(702);
  const float len = float(c->samples.size()) / float(kRate);
  for (int k = 0; k < 2600; ++k) {
    float at = r.Range(kEdge, len - kEdge);
    float loud = Swell(at, len, 2.2f, 1.9f);
    if (r.Value() > loud) continue;  // fewer hands at the edges of the swell
    size_t i0 = size_t(at * float(kRate)), n = size_t(0.012f * float(kRate));
    float amp = r.Range(0.15f, 0.35f);
    for (size_t i = 0; i < n && i0 + i < claps.samples.size(); ++i) {
      float env = 1 - float(i) / float(n);
      claps.samples[i0 + i] += amp * env * env * (r.Value() * 2 - 1);
    }
  }
  synth::BandPass(claps, 900, 5000);
  for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] += claps.samples[i];
  Clamp(*c);
  return c;
}

AudioClipPtr Wave() {
  // A roar that comes round the stands and goes: wide noise rising and falling, its brightness
  // following the swell.
  auto c = Blank("CrowdWave", 10.f);
  AddBed(*c, 801);
  AddNoise(*c, 802, 250, 1800, 0.45f, [](float t, float len) { return Swell(t, len, 5, 4.2f); });
  AddNoise(*c, 803, 1200, 3400, 0.2f, [](float t, float len) { return Swell(t, len, 5.3f, 2.5f); });
  Clamp(*c);
  return c;
}

}  // namespace

const std::vector<AudioClipPtr>& CrowdRecordings() {
  static const std::vector<AudioClipPtr> clips = {synth::Packed(Murmur()), synth::Packed(Chant()),
                                                  synth::Packed(Applause()), synth::Packed(Wave())};
  return clips;
}

}  // namespace sk::content
