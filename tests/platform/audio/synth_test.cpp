/*
 * Checks synthesised and loaded audio by measuring the samples themselves. Pitch comes from
 * counting upward zero crossings, loudness from RMS and peak, and exact equality is asked only
 * where the arithmetic must repeat bit for bit. The synth tests build their clips in memory, while
 * the WavTest fixture writes small files into its own temporary folder, reads them back through
 * LoadWav and then inspects the shared log.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace sk::synth {
namespace {

// A periodic wave crosses upwards once per cycle, so the count over one second is its frequency in
// Hz. The loop starts at from + 1 because it looks back one sample. A clip that opens at exactly 0
// gets no count for its first rise, which is why callers allow a difference of one or more.
int RisingZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

// Needs from to be below the sample count, since the mean divides by what remains after it.
float Rms(const std::vector<float>& s, size_t from = 0) {
  double sum = 0;
  for (size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
  return float(std::sqrt(sum / double(s.size() - from)));
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

TEST(SynthTest, ToneHasItsPitchLengthAndEnvelope) {
  ToneDesc d;
  d.hz = 440;
  d.seconds = 1;
  d.amplitude = 0.6f;
  d.envelope = {0.01f, 0.1f, 0.5f, 0.2f};
  auto clip = Tone("beep", d);
  // An ASSERT, because the lines below index the clip at fixed positions.
  ASSERT_EQ(clip->samples.size(), 44100u);
  EXPECT_EQ(clip->name, "beep");
  EXPECT_NEAR(clip->length(), 1.f, 1e-6f);
  EXPECT_NEAR(RisingZeroCrossings(clip->samples, 0, clip->samples.size()), 440, 1);
  EXPECT_LE(Peak(clip->samples), 0.6f + 1e-6f);
  EXPECT_GT(Peak(clip->samples), 0.55f);  // the attack reaches full level
  EXPECT_EQ(clip->samples.front(), 0.f);
  EXPECT_NEAR(clip->samples.back(), 0.f, 1e-3f);  // the release ends at the clip's end
  // Sustain: the middle sits at half the amplitude.
  std::vector<float> middle(clip->samples.begin() + 22050, clip->samples.begin() + 23050);
  // These 1000 samples start at 0.5 s, after attack and decay end at 0.11 s and before the release
  // begins at 0.8 s. They span about ten cycles of 440 Hz, enough to catch the crest: 0.5 * 0.6 =
  // 0.3.
  EXPECT_NEAR(Peak(middle), 0.3f, 0.01f);

  // Waves other than sine keep the pitch too.
  for (Wave w : {Wave::Square, Wave::Triangle, Wave::Saw}) {
    d.wave = w;
    d.hz = 220;
    auto c = Tone("w", d);
    EXPECT_NEAR(RisingZeroCrossings(c->samples, 0, c->samples.size()), 220, 2) << int(w);
  }
}

TEST(SynthTest, SweepRisesSmoothlyFromOneEndToTheOther) {
  auto clip = Sweep("whoosh", 200, 2000, {.seconds = 1, .envelope = {0, 0, 1, 0}});
  const size_t n = clip->samples.size();
  int first = RisingZeroCrossings(clip->samples, 0, n / 10);
  int last = RisingZeroCrossings(clip->samples, n - n / 10, n);
  // The expected counts fit a glide by equal ratios: 200 * 10^0.1 is about 252 Hz after the first
  // tenth, averaging near 224 Hz, or 22 cycles. A straight-line glide would average 290 Hz there
  // and give 29, outside the tolerance.
  EXPECT_NEAR(first, 22, 3);  // about 200-250 Hz over a tenth of a second
  EXPECT_NEAR(last, 179, 5);  // about 1600-2000 Hz
  // No jumps: neighbouring samples never differ by more than the top frequency allows.
  float worst = 0;
  for (size_t i = 1; i < n; ++i)
    worst = std::max(worst, std::fabs(clip->samples[i] - clip->samples[i - 1]));
  // The steepest step of a sine is amplitude * 2 * pi * hz / rate, here about 0.142, and the 5%
  // margin makes it about 0.15. A break in phase during the sweep would show up as a larger step.
  EXPECT_LT(worst, 0.5f * 2 * 3.1416f * 2000 / 44100 * 1.05f);
}

TEST(SynthTest, FiltersPassTheirBandAndCutTheOther) {
  struct Case {
    float hz;
    bool lowPass;
    bool passes;
  };
  const Case cases[] = {
      {100, true, true},
      {8000, true, false},
      {100, false, false},
      {8000, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz) + (c.lowPass ? " low" : " high"));
    auto clip = Tone("t", {.hz = c.hz, .seconds = 0.5f, .envelope = {0, 0, 1, 0}});
    // Measured first because the filters change the clip in place. Both readings skip the same
    // 2000 samples, so the ratio compares the same stretch.
    float before = Rms(clip->samples, 2000);
    if (c.lowPass)
      LowPass(*clip, 1000);
    else
      HighPass(*clip, 1000);
    float ratio = Rms(clip->samples, 2000) / before;  // past the filter's settling
    // The bound of 0.03 demands a steep filter. At 8000 Hz, eight times the cutoff, a response
    // falling as 1/f would leave about 0.125 and fail, while one falling as 1/f squared leaves
    // about 0.016.
    if (c.passes)
      EXPECT_NEAR(ratio, 1.f, 0.05f);
    else
      EXPECT_LT(ratio, 0.03f);
  }
}

TEST(SynthTest, NoiseIsFixedBySeedAndShapedByItsFilters) {
  NoiseDesc d;
  d.seconds = 0.5f;
  d.seed = 7;
  d.amplitude = 0.8f;
  d.envelope = {0, 0, 1, 0};
  auto a = Noise("crowd", d);
  auto b = Noise("crowd", d);
  EXPECT_EQ(a->samples, b->samples);
  d.seed = 8;
  EXPECT_NE(Noise("crowd", d)->samples, a->samples);
  EXPECT_NEAR(Peak(a->samples), 0.8f, 1e-5f);

  // A low-passed thud changes far less from sample to sample than a high-passed hiss.
  auto roughness = [](const AudioClip& c) {
    // Mean absolute step between neighbours, which grows with high-frequency content when the peak
    // level is equal.
    double sum = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) sum += std::fabs(c.samples[i] - c.samples[i - 1]);
    return sum / double(c.samples.size());
  };
  d.lowPassHz = 300;
  auto thud = Noise("thud", d);
  // The descriptor is reused, so the low-pass is taken out before the high-pass is set; otherwise
  // both would shape the hiss.
  d.lowPassHz = 0;
  d.highPassHz = 5000;
  auto hiss = Noise("hiss", d);
  EXPECT_LT(roughness(*thud) * 10, roughness(*hiss));
  EXPECT_NEAR(Peak(thud->samples), 0.8f, 1e-5f);  // filtering does not change the level asked
}

TEST(SynthTest, MixAddsTheSecondClipAtItsOffset) {
  auto a = std::make_shared<AudioClip>();
  a->samples.assign(44100, 0.25f);
  auto b = std::make_shared<AudioClip>();
  b->sampleRate = 22050;  // half the rate: resampled on the way in
  b->samples.assign(22050, 0.5f);
  auto m = Mix("both", *a, *b, 0.5f, 0.5f);
  EXPECT_EQ(m->name, "both");
  EXPECT_EQ(m->sampleRate, 44100);
  ASSERT_EQ(m->samples.size(), size_t(44100 * 1.5));
  // Only the first clip sounds at sample 100. At 30000 both do: 0.25 + 0.5 gain * 0.5 = 0.5. At
  // 50000 the first has ended and 0.5 * 0.5 = 0.25 remains.
  EXPECT_FLOAT_EQ(m->samples[100], 0.25f);
  EXPECT_FLOAT_EQ(m->samples[30000], 0.5f);
  EXPECT_FLOAT_EQ(m->samples[50000], 0.25f);

  // Unclamped, the sum would be 0.5 + 2 * 0.5 = 1.5.
  auto loud = Mix("loud", *b, *b, 2.f);
  EXPECT_EQ(Peak(loud->samples), 1.f);  // clamped, never beyond full scale

  AudioClip empty;
  EXPECT_EQ(Mix("same", *a, empty)->samples, a->samples);
}

TEST(SynthTest, AddingInPlaceIsTheClipShiftedAndCutAtTheEnd) {
  // A sound built from parts must hold each part exactly as the part alone would sound.
  const ToneDesc tone{.hz = 300, .toHz = 500, .seconds = 0.3f, .wave = Wave::Saw};
  const NoiseDesc noise{.seconds = 0.3f, .seed = 3, .lowPassHz = 2000, .highPassHz = 200};
  auto aloneTone = Tone("t", tone);
  auto aloneNoise = Noise("n", noise);
  struct Case {
    const char* what;
    std::function<void(AudioClip&, float)> add;
    // A reference into the clips made above, which must outlive the table.
    const AudioClip& alone;
  };
  const Case cases[] = {
      {"tone", [&](AudioClip& c, float at) { AddTone(c, at, tone); }, *aloneTone},
      {"noise", [&](AudioClip& c, float at) { AddNoise(c, at, noise); }, *aloneNoise},
      {"clip", [&](AudioClip& c, float at) { AddClip(c, *aloneTone, 0.5f, at); }, *aloneTone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto into = Silence("into", 0.4f);
    ASSERT_EQ(into->samples.size(), size_t(0.4f * 44100));
    // A non-zero background tells adding apart from overwriting.
    for (float& s : into->samples) s = 0.125f;
    c.add(*into, 0.2f);  // starts 0.2 s in, so the last third falls past the end
    const size_t at = size_t(0.2f * 44100);
    const float gain = std::string(c.what) == "clip" ? 0.5f : 1.f;
    for (size_t i = 0; i < into->samples.size(); ++i) {
      // The test i >= at also keeps the unsigned i - at from wrapping round.
      float expected = 0.125f + (i >= at ? gain * c.alone.samples[i - at] : 0.f);
      ASSERT_EQ(into->samples[i], expected) << i;
    }
  }
}

TEST(SynthTest, PartialRingsAtItsPitchAndDiesAway) {
  auto c = Silence("ring", 1);
  // The arguments after the pitch are level, decay time and start, the last two in seconds.
  AddPartial(*c, 500, 0.8f, 0.1f, 0.5f);
  const auto& s = c->samples;
  EXPECT_EQ(Peak({s.begin(), s.begin() + 22050}), 0.f);  // nothing before it starts
  EXPECT_NEAR(RisingZeroCrossings(s, 22050, 22050 + 4410), 50, 1);
  EXPECT_NEAR(Peak({s.begin() + 22050, s.begin() + 22050 + 441}), 0.8f, 0.05f);
  // After 0.2 s it has fallen by e squared.
  EXPECT_NEAR(Peak({s.begin() + 22050 + 8820, s.begin() + 22050 + 9261}), 0.8f / 7.389f, 0.01f);
}

TEST(SynthTest, ClampCutsAtTheLimitOnly) {
  AudioClip c;
  c.samples = {1.5f, -2.f, 0.5f, -0.9f, 0.95f};
  Clamp(c, 0.95f);
  EXPECT_EQ(c.samples, (std::vector<float>{0.95f, -0.95f, 0.5f, -0.9f, 0.95f}));
}

class WavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    // The log is shared by the whole process, so old entries would spoil the counts below.
    Log::Clear();
    dir = std::filesystem::temp_directory_path() /
          ("spotkick-wav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    Log::SetQuiet(false);
  }
  /// A RIFF PCM16 file as espeak-ng writes them (it writes mono; stereo is the harder case).
  std::string WriteWav(const char* name, int rate, int channels, const std::vector<int16_t>& pcm) {
    // Writes the lowest byte first whatever the host's byte order: 44100 is 0xAC44 and goes out as
    // 44 AC.
    auto le = [](std::ofstream& f, uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xff));
    };
    std::string path = (dir / name).string();
    // Closed when the function returns, so the file is complete before LoadWav opens it.
    std::ofstream f(path, std::ios::binary);
    uint32_t dataBytes = uint32_t(pcm.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header make 36, plus the samples.
    le(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    le(f, 16, 4);
    le(f, 1, 2);  // PCM
    le(f, uint32_t(channels), 2);
    le(f, uint32_t(rate), 4);
    le(f, uint32_t(rate * channels * 2), 4);
    le(f, uint32_t(channels * 2), 2);
    le(f, 16, 2);
    f.write("data", 4);
    le(f, dataBytes, 4);
    for (int16_t s : pcm) le(f, uint16_t(s), 2);
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(WavTest, LoadsPcm16AsAMonoClipAtTheFilesRate) {
  std::vector<int16_t> mono = {0, 16384, -16384, 32767, -32768};
  auto clip = LoadWav(WriteWav("line.wav", 22050, 1, mono));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "line");
  EXPECT_EQ(clip->sampleRate, 22050);
  ASSERT_EQ(clip->samples.size(), mono.size());
  for (size_t i = 0; i < mono.size(); ++i)
    EXPECT_NEAR(clip->samples[i], float(mono[i]) / 32768.f, 1e-4f) << i;

  // Stereo folds to mono; the name can be given.
  std::vector<int16_t> stereo = {16384, 0, -8192, -8192, 0, 32767};
  auto folded = LoadWav(WriteWav("two.wav", 44100, 2, stereo), "announcer");
  ASSERT_NE(folded, nullptr);
  EXPECT_EQ(folded->name, "announcer");
  ASSERT_EQ(folded->samples.size(), 3u);
  // Each frame is averaged: (16384 + 0) / 2 / 32768 = 0.25. Summing, or keeping one channel, would
  // miss these values.
  EXPECT_NEAR(folded->samples[0], 0.25f, 1e-3f);
  EXPECT_NEAR(folded->samples[1], -0.25f, 1e-3f);
  EXPECT_NEAR(folded->samples[2], 0.5f, 1e-3f);
  EXPECT_TRUE(Log::All().empty());
}

TEST_F(WavTest, MissingOrDamagedFileGivesNoClipAndOneErrorLine) {
  std::string garbage = (dir / "bad.wav").string();
  // The temporary stream closes at the end of this statement. The text starts with a real RIFF
  // tag, so checking the first four bytes alone would not reject it.
  std::ofstream(garbage, std::ios::binary) << "RIFF not really a wave file";
  const std::string paths[] = {(dir / "missing.wav").string(), garbage};
  for (const std::string& p : paths) {
    SCOPED_TRACE(p);
    Log::Clear();
    EXPECT_EQ(LoadWav(p), nullptr);
    ASSERT_EQ(Log::All().size(), 1u);
    EXPECT_NE(Log::All()[0].find(p), std::string::npos);
  }
}

}  // namespace
}  // namespace sk::synth
