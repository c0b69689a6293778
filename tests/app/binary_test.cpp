// The real spotkick executable, run as a player or a script would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "support/game_binary.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

using sk::testing::Quote;
using sk::testing::RunResult;

class BinaryTest : public sk::testing::GameBinaryTest {
 protected:
  static RunResult Shell(const std::string& command) { return sk::testing::RunShell(command); }
  /// What a run writes to standard error (its standard output is dropped).
  std::string Errors(const std::string& args) {
    return Shell(Quote(binary_) + " " + args + " 2>&1 >/dev/null").out;
  }
};

TEST_F(BinaryTest, ProfileDumpOfAnEmptyStoreIsAnEmptyObject) {
  RunResult r = Run("--data-dir " + DataDir() + " --profile-dump");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "{}\n");
}

TEST_F(BinaryTest, ProfileDumpPrintsEveryKeySorted) {
  {
    Log::SetQuiet(true);
    auto store = SqliteStore::Open(dir.path());
    store->SetString("username", "User500000");
    store->SetInt("money", 15);
    store->SetString("uniforms", "0,3,");
    store->SetInt("avatar", 2);
    ASSERT_TRUE(store->Save());
    Log::SetQuiet(false);
  }
  RunResult r = Run("--data-dir " + DataDir() + " --profile-dump");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, R"({"avatar":2,"money":15,"uniforms":"0,3,","username":"User500000"})"
                   "\n");
}

TEST_F(BinaryTest, DrivenWritesPersistForTheNextRun) {
  RunResult driven = Run("--data-dir " + DataDir() + " --seed 5 --drive -",
                         "{\"cmd\":\"store_set\",\"key\":\"money\",\"value\":30}\n"
                         "{\"cmd\":\"scene\"}\n"
                         "nonsense\n");
  EXPECT_EQ(driven.exitCode, 0);
  // A plain start opens the menu, which writes the first-run profile beside the driven write.
  EXPECT_EQ(driven.out,
            "{\"ok\":true}\n{\"ok\":true,\"value\":\"Menu\"}\n"
            "{\"ok\":false,\"error\":\"malformed JSON line\"}\n");
  const std::string dump = Run("--data-dir " + DataDir() + " --profile-dump").out;
  EXPECT_NE(dump.find("\"money\":30"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"firstTime\":1"), std::string::npos) << dump;
}

TEST_F(BinaryTest, ExitCodesTellSuccessFromAMistake) {
  EXPECT_EQ(Run("--data-dir " + DataDir() + " --headless --frames 30").exitCode, 0);
  EXPECT_EQ(
      Run("--data-dir " + DataDir() + " --headless --seconds 0.5 --scene EngineTest").exitCode, 0);
  EXPECT_EQ(Run("--frames many").exitCode, 2);
  EXPECT_EQ(Run("--data-dir " + DataDir() + " --headless --frames 1 --scene Nowhere").exitCode, 2);
  // A mistake on the command line is one line on standard error.
  for (const char* mistake : {"--frames many", "--bogus", "stray", "--seed", "--headless=yes",
                              "--at 2", "--profile-dump --drive -"}) {
    SCOPED_TRACE(mistake);
    EXPECT_EQ(Run(mistake).exitCode, 2);
    std::string err = Errors(mistake);
    EXPECT_EQ(err.rfind("spotkick: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  RunResult help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--profile-dump"), std::string::npos);
}

TEST_F(BinaryTest, ADrivenRunStopsAtItsFramesOrSeconds) {
  const std::string script =
      "{\"cmd\":\"frames\",\"n\":30}\n{\"cmd\":\"wait\",\"seconds\":1}\n{\"cmd\":\"scene\"}\n";
  RunResult bySeconds = Run("--data-dir " + DataDir() + " --drive - --seconds 1", script);
  EXPECT_EQ(bySeconds.exitCode, 0);
  EXPECT_EQ(bySeconds.out,
            "{\"ok\":true}\n{\"ok\":false,\"error\":\"stopped at the run's limit of 60 frames "
            "(1 s); the session ends\"}\n");
  RunResult byFrames = Run("--data-dir " + DataDir() + " --drive - --frames 30", script);
  EXPECT_EQ(byFrames.exitCode, 0);
  EXPECT_EQ(byFrames.out, "{\"ok\":true}\n") << "the limit reached, no further line is read";
  RunResult unlimited = Run("--data-dir " + DataDir() + " --drive -", script);
  EXPECT_EQ(std::count(unlimited.out.begin(), unlimited.out.end(), '\n'), 3) << unlimited.out;
}

TEST_F(BinaryTest, CtrlCEndsADrivenRunWaitingForItsNextLine) {
  // The script's input is a pipe the shell holds open; the interrupt comes after half a second.
  const std::string fifo = Quote(dir.File("script.fifo"));
  const std::string shell = "mkfifo " + fifo + "; " + Quote(binary_) + " --data-dir " + DataDir() +
                            " --drive - < " + fifo + " 2>/dev/null & pid=$!; exec 3> " + fifo +
                            "; sleep 0.5; kill -INT $pid; wait $pid; echo \"exit $?\"";
  const auto start = std::chrono::steady_clock::now();
  RunResult r = Shell("sh -c " + Quote(shell));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.out, "exit 130\n") << "ended by SIGINT, as shells count it";
  EXPECT_LT(seconds, 30) << "the run read on past the interrupt";
}

TEST_F(BinaryTest, WithoutADisplayTheGamePlaysAnAutoplayMatchHeadless) {
  // A plain start, as `make run` would make on a machine with no display.
  RunResult bare = RunWithPrefix("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
                                 "--data-dir " + DataDir() + " --seed 11");
  EXPECT_EQ(bare.exitCode, 0);
  EXPECT_NE(bare.out.find("\"event\":\"shot\""), std::string::npos) << bare.out;
  EXPECT_NE(bare.out.find("\"event\":\"result\""), std::string::npos) << bare.out;
}

// What a sound card would have played: the stream SDL's disk driver wrote (stereo float at the
// mixer's rate), as the loudness of each tenth of a second of its left channel.
struct HeardStream {
  size_t samples = 0;
  float peak = 0;
  std::vector<float> windowRms;
  float Median() const {
    std::vector<float> v = windowRms;
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
  float Loudest() const {
    return windowRms.empty() ? 0 : *std::max_element(windowRms.begin(), windowRms.end());
  }
  /// How far the sharpest moment stands out of the two seconds around it: a kick or a whistle
  /// is a spike, the crowd's swells and chants are not.
  float Sharpest() const {
    float sharpest = 0;
    for (size_t i = 0; i < windowRms.size(); ++i) {
      size_t from = i >= 10 ? i - 10 : 0, to = std::min(windowRms.size(), i + 11);
      std::vector<float> around(windowRms.begin() + ptrdiff_t(from),
                                windowRms.begin() + ptrdiff_t(to));
      std::nth_element(around.begin(), around.begin() + ptrdiff_t(around.size() / 2), around.end());
      float bed = around[around.size() / 2];
      if (bed > 0) sharpest = std::max(sharpest, windowRms[i] / bed);
    }
    return sharpest;
  }
};

HeardStream Listen(const std::string& path) {
  HeardStream h;
  std::ifstream in(path, std::ios::binary);
  std::vector<float> pcm;
  float frame[2];
  while (in.read(reinterpret_cast<char*>(frame), sizeof(frame))) pcm.push_back(frame[0]);
  h.samples = pcm.size();
  const size_t window = 4410;
  for (size_t at = 0; at + window <= pcm.size(); at += window) {
    double sum = 0;
    for (size_t i = at; i < at + window; ++i) {
      sum += double(pcm[i]) * pcm[i];
      h.peak = std::max(h.peak, std::fabs(pcm[i]));
    }
    h.windowRms.push_back(float(std::sqrt(sum / double(window))));
  }
  return h;
}

TEST_F(BinaryTest, AWindowedMatchIsHeardWithItsEffectsOverTheCrowdAndNothingClips) {
  // Three windowed runs side by side, each with SDL's disk driver as its sound card: a
  // training match as a new player hears it, the same match with the effects switched off in
  // the profile, and a run with --mute.
  sk::testing::TempDir on, off, muted;
  {
    Log::SetQuiet(true);
    auto store = SqliteStore::Open(off.path());
    store->SetInt("sound", 1);
    ASSERT_TRUE(store->Save());
    Log::SetQuiet(false);
  }
  auto launch = [&](const sk::testing::TempDir& d, const std::string& extra) {
    return "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
           Quote(d.File("heard.raw")) + " " + Quote(binary_) + " --data-dir " + Quote(d.path()) +
           " --scene Offline --autoplay --seed 3 " + extra + " >/dev/null 2>&1";
  };
  // Eleven seconds of training hold two penalty whistles and two kicks.
  std::string command = "(" + launch(on, "--seconds 11") + ") & (" + launch(off, "--seconds 11") +
                        ") & (" + launch(muted, "--mute --seconds 1") + ") & wait";
  ASSERT_EQ(std::system(command.c_str()), 0);

  HeardStream played = Listen(on.File("heard.raw"));
  HeardStream quiet = Listen(off.File("heard.raw"));
  ASSERT_GT(played.samples, size_t(44100 * 8)) << "the device got less than the match";
  ASSERT_GT(quiet.samples, size_t(44100 * 8));

  // The crowd and the music are a steady bed under the whole match, heard in both runs.
  EXPECT_GT(played.Median(), 0.02f);
  EXPECT_GT(quiet.Median(), 0.02f);
  // Kicks and whistles stand well out of it...
  EXPECT_GT(played.Loudest(), 3 * played.Median());
  EXPECT_GT(played.Sharpest(), 4);
  // ...and they are what the sound setting takes away: without them the crowd swells and
  // chants, but nothing strikes out of it.
  EXPECT_LT(quiet.Sharpest(), 3);
  EXPECT_GT(played.Loudest(), 2.5f * quiet.Loudest());
  std::printf(
      "heard: effects on: bed %.3f, loudest %.3f, sharpest %.1f; off: bed %.3f, "
      "loudest %.3f, sharpest %.1f\n",
      played.Median(), played.Loudest(), played.Sharpest(), quiet.Median(), quiet.Loudest(),
      quiet.Sharpest());
  // Nothing reaches full scale.
  EXPECT_LT(played.peak, 0.99f);
  EXPECT_LT(quiet.peak, 0.99f);
  // A muted run opens no sound card at all.
  EXPECT_FALSE(std::filesystem::exists(muted.File("heard.raw")));
}

}  // namespace
}  // namespace sk
