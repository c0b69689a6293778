// A small synthesiser of our own: enveloped tones and filtered noise, mixed into clips.
#include "content/sounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/random.h"

namespace sk::content {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

AudioClipPtr Clip(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = kRate;
  c->samples.assign(size_t(std::max(1.f, seconds * kRate)), 0.f);
  return c;
}

// Exponential decay after a short linear attack.
float Env(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void AddTone(AudioClip& c, float start, float seconds, float hz, float toHz, float amp,
             float attack, float decay) {
  size_t s0 = size_t(start * kRate), n = size_t(seconds * kRate);
  float phase = 0;
  for (size_t i = 0; i < n && s0 + i < c.samples.size(); ++i) {
    float t = float(i) / kRate;
    float f = hz + (toHz - hz) * (t / seconds);
    phase += kTau * f / kRate;
    c.samples[s0 + i] += amp * Env(t, attack, decay) * std::sin(phase);
  }
}

// Noise through a one-pole low-pass (cutoff `lp` Hz), enveloped.
void AddNoise(AudioClip& c, float start, float seconds, float lp, float amp, float attack,
              float decay, uint64_t seed) {
  Random rng(seed);
  size_t s0 = size_t(start * kRate), n = size_t(seconds * kRate);
  float a = 1 - std::exp(-kTau * lp / kRate), y = 0;
  for (size_t i = 0; i < n && s0 + i < c.samples.size(); ++i) {
    float t = float(i) / kRate;
    y += a * (rng.Range(-1.f, 1.f) - y);
    c.samples[s0 + i] += amp * Env(t, attack, decay) * y;
  }
}

void Normalize(AudioClip& c, float peak) {
  float m = 0;
  for (float s : c.samples) m = std::max(m, std::abs(s));
  if (m > 1e-6f)
    for (float& s : c.samples) s *= peak / m;
}

// A crowd bed: many low-passed noise layers with slow swells.
AudioClipPtr Crowd(const std::string& name, float seconds, uint64_t seed, float swell) {
  auto c = Clip(name, seconds);
  Random rng(seed);
  AddNoise(*c, 0, seconds, 700, 0.6f, 0.3f, 1e6f, seed);
  AddNoise(*c, 0, seconds, 2500, 0.15f, 0.3f, 1e6f, seed + 1);
  for (size_t i = 0; i < c->samples.size(); ++i) {
    float t = float(i) / kRate;
    float mod = 0.75f + 0.25f * std::sin(kTau * t / seconds * swell + float(seed));
    float edge = std::min({1.f, t / 0.3f, (seconds - t) / 0.3f});
    c->samples[i] *= mod * edge;
  }
  (void)rng;
  Normalize(*c, 0.5f);
  return c;
}

// Announcer stand-in: a rising "GO-AL" of two vowels (formant-ish tone stacks).
AudioClipPtr Announcer(const std::string& name, float pitch, float length) {
  auto c = Clip(name, length);
  for (float h : {1.f, 2.f, 3.f, 5.f}) {
    AddTone(*c, 0, length * 0.35f, 180 * pitch * h, 200 * pitch * h, 0.3f / h, 0.02f, 0.3f);
    AddTone(*c, length * 0.3f, length * 0.7f, 220 * pitch * h, 170 * pitch * h, 0.35f / h, 0.05f,
            length * 0.4f);
  }
  AddNoise(*c, 0, length, 3000, 0.05f, 0.01f, 0.5f, 99);
  Normalize(*c, 0.8f);
  return c;
}

}  // namespace

const MatchSounds& Sounds() {
  static const MatchSounds sounds = [] {
    MatchSounds s;
    s.kick = Clip("Kick", 0.25f);
    AddTone(*s.kick, 0, 0.25f, 150, 50, 0.9f, 0.002f, 0.05f);
    AddNoise(*s.kick, 0, 0.08f, 4000, 0.5f, 0.001f, 0.015f, 1);
    Normalize(*s.kick, 0.95f);

    s.post = Clip("Post", 1.2f);
    for (float f : {523.f, 1307.f, 2110.f, 3340.f})
      AddTone(*s.post, 0, 1.2f, f, f, 0.3f, 0.001f, 0.35f * 523.f / f + 0.05f);
    AddNoise(*s.post, 0, 0.05f, 6000, 0.4f, 0.001f, 0.01f, 2);
    Normalize(*s.post, 0.85f);

    s.board = Clip("Board", 0.35f);
    AddNoise(*s.board, 0, 0.35f, 900, 0.9f, 0.001f, 0.06f, 3);
    AddTone(*s.board, 0, 0.3f, 110, 80, 0.5f, 0.001f, 0.08f);
    Normalize(*s.board, 0.85f);

    s.whistle = Clip("Whistle", 0.9f);
    for (size_t i = 0; i < s.whistle->samples.size(); ++i) {
      float t = float(i) / kRate;
      float f = 2900 + 120 * std::sin(kTau * 28 * t);  // the pea's trill
      float edge = std::min({1.f, t / 0.02f, (0.9f - t) / 0.05f});
      s.whistle->samples[i] = 0.5f * edge * std::sin(kTau * f * t);
    }
    AddNoise(*s.whistle, 0, 0.9f, 5000, 0.08f, 0.02f, 1e6f, 4);

    s.cheer = Crowd("Cheer", 3.f, 11, 0.5f);
    for (size_t i = 0; i < s.cheer->samples.size(); ++i) {
      float t = float(i) / kRate;
      s.cheer->samples[i] *= 0.4f + 0.6f * std::min(1.f, t / 0.4f);
    }
    Normalize(*s.cheer, 0.9f);

    s.penalty = Clip("Penalty", 0.6f);
    AddTone(*s.penalty, 0, 0.3f, 660, 660, 0.5f, 0.005f, 0.12f);
    AddTone(*s.penalty, 0.15f, 0.45f, 880, 880, 0.5f, 0.005f, 0.18f);

    s.start = Clip("Start", 1.6f);
    const float chord[] = {392, 494, 587, 784};
    for (int k = 0; k < 4; ++k)
      AddTone(*s.start, 0.12f * float(k), 1.6f - 0.12f * float(k), chord[k], chord[k], 0.3f, 0.01f,
              0.5f);
    Normalize(*s.start, 0.8f);

    s.firstPenalty = Clip("FirstPenalty", 1.2f);
    AddTone(*s.firstPenalty, 0, 0.25f, 2900, 2950, 0.5f, 0.01f, 1e6f);
    AddTone(*s.firstPenalty, 0.35f, 0.8f, 2900, 3000, 0.5f, 0.01f, 1e6f);
    for (size_t i = size_t(0.25f * kRate); i < size_t(0.35f * kRate); ++i)
      s.firstPenalty->samples[i] *= 0.2f;

    s.normalGoal = Announcer("NormalGoal", 1.f, 1.4f);
    s.awesomeGoal1 = Announcer("AwesomeGoal1", 1.2f, 2.2f);
    s.awesomeGoal2 = Announcer("AwesomeGoal2", 1.35f, 2.6f);

    // A light four-bar loop for the music source.
    s.music = Clip("Music", 8.f);
    const float bass[] = {98, 98, 131, 147};
    for (int bar = 0; bar < 4; ++bar)
      for (int beat = 0; beat < 4; ++beat) {
        float t = float(bar * 4 + beat) * 0.5f;
        AddTone(*s.music, t, 0.45f, bass[bar], bass[bar], 0.35f, 0.005f, 0.15f);
        AddTone(*s.music, t + 0.25f, 0.2f, bass[bar] * 4, bass[bar] * 4, 0.08f, 0.002f, 0.05f);
      }
    Normalize(*s.music, 0.5f);

    s.crowd = {Crowd("Crowd0", 4.f, 21, 1.f), Crowd("Crowd1", 5.f, 22, 1.5f),
               Crowd("Crowd2", 4.5f, 23, 2.f)};
    return s;
  }();
  return sounds;
}

}  // namespace sk::content
