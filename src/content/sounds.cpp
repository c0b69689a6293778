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
#include <string_view>

#include "content/voice_data.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace sk::content {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kRate = synth::kSampleRate;

// [SECTION] Sample helpers

// Hits keep the full rate for their clicks; the crowd, the cheer and the music have nothing
// above a few kilohertz, so they are made at half the rate (the mixer resamples).
constexpr int kAmbientRate = kRate / 2;

using synth::Envelope;
using synth::Wave;

// A tone sweeping evenly in pitch from `hz` to `toHz`, `start` seconds into the clip.
void AddTone(AudioClip& c, float start, float seconds, float hz, float toHz, Wave wave,
             float amplitude, const Envelope& env) {
  synth::AddTone(c, start,
                 {.hz = hz,
                  .toHz = toHz,
                  .seconds = seconds,
                  .wave = wave,
                  .amplitude = amplitude,
                  .envelope = env});
}

// Noise band-limited to `lowHz`..`highHz` (0 leaves a side open) whose peak is `amplitude`.
void AddNoise(AudioClip& c, float start, float seconds, uint64_t seed, float lowHz, float highHz,
              float amplitude, const Envelope& env) {
  synth::AddNoise(c, start,
                  {.seconds = seconds,
                   .seed = seed,
                   .lowPassHz = highHz,
                   .highPassHz = lowHz,
                   .amplitude = amplitude,
                   .envelope = env});
}

// Clamped to full scale, then brought to `peak`.
void Finish(AudioClip& c, float peak) {
  synth::Clamp(c);
  synth::Normalize(c, peak);
}

// [SECTION] Hits and whistles

AudioClipPtr MakeKick() {
  auto c = synth::Silence("Kick", 0.35f);
  // The boot's thump: a fast downward sweep with a sharp decay, then the leather's slap and
  // the lace click on top.
  AddTone(*c, 0, 0.22f, 170, 48, Wave::Sine, 0.9f, {0.001f, 0.08f, 0.15f, 0.1f});
  AddNoise(*c, 0, 0.06f, 5, 400, 2500, 0.55f, {0.001f, 0.02f, 0.2f, 0.03f});
  AddNoise(*c, 0, 0.012f, 6, 3000, 0, 0.3f, {0.0005f, 0.004f, 0.2f, 0.006f});
  Finish(*c, 0.95f);
  return c;
}

AudioClipPtr MakePost() {
  auto c = synth::Silence("Post", 1.3f);
  // Aluminium rings in a few inharmonic modes that die away at different rates.
  const float modes[][3] = {{523, 0.5f, 0.9f},
                            {1397, 0.35f, 0.55f},
                            {2614, 0.22f, 0.35f},
                            {3931, 0.14f, 0.22f},
                            {5210, 0.08f, 0.12f}};
  for (auto& m : modes) synth::AddPartial(*c, m[0], m[1], m[2]);
  AddNoise(*c, 0, 0.05f, 9, 800, 6000, 0.7f, {0.0005f, 0.015f, 0.2f, 0.03f});
  Finish(*c, 0.9f);
  return c;
}

AudioClipPtr MakeBoard() {
  auto c = synth::Silence("Board", 0.45f);
  // A hollow panel: a low boom, a mid knock and a short rattle.
  synth::AddPartial(*c, 110, 0.7f, 0.09f);
  synth::AddPartial(*c, 235, 0.45f, 0.06f);
  AddNoise(*c, 0, 0.12f, 12, 150, 1200, 0.7f, {0.001f, 0.03f, 0.3f, 0.08f});
  AddNoise(*c, 0.03f, 0.2f, 13, 1500, 5000, 0.1f, {0.005f, 0.05f, 0.3f, 0.14f});
  Finish(*c, 0.9f);
  return c;
}

using Blasts = std::vector<std::pair<float, float>>;  // start and length, in seconds
const Blasts kRefereeWhistle = {{0.0f, 0.18f}, {0.26f, 0.18f}, {0.52f, 0.7f}};
const Blasts kShortWhistle = {{0.0f, 0.45f}};

// A whistle's clip runs a little past its last blast.
float WhistleSeconds(const Blasts& blasts) {
  float total = 0;
  for (auto& [start, length] : blasts) total = std::fmax(total, start + length);
  return total + 0.05f;
}

// A pea whistle: a bright tone warbled by the pea, with breath noise under it.
AudioClipPtr Whistle(const std::string& name, const Blasts& blasts, uint64_t seed,
                     int rate = kRate) {
  auto c = synth::Silence(name, WhistleSeconds(blasts), rate);
  const float fr = float(rate);
  for (auto& [start, length] : blasts) {
    const size_t from = size_t(start * fr), n = size_t(length * fr);
    float phase = 0;
    for (size_t i = 0; i < n && from + i < c->samples.size(); ++i) {
      float t = float(i) / fr;
      float warble = std::sin(kTwoPi * 31.f * t);
      phase += (2950.f + 180.f * warble) / fr;
      phase -= std::floor(phase);
      float env = std::min(1.f, t / 0.015f) * std::min(1.f, (length - t) / 0.04f);
      float am = 0.75f + 0.25f * warble;
      c->samples[from + i] +=
          env * am * (0.8f * std::sin(kTwoPi * phase) + 0.12f * std::sin(2 * kTwoPi * phase));
    }
    AddNoise(*c, start, length, seed, 2000, 6000, 0.06f, {0.015f, 0.05f, 1.f, 0.04f});
  }
  synth::HighPass(*c, 600);
  Finish(*c, 0.8f);
  return c;
}

// [SECTION] The crowd

// A stand full of people talking: band-limited noise whose loudness drifts slowly, with
// voices rising and falling in it. The clip's end is blended into its start so it loops
// without a seam.
constexpr float kMurmurSeconds = 5.f;
AudioClipPtr MakeMurmur(int take) {
  const float seconds = kMurmurSeconds, blend = 0.5f;
  const uint64_t seed = 100 + uint64_t(take) * 17;
  auto raw = synth::Silence("murmur", seconds + blend, kAmbientRate);
  AddNoise(*raw, 0, seconds + blend, seed, 180, 1400, 0.8f, {0.0001f, 0.0001f, 1.f, 0.0001f});
  Random r(seed);
  // Slow swells: a few sines at unrelated rates, worked out once per block of samples.
  float rate[3], off[3];
  for (int k = 0; k < 3; ++k) {
    rate[k] = r.Range(0.07f, 0.45f);
    off[k] = r.Range(0.f, kTwoPi);
  }
  constexpr size_t kBlock = 256;
  for (size_t b = 0; b < raw->samples.size(); b += kBlock) {
    float t = float(b) / float(kAmbientRate);
    float swell = 0.75f;
    for (int k = 0; k < 3; ++k) swell += 0.09f * std::sin(kTwoPi * rate[k] * t + off[k]);
    for (size_t i = b; i < std::min(b + kBlock, raw->samples.size()); ++i) raw->samples[i] *= swell;
  }
  // Shouts here and there: short vowel-like buzzes, softened.
  auto shouts = synth::Silence("shouts", seconds + blend, kAmbientRate);
  for (int v = 0; v < 9; ++v) {
    float hz = r.Range(180.f, 420.f), len = r.Range(0.25f, 0.7f);
    AddTone(*shouts, r.Range(0.f, seconds), len, hz, hz * r.Range(0.8f, 1.3f), Wave::Saw, 0.07f,
            {0.06f, 0.1f, 0.7f, 0.15f});
  }
  synth::LowPass(*shouts, 1100);
  synth::AddClip(*raw, *shouts);
  auto c = synth::Silence("Crowd" + std::to_string(take), seconds, kAmbientRate);
  const size_t n = c->samples.size(), b = size_t(blend * float(kAmbientRate));
  for (size_t i = 0; i < n; ++i) c->samples[i] = raw->samples[i];
  for (size_t i = 0; i < b; ++i) {
    float w = float(i) / float(b);  // the tail past the end fades into the head
    c->samples[i] = raw->samples[i] * w + raw->samples[n + i] * (1 - w);
  }
  Finish(*c, 0.6f);
  return c;
}

AudioClipPtr MakeCheer() {
  auto c = synth::Silence("Cheer", 4.5f, kAmbientRate);
  AddNoise(*c, 0, 4.5f, 211, 250, 3200, 0.8f, {0.35f, 0.6f, 0.75f, 1.8f});
  Random r(212);
  // Whistles and screams over the roar.
  for (int k = 0; k < 10; ++k) {
    float hz = r.Range(1800.f, 3200.f);
    AddTone(*c, r.Range(0.2f, 3.0f), r.Range(0.2f, 0.6f), hz, hz * r.Range(0.85f, 1.2f), Wave::Sine,
            0.06f, {0.03f, 0.05f, 0.8f, 0.1f});
  }
  auto shouts = synth::Silence("shouts", 4.5f, kAmbientRate);
  for (int k = 0; k < 12; ++k) {
    float hz = r.Range(250.f, 600.f);
    AddTone(*shouts, r.Range(0.1f, 2.8f), r.Range(0.4f, 1.0f), hz, hz * 1.3f, Wave::Saw, 0.06f,
            {0.08f, 0.1f, 0.7f, 0.3f});
  }
  synth::LowPass(*shouts, 1600);
  synth::AddClip(*c, *shouts);
  Finish(*c, 0.85f);
  return c;
}

// The roar of a goal: a short burst of the crowd rising and falling back.
AudioClipPtr MakeRoar() {
  auto c = synth::Silence("Roar", 2.6f, kAmbientRate);
  AddNoise(*c, 0, 2.6f, 221, 220, 3000, 0.85f, {0.12f, 0.5f, 0.7f, 1.2f});
  Random r(222);
  for (int k = 0; k < 8; ++k) {
    float hz = r.Range(300.f, 650.f);
    AddTone(*c, r.Range(0.05f, 1.2f), r.Range(0.4f, 0.9f), hz, hz * 1.25f, Wave::Saw, 0.05f,
            {0.06f, 0.1f, 0.7f, 0.3f});
  }
  Finish(*c, 0.85f);
  return c;
}

// The groan of a save or a miss: many voices sinking together, under a dull murmur.
AudioClipPtr MakeGroan() {
  auto c = synth::Silence("Groan", 1.9f, kAmbientRate);
  AddNoise(*c, 0, 1.9f, 231, 120, 900, 0.5f, {0.08f, 0.4f, 0.6f, 1.0f});
  auto voices = synth::Silence("voices", 1.9f, kAmbientRate);
  Random r(232);
  for (int k = 0; k < 14; ++k) {
    float hz = r.Range(170.f, 320.f);
    AddTone(*voices, r.Range(0.f, 0.15f), r.Range(1.2f, 1.7f), hz, hz * 0.62f, Wave::Saw, 0.07f,
            {0.1f, 0.3f, 0.75f, 0.6f});
  }
  synth::LowPass(*voices, 900);
  synth::AddClip(*c, *voices);
  Finish(*c, 0.8f);
  return c;
}

constexpr float kStartSeconds = 3.0f;
AudioClipPtr MakeStart() {
  auto whistle = Whistle("whistle", {{0.0f, 0.25f}, {0.4f, 1.1f}}, 301, kAmbientRate);
  auto c = synth::Silence("Start", kStartSeconds, kAmbientRate);
  synth::AddClip(*c, *whistle);
  AddNoise(*c, 0.5f, 2.4f, 302, 250, 2800, 0.45f, {0.6f, 0.4f, 0.7f, 1.0f});
  Finish(*c, 0.85f);
  return c;
}

// A light four-bar loop: bass on the beat, a plucked chord on the off-beat, a soft hat.
constexpr float kMusicBar = 2.f;
AudioClipPtr MakeMusic() {
  const float bar = kMusicBar;
  auto c = synth::Silence("Music", bar * 4, kAmbientRate);
  const float roots[4] = {98.f, 130.8f, 110.f, 146.8f};  // G, C, A, D
  for (int b = 0; b < 4; ++b) {
    for (int beat = 0; beat < 4; ++beat) {
      const float t = float(b) * bar + float(beat) * bar / 4;
      AddTone(*c, t, 0.4f, roots[b], roots[b], Wave::Triangle, 0.5f, {0.005f, 0.12f, 0.3f, 0.15f});
      for (float ratio : {2.f, 2.52f, 3.f})
        AddTone(*c, t + bar / 8, 0.22f, roots[b] * ratio, roots[b] * ratio, Wave::Square, 0.05f,
                {0.003f, 0.06f, 0.2f, 0.1f});
      AddNoise(*c, t + bar / 8, 0.05f, 700 + uint64_t(b * 4 + beat), 6000, 0, 0.1f,
               {0.001f, 0.02f, 0.1f, 0.02f});
    }
  }
  synth::LowPass(*c, 5000);
  Finish(*c, 0.5f);
  return c;
}

// [SECTION] The announcer

struct Line {
  const char* file;  // WAV rendered at build time and embedded
  const char* name;  // clip name
  float pitchHz;     // the stand-in's voice
  int syllables;     // the stand-in's rhythm
  bool excited;
};

// A stand-in for a spoken line when no WAV was rendered: a voiced buzz, syllable by syllable,
// through a mouth-like filter, with the pitch rising on an excited line.
AudioClipPtr StandIn(const Line& line) {
  const float syllable = line.excited ? 0.32f : 0.22f;
  const float seconds = syllable * float(line.syllables) + 0.4f;
  auto c = synth::Silence(line.name, seconds, kAmbientRate);
  Random r(uint64_t(line.pitchHz * 10) + uint64_t(line.syllables));
  for (int s = 0; s < line.syllables; ++s) {
    bool last = s + 1 == line.syllables;
    float hz = line.pitchHz * r.Range(0.92f, 1.1f) * (line.excited && last ? 1.25f : 1.f);
    float to = hz * (line.excited ? r.Range(1.0f, 1.2f) : r.Range(0.85f, 1.0f));
    float len = syllable * (last ? (line.excited ? 2.2f : 1.4f) : 0.9f);
    AddTone(*c, 0.05f + syllable * float(s), len, hz, to, Wave::Saw, 0.5f,
            {0.02f, 0.05f, 0.8f, 0.06f});
  }
  synth::LowPass(*c, 1400);
  synth::HighPass(*c, 120);
  Finish(*c, 0.8f);
  c->name = std::string(line.name) + " (stand-in)";
  return c;
}

// The line from `dir` when given, else the copy embedded in the binary, else the stand-in.
AudioClipPtr Spoken(const Line& line, const std::string& dir) {
  AudioClipPtr clip;
  if (!dir.empty()) {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(dir) / line.file;
    std::error_code ec;
    if (fs::exists(path, ec)) clip = synth::LoadWav(path.string(), line.name);
  } else {
    for (const EmbeddedFile& f : EmbeddedVoices())
      if (std::string_view(f.name) == line.file) clip = synth::LoadWavMemory(f.bytes, line.name);
  }
  if (!clip) return StandIn(line);
  synth::Normalize(*clip, 0.9f);
  return clip;
}

const Line kNormalGoal{"normal_goal.wav", "NormalGoal", 170, 3, true};
const Line kAwesome1{"awesome_goal_1.wav", "AwesomeGoal1", 190, 5, true};
const Line kAwesome2{"awesome_goal_2.wav", "AwesomeGoal2", 200, 8, true};
const Line kFirstPenalty{"first_penalty.wav", "FirstPenalty", 150, 7, false};
const Line kPenalty{"penalty.wav", "Penalty", 160, 3, true};
const Line* const kLines[] = {&kNormalGoal, &kAwesome1, &kAwesome2, &kFirstPenalty, &kPenalty};

}  // namespace

std::string VoicesDirectory() {
  // A player or a packager may swap in their own recordings of the lines.
  if (const char* dir = std::getenv("SPOTKICK_VOICES_DIR"); dir && *dir) return dir;
  return {};
}

int EmbeddedLineCount() {
  return int(EmbeddedVoices().size());
}

AudioClipPtr LoadAnnouncerLine(const std::string& line, const std::string& voicesDir) {
  for (const Line* l : kLines)
    if (line == l->name) return Spoken(*l, voicesDir);
  return nullptr;
}

bool IsSpokenLine(const AudioClip& clip) {
  return clip.name.find("(stand-in)") == std::string::npos;
}

namespace {
bool soundsOnDemand = false;
std::vector<SoundRecipe>& Recipes() {
  static std::vector<SoundRecipe> recipes;
  return recipes;
}
}  // namespace

const std::vector<SoundRecipe>& SoundRecipes() {
  return Recipes();
}

void SetSoundsOnDemand(bool onDemand) {
  soundsOnDemand = onDemand;
}
bool SoundsOnDemand() {
  return soundsOnDemand;
}

AudioClipPtr MakeSound(const std::string& name, float seconds, int rate, AudioClipPtr (*make)()) {
  Recipes().push_back({name, seconds, rate, make});
  // Kept at 16 bits a sample either way: half the memory, the difference below hearing.
  if (!soundsOnDemand) return synth::Packed(make());
  return AudioClip::OnDemand(name, rate, synth::SilenceFrames(seconds, rate),
                             [make] { return synth::Packed(make()); });
}

AudioClipPtr KickSound() {
  static const AudioClipPtr c = MakeSound("Kick", 0.35f, kRate, MakeKick);
  return c;
}
AudioClipPtr PostSound() {
  static const AudioClipPtr c = MakeSound("Post", 1.3f, kRate, MakePost);
  return c;
}
AudioClipPtr BoardSound() {
  static const AudioClipPtr c = MakeSound("Board", 0.45f, kRate, MakeBoard);
  return c;
}
AudioClipPtr WhistleSound() {
  static const AudioClipPtr c = MakeSound("Whistle", WhistleSeconds(kRefereeWhistle), kRate,
                                          [] { return Whistle("Whistle", kRefereeWhistle, 41); });
  return c;
}
AudioClipPtr PenaltyWhistleSound() {
  static const AudioClipPtr c =
      MakeSound("PenaltyWhistle", WhistleSeconds(kShortWhistle), kRate,
                [] { return Whistle("PenaltyWhistle", kShortWhistle, 42); });
  return c;
}
AudioClipPtr StartSound() {
  static const AudioClipPtr c = MakeSound("Start", kStartSeconds, kAmbientRate, MakeStart);
  return c;
}
const std::vector<AudioClipPtr>& CrowdMurmurs() {
  static const std::vector<AudioClipPtr> takes = {
      MakeSound("Crowd0", kMurmurSeconds, kAmbientRate, [] { return MakeMurmur(0); }),
      MakeSound("Crowd1", kMurmurSeconds, kAmbientRate, [] { return MakeMurmur(1); }),
      MakeSound("Crowd2", kMurmurSeconds, kAmbientRate, [] { return MakeMurmur(2); })};
  return takes;
}
AudioClipPtr CheerSound() {
  static const AudioClipPtr c = MakeSound("Cheer", 4.5f, kAmbientRate, MakeCheer);
  return c;
}
AudioClipPtr RoarSound() {
  static const AudioClipPtr c = MakeSound("Roar", 2.6f, kAmbientRate, MakeRoar);
  return c;
}
AudioClipPtr GroanSound() {
  static const AudioClipPtr c = MakeSound("Groan", 1.9f, kAmbientRate, MakeGroan);
  return c;
}
AudioClipPtr ButtonClickSound() {
  static const AudioClipPtr c = synth::Sweep("Click", 1250, 900,
                                             {.seconds = 0.05f,
                                              .wave = Wave::Triangle,
                                              .amplitude = 0.6f,
                                              .envelope = {0.001f, 0.02f, 0.3f, 0.02f}});
  return c;
}

AudioClipPtr MusicLoop() {
  static const AudioClipPtr c = MakeSound("Music", kMusicBar * 4, kAmbientRate, MakeMusic);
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
    s.roar = RoarSound();
    s.groan = GroanSound();
    s.penalty = PenaltyWhistleSound();
    s.start = StartSound();
    s.firstPenalty = FirstPenaltyLine();
    s.normalGoal = NormalGoalLine();
    s.awesomeGoal1 = AwesomeGoalLine1();
    s.awesomeGoal2 = AwesomeGoalLine2();
    s.music = MusicLoop();
    s.crowd = CrowdMurmurs();
    s.penaltyLine = PenaltyLine();
    int spoken = 0;
    for (const AudioClipPtr& line :
         {s.firstPenalty, s.normalGoal, s.awesomeGoal1, s.awesomeGoal2, s.penaltyLine})
      spoken += line && IsSpokenLine(*line) ? 1 : 0;
    Log::Info("announcer: " + std::to_string(spoken) + " of 5 lines spoken, " +
              std::to_string(5 - spoken) + " stand-ins");
    return s;
  }();
  return all;
}

AudioClipPtr NormalGoalLine() {
  static const AudioClipPtr c = synth::Packed(Spoken(kNormalGoal, VoicesDirectory()));
  return c;
}
AudioClipPtr AwesomeGoalLine1() {
  static const AudioClipPtr c = synth::Packed(Spoken(kAwesome1, VoicesDirectory()));
  return c;
}
AudioClipPtr AwesomeGoalLine2() {
  static const AudioClipPtr c = synth::Packed(Spoken(kAwesome2, VoicesDirectory()));
  return c;
}
AudioClipPtr FirstPenaltyLine() {
  static const AudioClipPtr c = synth::Packed(Spoken(kFirstPenalty, VoicesDirectory()));
  return c;
}
AudioClipPtr PenaltyLine() {
  static const AudioClipPtr c = synth::Packed(Spoken(kPenalty, VoicesDirectory()));
  return c;
}

}  // namespace sk::content
