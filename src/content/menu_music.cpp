// Menu music and effects, synthesised. The music is laid out on a grid of sixteenth notes in
// whole samples, so the bars tile exactly; a note that rings past the last sample wraps round
// to the first, which is what makes the loop seamless. Nothing filters the finished mix (a
// filter restarting at the loop point would click); each voice is shaped on its own instead.
#include "content/menu_music.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/synth.h"
#include "platform/core/random.h"

namespace sk::content {

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

float Hz(int midi) {
  return 440.f * std::pow(2.f, float(midi - 69) / 12.f);
}

struct Track {
  std::vector<float> s;
  double sixteenth = 0;  // samples per sixteenth note
  size_t Pos(double sixteenths) const { return size_t(std::llround(sixteenths * sixteenth)); }
};

enum class Voice { Sine, Triangle, Pluck, Pad };

// A note starting at sample `from`, `len` samples long (plus its release), wrapped at the end.
// The envelope decays by a constant factor per sample and the sine comes from a rotating
// phasor (renormalised now and then), so the inner loop has no exp() or sin(): both tracks
// are made while the first menu loads.
template <Voice V>
void NoteOf(Track& t, size_t from, size_t len, float hz, float amp) {
  const size_t n = t.s.size();
  const size_t release = size_t(0.08 * kRate);
  const size_t total = len + release;
  const float step = hz / float(kRate);
  float phase = 0;
  const double w = kTwoPi * double(step);
  float re = 1, im = 0;
  const float cr = float(std::cos(w)), ci = float(std::sin(w));
  const size_t attack = size_t((V == Voice::Pad ? 0.12 : 0.006) * kRate);
  const float k = float(std::exp(-1.0 / ((V == Voice::Pluck ? 0.22 : 0.5) * kRate)));
  const float floor = V == Voice::Pluck ? 0.f : 0.2f;  // the level a held note settles to
  float decay = 0.8f;
  const float invAttack = 1.f / float(attack), invRelease = 1.f / float(release);
  float* s = t.s.data();
  size_t at = from % n;
  for (size_t i = 0; i < total; ++i) {
    float env;
    if (i < attack) {
      env = float(i) * invAttack;
    } else if constexpr (V == Voice::Pad) {
      env = 1;
    } else {
      env = decay + floor;
      decay *= k;
    }
    if (i >= len) env *= 1.f - float(i - len) * invRelease;
    float v;
    if constexpr (V == Voice::Sine)
      v = im;
    else if constexpr (V == Voice::Pad)
      v = im + 0.6f * re * im;  // a touch of the octave
    else if constexpr (V == Voice::Triangle)
      v = 4 * std::fabs(phase - 0.5f) - 1;
    else
      v = (4 * std::fabs(phase - 0.5f) - 1) * 0.7f + im * 0.3f;
    s[at] += amp * env * v;
    if (++at == n) at = 0;
    phase += step;
    if (phase >= 1) phase -= 1;
    const float nr = re * cr - im * ci;
    im = re * ci + im * cr;
    re = nr;
    if ((i & 1023) == 1023) {
      const float g = 1.f / std::sqrt(re * re + im * im);
      re *= g;
      im *= g;
    }
  }
}

void Note(Track& t, size_t from, size_t len, float hz, float amp, Voice voice) {
  switch (voice) {
    case Voice::Sine:
      return NoteOf<Voice::Sine>(t, from, len, hz, amp);
    case Voice::Triangle:
      return NoteOf<Voice::Triangle>(t, from, len, hz, amp);
    case Voice::Pluck:
      return NoteOf<Voice::Pluck>(t, from, len, hz, amp);
    case Voice::Pad:
      return NoteOf<Voice::Pad>(t, from, len, hz, amp);
  }
}

AudioClip KickDrum() {
  AudioClip c;
  c.sampleRate = kRate;
  c.samples.resize(size_t(0.22 * kRate));
  double phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double k = double(i) / kRate;
    const double hz = 45 + 90 * std::exp(-k * 30);
    phase += hz / kRate;
    c.samples[i] = float(std::exp(-k * 14) * std::sin(kTwoPi * phase));
  }
  return c;
}

AudioClip NoiseBurst(float seconds, uint64_t seed, float lowHz, float highHz) {
  synth::NoiseDesc d;
  d.seconds = seconds;
  d.seed = seed;
  d.highPassHz = lowHz;
  d.lowPassHz = highHz;
  d.amplitude = 1;
  d.envelope = {0.001f, seconds * 0.4f, 0.0f, seconds * 0.5f};
  AudioClipPtr c = synth::Noise("burst", d);
  c->sampleRate = kRate;
  return *c;
}

void Hit(Track& t, size_t from, const AudioClip& burst, float amp) {
  const size_t n = t.s.size();
  for (size_t i = 0; i < burst.samples.size(); ++i) t.s[(from + i) % n] += amp * burst.samples[i];
}

struct Song {
  const char* name;
  float bpm;
  int bars;
  int chords[4][3];  // midi notes of each chord, one chord per bar, repeating
  int bass[4];
  uint64_t seed;
  float swing;
};

AudioClipPtr Make(const Song& song) {
  Track t;
  t.sixteenth = 60.0 / song.bpm / 4 * kRate;
  t.s.assign(t.Pos(song.bars * 16.0), 0.f);
  const AudioClip kick = KickDrum();
  AudioClip pads[4];
  const AudioClip hat = NoiseBurst(0.05f, song.seed + 1, 6000, 0);
  const AudioClip snare = NoiseBurst(0.18f, song.seed + 2, 900, 7000);
  Random r(song.seed);
  int last = song.chords[0][1] + 12;
  for (int bar = 0; bar < song.bars; ++bar) {
    const int* chord = song.chords[bar % 4];
    const int root = song.bass[bar % 4];
    const double b0 = bar * 16.0;
    const bool intro = bar < 2, breakdown = bar >= 8 && bar < 10;
    // The pad holds the chord through the bar; each of the four chords is rendered once.
    AudioClip& pad = pads[size_t(bar % 4)];
    if (pad.samples.empty()) {
      Track one;
      one.sixteenth = t.sixteenth;
      one.s.assign(t.Pos(16.0) + size_t(0.08 * kRate) + 1, 0.f);
      for (int k = 0; k < 3; ++k) Note(one, 0, t.Pos(15.5), Hz(chord[k]), 0.045f, Voice::Pad);
      pad.samples = std::move(one.s);
    }
    Hit(t, t.Pos(b0), pad, 1);
    // Bass on the beats and the "and" of three.
    for (double s : {0.0, 4.0, 8.0, 10.0, 12.0})
      Note(t, t.Pos(b0 + s), t.Pos(1.6), Hz(root), 0.22f, Voice::Triangle);
    if (!intro) {
      // Plucked arpeggio on the off-beats, with a little swing.
      for (int i = 0; i < 8; ++i) {
        const double s = b0 + i * 2 + (i % 2 ? song.swing : 0);
        Note(t, t.Pos(s), t.Pos(1.2), Hz(chord[(i * 2 + bar) % 3] + 12), 0.07f, Voice::Pluck);
      }
    }
    if (!intro && !breakdown) {
      // Drums.
      for (double s : {0.0, 8.0}) Hit(t, t.Pos(b0 + s), kick, 0.5f);
      if (bar % 4 == 3) Hit(t, t.Pos(b0 + 14), kick, 0.35f);
      for (double s : {4.0, 12.0}) Hit(t, t.Pos(b0 + s), snare, 0.16f);
      for (int i = 0; i < 8; ++i) Hit(t, t.Pos(b0 + i * 2 + (i % 2 ? song.swing : 0)), hat, 0.05f);
    }
    if (bar >= 4 && !breakdown) {
      // The tune: chord tones and passing notes of the scale, a phrase per two bars that the
      // second half of the song answers an octave up.
      const bool high = bar >= 10;
      double s = b0;
      while (s < b0 + 16) {
        const double len = r.Range(0, 3) == 0 ? 4 : 2;
        int pick = chord[r.Range(0, 3)] + 12 + (high ? 12 : 0);
        if (std::abs(pick - last) > 7) pick += pick > last ? -12 : 12;
        last = pick;
        if (r.Range(0, 5) != 0) Note(t, t.Pos(s), t.Pos(len * 0.9), Hz(pick), 0.11f, Voice::Sine);
        s += len;
      }
    }
  }
  // Peak to a level that leaves the effects room; no fade, so the loop stays whole.
  float peak = 0;
  for (float v : t.s) peak = std::max(peak, std::fabs(v));
  const float gain = peak > 0 ? 0.55f / peak : 1;
  auto clip = std::make_shared<AudioClip>();
  clip->name = song.name;
  clip->sampleRate = kRate;
  clip->samples = std::move(t.s);
  for (float& v : clip->samples) v *= gain;
  return clip;
}

}  // namespace

AudioClipPtr MenuMusic1() {
  // C  Am  F  G, bright and quick: 16 bars at 120 bpm, 32 s.
  static const AudioClipPtr c =
      synth::Packed(Make({"MenuMusic1",
                          120,
                          16,
                          {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}},
                          {36, 33, 29, 31},
                          11,
                          0.0f}));
  return c;
}

AudioClipPtr MenuMusic2() {
  // Am  F  C  G, an anthem with a swing: 16 bars at 104 bpm, about 37 s.
  static const AudioClipPtr c =
      synth::Packed(Make({"MenuMusic2",
                          104,
                          16,
                          {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}},
                          {33, 29, 36, 31},
                          23,
                          0.35f}));
  return c;
}

const MenuEffects& MenuEffectSounds() {
  static const MenuEffects fx = [] {
    MenuEffects e;
    synth::ToneDesc a;
    a.hz = 1318;
    a.seconds = 0.09f;
    a.wave = synth::Wave::Triangle;
    a.amplitude = 0.5f;
    a.envelope = {0.002f, 0.03f, 0.5f, 0.04f};
    synth::ToneDesc b = a;
    b.hz = 1760;
    b.seconds = 0.22f;
    e.coin = synth::Mix("Coin", *synth::Tone("c1", a), *synth::Tone("c2", b), 1, 0.07f);
    synth::NoiseDesc w;
    w.seconds = 0.3f;
    w.seed = 5;
    w.highPassHz = 500;
    w.lowPassHz = 3000;
    w.amplitude = 0.35f;
    w.envelope = {0.12f, 0.05f, 0.6f, 0.12f};
    e.whoosh = synth::Noise("Whoosh", w);
    synth::NoiseDesc k;
    k.seconds = 0.025f;
    k.seed = 9;
    k.highPassHz = 2000;
    k.amplitude = 0.5f;
    k.envelope = {0.001f, 0.01f, 0.2f, 0.01f};
    e.tick = synth::Noise("WheelTick", k);
    synth::ToneDesc r1;
    r1.hz = 523;
    r1.seconds = 0.5f;
    r1.wave = synth::Wave::Triangle;
    r1.amplitude = 0.35f;
    r1.envelope = {0.005f, 0.2f, 0.4f, 0.2f};
    synth::ToneDesc r2 = r1;
    r2.hz = 784;
    e.reveal = synth::Mix("Reveal", *synth::Tone("r1", r1), *synth::Tone("r2", r2), 1, 0.1f);
    return e;
  }();
  return fx;
}

}  // namespace sk::content
