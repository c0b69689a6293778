// A seed and the same inputs make the same match: two driven runs of a match scene with one
// seed and one script give byte-identical shot and result lines and the same stored profile,
// whether they run one after the other in this process (two engines) or as two processes of
// the real executable, each with its own profile.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "match/pitch.h"
#include "platform/core/log.h"
#include "support/game_binary.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

using sk::testing::Quote;

struct Case {
  const char* scene;
  double settle;  // seconds until the striker's controls take input
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.scene;
}

constexpr uint64_t kSeed = 4;

// A player's first shot by stick and shoot button, then the built-in player for the rest of
// the match, then the profile as the driver sees it.
std::string Script(const Case& c) {
  std::ostringstream s;
  s << R"({"cmd":"load","scene":")" << c.scene << "\"}\n"
    << R"({"cmd":"wait","seconds":)" << c.settle << "}\n"
    << R"({"cmd":"joystick","x":-0.4,"y":0.5})" << '\n'
    << R"({"cmd":"frames","n":2})" << '\n'
    << R"({"cmd":"pointer","phase":"down","x":1700,"y":210})" << '\n'
    << R"({"cmd":"wait","seconds":0.4})" << '\n'
    << R"({"cmd":"pointer","phase":"up","x":1700,"y":210})" << '\n'
    << R"({"cmd":"wait","seconds":3})" << '\n'
    << R"({"cmd":"autoplay","on":true})"
    << '\n'
    // Long enough for a match that goes deep into sudden death.
    << R"({"cmd":"wait","seconds":400})" << '\n'
    << R"({"cmd":"store"})" << '\n';
  return s.str();
}

// What a run leaves to compare: its shot and result lines as written, every answer, and the
// profile it stored.
struct Played {
  std::string events;
  std::vector<std::string> answers;
  std::string profile;
};

Played Split(const std::string& out) {
  Played r;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"event\":\"shot\"") != std::string::npos ||
        line.find("\"event\":\"result\"") != std::string::npos)
      r.events += line + '\n';
    else if (line.rfind("{\"ok\"", 0) == 0)
      r.answers.push_back(line);
  }
  return r;
}

void ExpectAWholeMatch(const Case& c, const Played& r) {
  EXPECT_NE(r.events.find("\"event\":\"result\""), std::string::npos) << r.events;
  EXPECT_NE(r.events.find(std::string("\"scene\":\"") + c.scene + "\""), std::string::npos);
  ASSERT_EQ(r.answers.size(), 11u);
  // The stick, the press and the release were all taken, as a player's would be.
  for (size_t i : {2, 4, 6}) EXPECT_EQ(r.answers[i], R"({"ok":true})") << i;
  EXPECT_NE(r.profile, "{}\n") << "the match stored nothing";
}

void ExpectSameRun(const Played& a, const Played& b) {
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.answers, b.answers);
  EXPECT_EQ(a.profile, b.profile);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n = info.param.scene;
  std::erase(n, ' ');
  return n;
}

const Case kCases[] = {
    {kScenePenalty.data(), 12},  // the fly-over comes first
    {kSceneTraining.data(), 1},
    {kSceneFreekick.data(), 1},
    {kSceneTest.data(), 1},
};

class DeterminismInProcess : public ::testing::TestWithParam<Case> {
 protected:
  // The game's own start-up and driver loop, as main() runs them, on a fresh data dir.
  Played RunHere(const Case& c) {
    sk::testing::TempDir data;
    AppOptions options;
    options.seed = kSeed;
    options.dataDir = data.path();
    options.drive = "-";
    std::istringstream in(Script(c));
    std::ostringstream out, profile;
    Log::SetQuiet(true);
    EXPECT_EQ(RunApp(options, AppHooks{}, in, out), 0);
    Log::CloseFile();
    EXPECT_EQ(DumpProfile(data.path(), profile), 0);
    Log::SetQuiet(false);
    Played r = Split(out.str());
    r.profile = profile.str();
    return r;
  }
};

TEST_P(DeterminismInProcess, TwoEnginesOneAfterTheOtherPlayTheSameMatch) {
  const Case& c = GetParam();
  const Played first = RunHere(c);
  const Played second = RunHere(c);
  ExpectAWholeMatch(c, first);
  ExpectSameRun(first, second);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DeterminismInProcess, ::testing::ValuesIn(kCases), CaseName);

class DeterminismAcrossProcesses : public sk::testing::GameBinaryTest,
                                   public ::testing::WithParamInterface<Case> {
 protected:
  Played RunBinary(const Case& c) {
    sk::testing::TempDir data;
    const std::string args =
        "--data-dir " + Quote(data.path()) + " --seed " + std::to_string(kSeed) + " --drive -";
    sk::testing::RunResult played = Run(args, Script(c));
    EXPECT_EQ(played.exitCode, 0);
    sk::testing::RunResult dumped = Run("--data-dir " + Quote(data.path()) + " --profile-dump");
    EXPECT_EQ(dumped.exitCode, 0);
    Played r = Split(played.out);
    r.profile = dumped.out;
    return r;
  }
};

TEST_P(DeterminismAcrossProcesses, TwoRunsOfTheGamePlayTheSameMatch) {
  const Case& c = GetParam();
  const Played first = RunBinary(c);
  const Played second = RunBinary(c);
  ExpectAWholeMatch(c, first);
  ExpectSameRun(first, second);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DeterminismAcrossProcesses, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace sk
