// Synthesised sounds. Each clip is made once from a fixed seed, so the same samples come out
// every run; the whole set takes a few tens of milliseconds.
//
// [SECTION] Sample helpers
// [SECTION] Hits and whistles
// [SECTION] The crowd
// [SECTION] The announcer

#include "content/sounds.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/synth.h"

#ifndef SPOTKICK_VOICES_DIR
#define SPOTKICK_VOICES_DIR ""
#endif

namespace sk::content {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kRate = synth::kSampleRate;

// [SECTION] Sample helpers

AudioClipPtr Blank(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = kRate;
  c->samples.assign(size_t(seconds * float(kRate)), 0.f);
  return c;
}

// Adds a decaying sine partial (a struck object's mode) from `start` seconds.
void AddPartial(AudioClip& c, float hz, float amplitude, float decaySeconds, float start = 0) {
  const size_t from = size_t(start * float(kRate));
  for (size_t i = from; i < c.samples.size(); ++i) {
    float t = float(i - from) / float(kRate);
    c.samples[i] += amplitude * std::exp(-t / decaySeconds) * std::sin(kTwoPi * hz * t);
  }
}

// Adds another clip scaled by `gain` from `start` seconds (clipped to this clip's length).
void AddClip(AudioClip& c, const AudioClip& other, float gain, float start = 0) {
  const size_t from = size_t(start * float(kRate));
  for (size_t i = 0; i < other.samples.size() && from + i < c.samples.size(); ++i)
    c.samples[from + i] += other.samples[i] * gain;
}

AudioClipPtr BandNoise(const std::string& name, float seconds, uint64_t seed, float lowHz,
                       float highHz, float amplitude, synth::Envelope env) {
  synth::NoiseDesc d;
  d.seconds = seconds;
  d.seed = seed;
  d.lowPassHz = highHz;
  d.highPassHz = lowHz;
  d.amplitude = amplitude;
  d.envelope = env;
  return synth::Noise(name, d);
}

void Finish(AudioClip& c, float peak) {
  for (float& s : c.samples) s = std::fmax(-1.f, std::fmin(1.f, s));
  synth::Normalize(c, peak);
}

// [SECTION] Hits and whistles

AudioClipPtr MakeKick() {
  auto c = Blank("Kick", 0.35f);
  // The boot's thump: a fast downward sweep with a sharp decay.
  synth::ToneDesc thump;
  thump.hz = 170;
  thump.toHz = 48;
  thump.seconds = 0.22f;
  thump.amplitude = 0.9f;
  thump.envelope = {0.001f, 0.08f, 0.15f, 0.1f};
  AddClip(*c, *synth::Tone("thump", thump), 1);
  // The leather's slap and the lace click on top.
  AddClip(*c, *BandNoise("slap", 0.06f, 5, 400, 2500, 0.7f, {0.001f, 0.02f, 0.2f, 0.03f}), 0.8f);
  AddClip(*c, *BandNoise("click", 0.012f, 6, 3000, 0, 0.5f, {0.0005f, 0.004f, 0.2f, 0.006f}), 0.6f);
  Finish(*c, 0.95f);
  return c;
}

AudioClipPtr MakePost() {
  auto c = Blank("Post", 1.3f);
  // Aluminium rings in a few inharmonic modes that die away at different rates.
  const float modes[][3] = {{523, 0.5f, 0.9f},
                            {1397, 0.35f, 0.55f},
                            {2614, 0.22f, 0.35f},
                            {3931, 0.14f, 0.22f},
                            {5210, 0.08f, 0.12f}};
  for (auto& m : modes) AddPartial(*c, m[0], m[1], m[2]);
  AddClip(*c, *BandNoise("hit", 0.05f, 9, 800, 6000, 0.8f, {0.0005f, 0.015f, 0.2f, 0.03f}), 0.9f);
  synth::ApplyEnvelope(*c, {0.001f, 0.1f, 0.6f, 1.0f});
  Finish(*c, 0.9f);
  return c;
}

AudioClipPtr MakeBoard() {
  auto c = Blank("Board", 0.45f);
  // A hollow panel: a low boom, a mid knock and a short rattle.
  AddPartial(*c, 110, 0.7f, 0.09f);
  AddPartial(*c, 235, 0.45f, 0.06f);
  AddClip(*c, *BandNoise("knock", 0.12f, 12, 150, 1200, 0.8f, {0.001f, 0.03f, 0.3f, 0.08f}), 0.9f);
  AddClip(*c, *BandNoise("rattle", 0.2f, 13, 1500, 5000, 0.2f, {0.005f, 0.05f, 0.3f, 0.14f}), 0.5f,
          0.03f);
  Finish(*c, 0.9f);
  return c;
}

// A pea whistle: a bright tone warbled by the pea, with breath noise under it.
AudioClipPtr Whistle(const std::string& name, const std::vector<std::pair<float, float>>& blasts,
                     uint64_t seed) {
  float total = 0;
  for (auto& [start, length] : blasts) total = std::fmax(total, start + length);
  auto c = Blank(name, total + 0.05f);
  Random r(seed);
  for (auto& [start, length] : blasts) {
    const size_t from = size_t(start * float(kRate)), n = size_t(length * float(kRate));
    float phase = 0;
    for (size_t i = 0; i < n && from + i < c->samples.size(); ++i) {
      float t = float(i) / float(kRate);
      float warble = std::sin(kTwoPi * 31.f * t);
      float hz = 2950.f + 180.f * warble;
      phase += kTwoPi * hz / float(kRate);
      float env = std::fmin(1.f, t / 0.015f) * std::fmin(1.f, (length - t) / 0.04f);
      float am = 0.75f + 0.25f * warble;
      c->samples[from + i] += env * am * (0.8f * std::sin(phase) + 0.12f * std::sin(2 * phase)) +
                              env * 0.06f * r.Range(-1.f, 1.f);
    }
  }
  synth::HighPass(*c, 600);
  Finish(*c, 0.8f);
  return c;
}

// [SECTION] The crowd

// A stand full of people talking: band-limited noise whose loudness drifts slowly, with
// voices rising and falling in it. The clip's end is blended into its start so it loops
// without a seam.
AudioClipPtr MakeMurmur(int take) {
  const float seconds = 6.f, blend = 0.5f;
  const uint64_t seed = 100 + uint64_t(take) * 17;
  auto raw = BandNoise("murmur", seconds + blend, seed, 180, 1400, 0.8f, {0.0f, 0.0f, 1.f, 0.0f});
  Random r(seed);
  // Slow swells: a few sines at unrelated rates.
  float rate[3], off[3];
  for (int k = 0; k < 3; ++k) {
    rate[k] = r.Range(0.07f, 0.45f);
    off[k] = r.Range(0.f, kTwoPi);
  }
  for (size_t i = 0; i < raw->samples.size(); ++i) {
    float t = float(i) / float(kRate);
    float swell = 0.75f;
    for (int k = 0; k < 3; ++k) swell += 0.09f * std::sin(kTwoPi * rate[k] * t + off[k]);
    raw->samples[i] *= swell;
  }
  // Shouts here and there: short vowel-like buzzes.
  for (int v = 0; v < 9; ++v) {
    synth::ToneDesc d;
    d.hz = r.Range(180.f, 420.f);
    d.toHz = d.hz * r.Range(0.8f, 1.3f);
    d.seconds = r.Range(0.25f, 0.7f);
    d.wave = synth::Wave::Saw;
    d.amplitude = 0.12f;
    d.envelope = {0.06f, 0.1f, 0.7f, 0.15f};
    auto voice = synth::Tone("voice", d);
    synth::LowPass(*voice, 1100);
    AddClip(*raw, *voice, 0.6f, r.Range(0.f, seconds));
  }
  auto c = Blank("Crowd" + std::to_string(take), seconds);
  const size_t n = c->samples.size(), b = size_t(blend * float(kRate));
  for (size_t i = 0; i < n; ++i) c->samples[i] = raw->samples[i];
  for (size_t i = 0; i < b; ++i) {
    float w = float(i) / float(b);  // the tail past the end fades into the head
    c->samples[i] = raw->samples[i] * w + raw->samples[n + i] * (1 - w);
  }
  Finish(*c, 0.6f);
  return c;
}

AudioClipPtr MakeCheer() {
  auto c = Blank("Cheer", 4.5f);
  AddClip(*c, *BandNoise("roar", 4.5f, 211, 250, 3200, 0.9f, {0.35f, 0.6f, 0.75f, 1.8f}), 1);
  Random r(212);
  // Whistles and screams over the roar.
  for (int k = 0; k < 10; ++k) {
    synth::ToneDesc d;
    d.hz = r.Range(1800.f, 3200.f);
    d.toHz = d.hz * r.Range(0.85f, 1.2f);
    d.seconds = r.Range(0.2f, 0.6f);
    d.amplitude = 0.12f;
    d.envelope = {0.03f, 0.05f, 0.8f, 0.1f};
    AddClip(*c, *synth::Tone("whistle", d), 0.5f, r.Range(0.2f, 3.0f));
  }
  for (int k = 0; k < 12; ++k) {
    synth::ToneDesc d;
    d.hz = r.Range(250.f, 600.f);
    d.toHz = d.hz * 1.3f;
    d.seconds = r.Range(0.4f, 1.0f);
    d.wave = synth::Wave::Saw;
    d.amplitude = 0.1f;
    d.envelope = {0.08f, 0.1f, 0.7f, 0.3f};
    auto shout = synth::Tone("shout", d);
    synth::LowPass(*shout, 1600);
    AddClip(*c, *shout, 0.6f, r.Range(0.1f, 2.8f));
  }
  Finish(*c, 0.85f);
  return c;
}

AudioClipPtr MakeStart() {
  auto whistle = Whistle("whistle", {{0.0f, 0.25f}, {0.4f, 1.1f}}, 301);
  auto c = Blank("Start", 3.0f);
  AddClip(*c, *whistle, 1);
  AddClip(*c, *BandNoise("swell", 2.4f, 302, 250, 2800, 0.7f, {0.6f, 0.4f, 0.7f, 1.0f}), 0.6f,
          0.5f);
  Finish(*c, 0.85f);
  return c;
}

// A light four-bar loop: bass on the beat, a plucked chord on the off-beat, a soft hat.
AudioClipPtr MakeMusic() {
  const float bar = 2.f;
  auto c = Blank("Music", bar * 4);
  const float roots[4] = {98.f, 130.8f, 110.f, 146.8f};  // G, C, A, D
  for (int b = 0; b < 4; ++b) {
    for (int beat = 0; beat < 4; ++beat) {
      const float t = float(b) * bar + float(beat) * bar / 4;
      synth::ToneDesc bass;
      bass.hz = roots[b];
      bass.seconds = 0.4f;
      bass.wave = synth::Wave::Triangle;
      bass.amplitude = 0.5f;
      bass.envelope = {0.005f, 0.12f, 0.3f, 0.15f};
      AddClip(*c, *synth::Tone("bass", bass), 1, t);
      for (float ratio : {2.f, 2.52f, 3.f}) {
        synth::ToneDesc pluck;
        pluck.hz = roots[b] * ratio;
        pluck.seconds = 0.22f;
        pluck.wave = synth::Wave::Square;
        pluck.amplitude = 0.06f;
        pluck.envelope = {0.003f, 0.06f, 0.2f, 0.1f};
        AddClip(*c, *synth::Tone("pluck", pluck), 1, t + bar / 8);
      }
      AddClip(*c,
              *BandNoise("hat", 0.05f, 700 + uint64_t(b * 4 + beat), 6000, 0, 0.2f,
                         {0.001f, 0.02f, 0.1f, 0.02f}),
              1, t + bar / 8);
    }
  }
  synth::LowPass(*c, 5000);
  Finish(*c, 0.5f);
  return c;
}

// [SECTION] The announcer

struct Line {
  const char* file;  // WAV rendered at build time, in the voices folder
  const char* name;  // clip name
  float pitchHz;     // the stand-in's voice
  int syllables;     // the stand-in's rhythm
  bool excited;
};

// A stand-in for a spoken line when no WAV was rendered: a voiced buzz, syllable by syllable,
// through a mouth-like filter, with the pitch rising on an excited line.
AudioClipPtr StandIn(const Line& line) {
  const float syllable = line.excited ? 0.32f : 0.22f;
  auto c = Blank(line.name, syllable * float(line.syllables) + 0.4f);
  Random r(uint64_t(line.pitchHz * 10) + uint64_t(line.syllables));
  for (int s = 0; s < line.syllables; ++s) {
    synth::ToneDesc d;
    bool last = s + 1 == line.syllables;
    d.hz = line.pitchHz * r.Range(0.92f, 1.1f) * (line.excited && last ? 1.25f : 1.f);
    d.toHz = d.hz * (line.excited ? r.Range(1.0f, 1.2f) : r.Range(0.85f, 1.0f));
    d.seconds = syllable * (last ? (line.excited ? 2.2f : 1.4f) : 0.9f);
    d.wave = synth::Wave::Saw;
    d.amplitude = 0.5f;
    d.envelope = {0.02f, 0.05f, 0.8f, 0.06f};
    auto v = synth::Tone("syllable", d);
    synth::LowPass(*v, r.Range(900.f, 1800.f));
    AddClip(*c, *v, 1, 0.05f + syllable * float(s));
  }
  synth::HighPass(*c, 120);
  Finish(*c, 0.8f);
  c->name = std::string(line.name) + " (stand-in)";
  return c;
}

AudioClipPtr Spoken(const Line& line, const std::string& dir) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(dir) / line.file;
  std::error_code ec;
  if (!dir.empty() && fs::exists(path, ec)) {
    if (AudioClipPtr clip = synth::LoadWav(path.string(), line.name)) {
      synth::Normalize(*clip, 0.9f);
      return clip;
    }
  }
  return StandIn(line);
}

const Line kNormalGoal{"normal_goal.wav", "NormalGoal", 170, 3, true};
const Line kAwesome1{"awesome_goal_1.wav", "AwesomeGoal1", 190, 5, true};
const Line kAwesome2{"awesome_goal_2.wav", "AwesomeGoal2", 200, 8, true};
const Line kFirstPenalty{"first_penalty.wav", "FirstPenalty", 150, 7, false};
const Line kPenalty{"penalty.wav", "Penalty", 160, 3, true};
const Line* const kLines[] = {&kNormalGoal, &kAwesome1, &kAwesome2, &kFirstPenalty, &kPenalty};

}  // namespace

std::string VoicesDirectory() {
  // A packaged game may point at its own copy of the lines.
  if (const char* dir = std::getenv("SPOTKICK_VOICES_DIR"); dir && *dir) return dir;
  return SPOTKICK_VOICES_DIR;
}

AudioClipPtr LoadAnnouncerLine(const std::string& line, const std::string& voicesDir) {
  for (const Line* l : kLines)
    if (line == l->name) return Spoken(*l, voicesDir);
  return nullptr;
}

bool IsSpokenLine(const AudioClip& clip) {
  return clip.name.find("(stand-in)") == std::string::npos;
}

AudioClipPtr KickSound() {
  static const AudioClipPtr c = MakeKick();
  return c;
}
AudioClipPtr PostSound() {
  static const AudioClipPtr c = MakePost();
  return c;
}
AudioClipPtr BoardSound() {
  static const AudioClipPtr c = MakeBoard();
  return c;
}
AudioClipPtr WhistleSound() {
  static const AudioClipPtr c =
      Whistle("Whistle", {{0.0f, 0.18f}, {0.26f, 0.18f}, {0.52f, 0.7f}}, 41);
  return c;
}
AudioClipPtr PenaltyWhistleSound() {
  static const AudioClipPtr c = Whistle("PenaltyWhistle", {{0.0f, 0.45f}}, 42);
  return c;
}
AudioClipPtr StartSound() {
  static const AudioClipPtr c = MakeStart();
  return c;
}
const std::vector<AudioClipPtr>& CrowdMurmurs() {
  static const std::vector<AudioClipPtr> takes = {MakeMurmur(0), MakeMurmur(1), MakeMurmur(2)};
  return takes;
}
AudioClipPtr CheerSound() {
  static const AudioClipPtr c = MakeCheer();
  return c;
}
AudioClipPtr ButtonClickSound() {
  static const AudioClipPtr c = [] {
    synth::ToneDesc d;
    d.hz = 1250;
    d.toHz = 900;
    d.seconds = 0.05f;
    d.wave = synth::Wave::Triangle;
    d.amplitude = 0.6f;
    d.envelope = {0.001f, 0.02f, 0.3f, 0.02f};
    auto clip = synth::Tone("Click", d);
    return clip;
  }();
  return c;
}

AudioClipPtr MusicLoop() {
  static const AudioClipPtr c = MakeMusic();
  return c;
}

const MatchSounds& Sounds() {
  static const MatchSounds all = [] {
    MatchSounds s;
    s.kick = KickSound();
    s.post = PostSound();
    s.board = BoardSound();
    s.whistle = WhistleSound();
    s.cheer = CheerSound();
    s.penalty = PenaltyWhistleSound();
    s.start = StartSound();
    s.firstPenalty = FirstPenaltyLine();
    s.normalGoal = NormalGoalLine();
    s.awesomeGoal1 = AwesomeGoalLine1();
    s.awesomeGoal2 = AwesomeGoalLine2();
    s.music = MusicLoop();
    s.crowd = CrowdMurmurs();
    s.penaltyLine = PenaltyLine();
    return s;
  }();
  return all;
}

AudioClipPtr NormalGoalLine() {
  static const AudioClipPtr c = Spoken(kNormalGoal, VoicesDirectory());
  return c;
}
AudioClipPtr AwesomeGoalLine1() {
  static const AudioClipPtr c = Spoken(kAwesome1, VoicesDirectory());
  return c;
}
AudioClipPtr AwesomeGoalLine2() {
  static const AudioClipPtr c = Spoken(kAwesome2, VoicesDirectory());
  return c;
}
AudioClipPtr FirstPenaltyLine() {
  static const AudioClipPtr c = Spoken(kFirstPenalty, VoicesDirectory());
  return c;
}
AudioClipPtr PenaltyLine() {
  static const AudioClipPtr c = Spoken(kPenalty, VoicesDirectory());
  return c;
}

}  // namespace sk::content
