#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

constexpr float kDt = 1.f / 60.f;

/// A clip of constant level, so a mixed sample shows exactly which voices sound and how loud.
AudioClipPtr Level(std::string name, float seconds, float level) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->samples.assign(size_t(seconds * float(c->sampleRate)), level);
  return c;
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    Log::SetQuiet(true);
    Log::Clear();
  }
  ~AudioTest() override { Log::SetQuiet(false); }

  AudioSource& Source(const char* name, AudioClipPtr clip = nullptr) {
    GameObject& g = engine.scenes().ActiveScene().CreateObject(name);
    AudioSource& s = g.AddComponent<AudioSource>();
    s.clip = std::move(clip);
    return s;
  }
  /// The left channel of the next few mixed frames, after any ramp has settled.
  float Heard() {
    std::vector<float> out(2 * 512);
    engine.audio().Mix(out.data(), 256);
    engine.audio().Mix(out.data() + 512, 256);
    return out[512 + 2 * 255];
  }

  Engine engine;
  AudioSystem& audio = engine.audio();
};

TEST_F(AudioTest, OneShotPlaysAlongsideTheMainClipWithoutCuttingIt) {
  AudioSource& crowd = Source("Stadium", Level("crowd", 2, 0.5f));
  crowd.Play();
  engine.RunSeconds(0.2, kDt);
  crowd.PlayOneShot(Level("kick", 0.3f, 0.25f));
  EXPECT_NEAR(Heard(), 0.75f, 1e-5f);  // both voices sound at once
  EXPECT_EQ(audio.PlayingVoiceCount(), 2);

  engine.RunSeconds(0.5, kDt);  // the one-shot is over, the crowd goes on
  EXPECT_TRUE(crowd.isPlaying());
  EXPECT_EQ(audio.PlayingVoiceCount(), 1);
  EXPECT_NEAR(Heard(), 0.5f, 1e-5f);

  // Play restarts the main voice and leaves a running one-shot alone.
  crowd.PlayOneShot(Level("whistle", 1, 0.125f));
  crowd.Play();
  EXPECT_EQ(audio.PlayingVoiceCount(), 2);
  engine.RunSeconds(1.9, kDt);  // 2.6 s after the first Play: only the restart explains this
  EXPECT_TRUE(crowd.isPlaying());

  ASSERT_EQ(audio.records().size(), 4u);
  const AudioPlayRecord& kick = audio.records()[1];
  EXPECT_EQ(kick.source, "Stadium");
  EXPECT_EQ(kick.clip, "kick");
  EXPECT_TRUE(kick.oneShot);
  EXPECT_TRUE(kick.audible);
  EXPECT_NEAR(kick.time, 0.2, 1e-3);
  EXPECT_FALSE(audio.records()[0].oneShot);
}

TEST_F(AudioTest, PlaysThatCannotBeHeardAreRecordedAsInaudible) {
  struct Case {
    const char* what;
    std::function<void(AudioSource&)> setUp;
    bool audible;
    bool playing;  // whether a voice exists (a muted source still plays, silently)
  };
  const Case cases[] = {
      {"plain", [](AudioSource&) {}, true, true},
      {"muted", [](AudioSource& s) { s.mute = true; }, false, true},
      {"zero volume", [](AudioSource& s) { s.volume = 0; }, false, true},
      {"disabled", [](AudioSource& s) { s.SetEnabled(false); }, false, false},
      {"inactive", [](AudioSource& s) { s.gameObject().SetActive(false); }, false, false},
      {"master mute", [this](AudioSource&) { audio.SetMasterMute(true); }, false, true},
      {"master silent", [this](AudioSource&) { audio.SetMasterVolume(0); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    audio.SetMasterMute(false);
    audio.SetMasterVolume(1);
    audio.ClearRecords();
    AudioSource& s = Source(c.what, Level("goal", 1, 0.25f));
    c.setUp(s);
    s.Play();
    s.PlayOneShot(Level("net", 1, 0.25f));
    ASSERT_EQ(audio.records().size(), 2u);
    for (const AudioPlayRecord& r : audio.records()) {
      EXPECT_EQ(r.source, c.what);
      EXPECT_EQ(r.audible, c.audible);
    }
    EXPECT_EQ(s.isPlaying(), c.playing);
    EXPECT_NEAR(Heard(), c.audible ? 0.5f : 0.f, 1e-5f);
    s.Stop();
  }
}

TEST_F(AudioTest, MuteAndVolumeApplyToAPlayingClip) {
  AudioSource& s = Source("Menu", Level("music", 5, 0.5f));
  s.Play();
  EXPECT_NEAR(Heard(), 0.5f, 1e-5f);
  s.mute = true;
  engine.Frame(kDt);
  EXPECT_NEAR(Heard(), 0.f, 1e-6f);
  EXPECT_TRUE(s.isPlaying());
  s.mute = false;
  s.volume = 0.5f;
  audio.SetMasterVolume(0.5f);
  engine.Frame(kDt);
  EXPECT_NEAR(Heard(), 0.125f, 1e-5f);
  s.volume = 7;  // out of range: full volume, no more
  engine.Frame(kDt);
  EXPECT_NEAR(Heard(), 0.25f, 1e-5f);
}

TEST_F(AudioTest, ClipEndsAfterItsLengthUnlessItLoops) {
  AudioSource& once = Source("Once", Level("cheer", 0.5f, 0.5f));
  AudioSource& looped = Source("Looped", Level("crowd", 0.5f, 0.5f));
  looped.loop = true;
  once.Play();
  looped.Play();
  engine.RunFrames(29, kDt);
  EXPECT_TRUE(once.isPlaying());
  engine.Frame(kDt);  // 0.5 s have passed
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
  engine.RunSeconds(3, kDt);
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_NEAR(Heard(), 0.5f, 1e-5f);  // only the loop, still sounding
  EXPECT_EQ(audio.PlayingVoiceCount(), 1);

  // Pitch changes the length: twice as fast ends in half the time.
  AudioSource& fast = Source("Fast", Level("blip", 1, 0.5f));
  fast.pitch = 2;
  fast.Play();
  engine.RunFrames(29, kDt);
  EXPECT_TRUE(fast.isPlaying());
  engine.Frame(kDt);
  EXPECT_FALSE(fast.isPlaying());
}

TEST_F(AudioTest, StopDisableDeactivateAndDestroyEndTheSourcesSounds) {
  struct Case {
    const char* what;
    std::function<void(AudioSource&)> end;
  };
  const Case cases[] = {
      {"stop", [](AudioSource& s) { s.Stop(); }},
      {"disable", [](AudioSource& s) { s.SetEnabled(false); }},
      {"deactivate", [](AudioSource& s) { s.gameObject().SetActive(false); }},
      {"destroy", [](AudioSource& s) { Destroy(s.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource& s = Source(c.what, Level("crowd", 10, 0.5f));
    s.loop = true;
    s.Play();
    s.PlayOneShot(Level("kick", 5, 0.25f));
    engine.Frame(kDt);
    ASSERT_TRUE(s.isPlaying());
    Ref<AudioSource> ref(s);
    c.end(s);
    engine.Frame(kDt);
    if (ref) {
      EXPECT_FALSE(ref->isPlaying());
    }
    EXPECT_EQ(audio.PlayingVoiceCount(), 0);
    EXPECT_NEAR(Heard(), 0.f, 1e-6f);
  }
}

TEST_F(AudioTest, PlayOnAwakeStartsOnceWhenAliveAndAgainWhenReactivated) {
  AudioSource& s = Source("Ambience", Level("wind", 10, 0.5f));
  s.playOnAwake = true;
  AudioSource& quiet = Source("Quiet", Level("hum", 10, 0.5f));  // playOnAwake off
  engine.Frame(kDt);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FALSE(quiet.isPlaying());
  ASSERT_EQ(audio.records().size(), 1u);
  engine.RunFrames(5, kDt);
  EXPECT_EQ(audio.records().size(), 1u);

  s.gameObject().SetActive(false);
  engine.Frame(kDt);
  EXPECT_FALSE(s.isPlaying());
  s.gameObject().SetActive(true);
  engine.Frame(kDt);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio.records().size(), 2u);
}

TEST_F(AudioTest, PlayWithoutAClipLogsOnceAndDoesNothing) {
  AudioSource& s = Source("Empty");
  s.Play();
  s.Play();
  s.PlayOneShot(nullptr);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(audio.records().empty());
  int lines = 0;
  for (const std::string& l : Log::All()) lines += l.find("Empty") != std::string::npos;
  EXPECT_EQ(lines, 2);  // one for Play, one for the missing one-shot clip
}

TEST_F(AudioTest, MixerLoopsSeamlesslyAndStopsAtTheEndOfAClip) {
  // 100 samples of a ramp: a loop must come back to its start, a one-shot must end.
  auto ramp = std::make_shared<AudioClip>();
  ramp->name = "ramp";
  for (int i = 0; i < 100; ++i) ramp->samples.push_back(float(i) / 200.f);
  AudioSource& looped = Source("Looped", ramp);
  looped.loop = true;
  looped.Play();
  std::vector<float> out(2 * 250);
  audio.Mix(out.data(), 250);
  EXPECT_NEAR(out[2 * 0], 0.f, 1e-6f);
  EXPECT_NEAR(out[2 * 99], 99 / 200.f, 1e-6f);
  EXPECT_NEAR(out[2 * 100], 0.f, 1e-6f);
  EXPECT_NEAR(out[2 * 249], 49 / 200.f, 1e-6f);
  EXPECT_EQ(out[2 * 249], out[2 * 249 + 1]);  // mono clips sound on both channels
  looped.Stop();
  engine.Frame(kDt);

  AudioSource& once = Source("Once", ramp);
  once.Play();
  audio.Mix(out.data(), 250);
  EXPECT_NEAR(out[2 * 99], 99 / 200.f, 1e-6f);
  EXPECT_EQ(out[2 * 100], 0.f);
  EXPECT_EQ(out[2 * 249], 0.f);
}

TEST_F(AudioTest, AClipMadeOnDemandIsMadeOnceWhenMixedOrCopiedAndKeepsItsLength) {
  int made = 0;
  auto maker = [&made] {
    ++made;
    return Level("made", 0.5f, 0.25f);
  };
  auto clip = AudioClip::OnDemand("Lazy", 44100, 22050, maker);
  EXPECT_EQ(clip->name, "Lazy");
  EXPECT_EQ(clip->frameCount(), 22050u);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_TRUE(clip->samples.empty());
  // Playing goes by the length alone: nothing is made until the mixer reads the samples.
  AudioSource& s = Source("Lazy", clip);
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(made, 0);
  EXPECT_NEAR(Heard(), 0.25f, 1e-3f);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(clip->samples.size(), 22050u);
  clip->MakeSamples();
  EXPECT_EQ(made, 1);
  engine.RunSeconds(0.6, kDt);
  EXPECT_FALSE(s.isPlaying());

  // A copy holds real samples, made first.
  auto other = AudioClip::OnDemand("Other", 44100, 22050, maker);
  AudioClip copy = *other;
  EXPECT_EQ(made, 2);
  EXPECT_EQ(copy.samples.size(), 22050u);
  EXPECT_EQ(copy.frameCount(), 22050u);

  // A maker that disagrees with the promised length is a fault: said once, length kept.
  auto wrong = AudioClip::OnDemand("Wrong", 44100, 100, [] { return Level("w", 1.f, 0.1f); });
  wrong->MakeSamples();
  EXPECT_EQ(wrong->samples.size(), 100u);
  int said = 0;
  for (const std::string& l : Log::All())
    said += l.find("'Wrong' was made with 44100 samples instead of 100") != std::string::npos;
  EXPECT_EQ(said, 1);

  // A maker may hand over its clip packed: the clip made on demand takes that form.
  auto packedLater = AudioClip::OnDemand("PackedLater", 44100, 22050, [] {
    auto c = Level("p", 0.5f, 0.25f);
    c->Pack();
    return c;
  });
  EXPECT_EQ(packedLater->frameCount(), 22050u);
  packedLater->MakeSamples();
  EXPECT_TRUE(packedLater->packed());
  EXPECT_EQ(packedLater->frameCount(), 22050u);
  EXPECT_NEAR(packedLater->Sample(100), 0.25f, 1e-4f);
}

// Long clips are kept at 16 bits a sample. What the mixer makes of one differs from its float
// original by no more than a step of the packing, at the clip's own rate and at a pitch.
TEST_F(AudioTest, PackedClipsMixAsTheirFloatsDo) {
  auto floats = std::make_shared<AudioClip>();
  floats->name = "tune";
  floats->sampleRate = 22050;
  for (int i = 0; i < 22050; ++i)
    floats->samples.push_back(0.6f * std::sin(float(i) * 0.031f) +
                              0.1f * std::sin(float(i) * 1.7f));
  auto packed = std::make_shared<AudioClip>(*floats);
  packed->Pack();
  ASSERT_TRUE(packed->packed());
  EXPECT_TRUE(packed->samples.empty()) << "the floats are freed";
  ASSERT_EQ(packed->frameCount(), floats->samples.size());
  EXPECT_EQ(packed->packedSamples().size(), floats->samples.size());
  EXPECT_FLOAT_EQ(packed->length(), floats->length());
  float peak = 0;
  for (float v : floats->samples) peak = std::max(peak, std::fabs(v));
  const float step = peak / 32767.f;
  for (size_t i = 0; i < floats->samples.size(); i += 97)
    ASSERT_NEAR(packed->Sample(i), floats->samples[i], step * 0.51f) << i;

  for (float pitch : {1.f, 1.3f}) {
    SCOPED_TRACE(pitch);
    std::vector<float> heard[2];
    int k = 0;
    for (const AudioClipPtr& clip : {floats, packed}) {
      AudioSource& s = Source("Tune", clip);
      s.pitch = pitch;
      s.Play();
      heard[k].resize(2 * 2048);
      audio.Mix(heard[k].data(), 2048);
      s.Stop();  // and faded out before the next one starts
      std::vector<float> fade(2 * 512);
      audio.Mix(fade.data(), 512);
      engine.Frame(kDt);
      ++k;
    }
    float worst = 0;
    for (size_t i = 0; i < heard[0].size(); ++i)
      worst = std::max(worst, std::fabs(heard[0][i] - heard[1][i]));
    EXPECT_LE(worst, step);
    EXPECT_GT(*std::max_element(heard[1].begin(), heard[1].end()), 0.3f) << "it sounds";
  }

  // Samples read from 16-bit PCM keep their exact values.
  AudioClip pcm;
  for (int v : {0, 1, -1, 16384, -32768, 32767}) pcm.samples.push_back(float(v) / 32768.f);
  const std::vector<float> before = pcm.samples;
  pcm.Pack();
  EXPECT_EQ(pcm.Floats(), before);
}

TEST(AudioDeviceTest, EngineRunsWithOrWithoutADevice) {
  Log::SetQuiet(true);
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    Log::Clear();
    EngineDesc desc;
    desc.openAudioDevice = open;
    Engine engine(desc);
    if (!open) {
      EXPECT_FALSE(engine.audio().deviceOpen());
    }
    // Whether the dummy driver opened or not, play goes on and is noted.
    GameObject& g = engine.scenes().ActiveScene().CreateObject("Ball");
    AudioSource& s = g.AddComponent<AudioSource>();
    s.clip = Level("bounce", 0.25f, 0.1f);
    s.Play();
    s.PlayOneShot(Level("post", 0.1f, 0.1f));
    engine.RunFrames(10, kDt);
    EXPECT_TRUE(s.isPlaying());
    engine.RunFrames(10, kDt);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(engine.audio().records().size(), 2u);
    int audioLines = 0;
    for (const std::string& l : Log::All()) audioLines += l.rfind("audio:", 0) == 0;
    EXPECT_EQ(audioLines, engine.audio().deviceOpen() || !open ? 0 : 1);
  }
  Log::SetQuiet(false);
}

TEST(AudioDeviceTest, NoDeviceLogsOneLineAndTheGamePlaysOnSilently) {
  Log::SetQuiet(true);
  Log::Clear();
  const char* before = std::getenv("SDL_AUDIODRIVER");
  std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    EngineDesc desc;
    desc.openAudioDevice = true;
    Engine engine(desc);
    EXPECT_FALSE(engine.audio().deviceOpen());
    GameObject& g = engine.scenes().ActiveScene().CreateObject("Board");
    AudioSource& s = g.AddComponent<AudioSource>();
    s.clip = Level("goal", 1, 0.5f);
    for (int i = 0; i < 5; ++i) {
      s.Play();
      engine.RunFrames(3, kDt);
    }
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(engine.audio().records().size(), 5u);
  }
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(Log::All().size(), 1u);
  EXPECT_NE(Log::All()[0].find("audio: no sound device"), std::string::npos);
  Log::SetQuiet(false);
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(AudioDeviceTest, ALostDeviceIsReopenedWhenOneComesBack) {
  // SDL's disk driver drops its device when a write fails: /dev/full plays the unplugged
  // headphones, and pointing the driver at a real file afterwards plays the ones put back.
  Log::SetQuiet(true);
  Log::Clear();
  sk::testing::TempDir dir;
  const std::string back = dir.File("back.raw");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", "/dev/full");
  ScopedEnv delay("SDL_DISKAUDIODELAY", "5");
  {
    EngineDesc desc;
    desc.openAudioDevice = true;
    Engine engine(desc);
    if (!engine.audio().deviceOpen()) GTEST_SKIP() << "SDL has no disk audio driver here";
    GameObject& g = engine.scenes().ActiveScene().CreateObject("Stadium");
    AudioSource& crowd = g.AddComponent<AudioSource>();
    crowd.clip = Level("crowd", 1, 0.25f);
    crowd.loop = true;
    crowd.Play();
    for (int i = 0; i < 200 && !engine.audio().deviceLost(); ++i) {
      SDL_Delay(5);
      engine.Frame(kDt);
    }
    ASSERT_TRUE(engine.audio().deviceLost());
    EXPECT_FALSE(engine.audio().deviceOpen());
    EXPECT_TRUE(crowd.isPlaying());  // the game goes on, silently

    setenv("SDL_DISKAUDIOFILE", back.c_str(), 1);
    engine.RunSeconds(1.2, kDt);  // the next try, a second after the loss, finds it
    EXPECT_TRUE(engine.audio().deviceOpen());
    EXPECT_FALSE(engine.audio().deviceLost());
    auto written = [&] {
      std::error_code ec;
      auto n = std::filesystem::file_size(back, ec);
      return ec ? 0 : n;
    };
    for (int i = 0; i < 100 && written() < 4096 * sizeof(float); ++i) SDL_Delay(10);
  }
  // The crowd that kept playing through the loss is heard on the new device.
  std::ifstream in(back, std::ios::binary);
  std::vector<float> pcm(4096);
  in.read(reinterpret_cast<char*>(pcm.data()), std::streamsize(pcm.size() * sizeof(float)));
  ASSERT_GT(in.gcount(), 0);
  float loudest = 0;
  for (size_t i = 0; i < size_t(in.gcount()) / sizeof(float); ++i)
    loudest = std::max(loudest, std::fabs(pcm[i]));
  EXPECT_NEAR(loudest, 0.25f, 1e-3f);
  int lost = 0, backLines = 0;
  for (const std::string& l : Log::All()) {
    lost += l.find("sound device went away") != std::string::npos;
    backLines += l.find("sound is back") != std::string::npos;
  }
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(backLines, 1);
  Log::SetQuiet(false);
}

TEST_F(AudioTest, LimiterTurnsDownSumsPastFullScaleWithoutClippingThem) {
  // Four loud voices at once add up to twice full scale: the output stays under the ceiling,
  // keeps its shape (no flat tops), and comes back to unity once the peak has passed.
  auto sine = std::make_shared<AudioClip>();
  sine->name = "roar";
  for (int i = 0; i < 4410; ++i) sine->samples.push_back(0.5f * std::sin(float(i) * 0.0627f));
  for (int i = 0; i < 4; ++i) Source("Loud", sine).Play();
  std::vector<float> out(2 * 4410);
  audio.Mix(out.data(), 4410);
  float loudest = 0;
  int flatTops = 0;  // three samples in a row at the ceiling: the wave was cut off there
  auto atCeiling = [&](size_t i) { return std::fabs(out[i]) >= AudioSystem::kCeiling - 1e-4f; };
  for (size_t i = 0; i < out.size(); i += 2) {
    loudest = std::max(loudest, std::fabs(out[i]));
    flatTops += i >= 4 && atCeiling(i) && atCeiling(i - 2) && atCeiling(i - 4);
  }
  EXPECT_LE(loudest, AudioSystem::kCeiling);
  EXPECT_GT(loudest, 0.9f);  // turned down, not silenced
  EXPECT_EQ(flatTops, 0);
  engine.RunSeconds(0.2, kDt);  // the voices end

  AudioSource& quiet = Source("Quiet", Level("murmur", 2, 0.3f));
  quiet.Play();
  std::vector<float> after(2 * 22050);
  audio.Mix(after.data(), 22050);
  EXPECT_NEAR(after[2 * 22049], 0.3f, 1e-5f);  // unity again, exactly as mixed
}

}  // namespace
}  // namespace sk
