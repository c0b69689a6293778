// `spotkick --autoplay` plays a whole match headless, prints its shots and result as JSON
// lines and exits; the driver's autoplay command does the same inside a driven run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_binary.h"

namespace sk {
namespace {

// Both tests run the real game executable on the fixture's data directory and judge it only by its
// exit code and the JSON lines it prints. One lets the command line start the match and expects
// shots followed by a closing result. The other pipes driver commands through standard input, so
// the result has to be picked out from among the command answers.
struct Lines {
  int exitCode = -1;
  std::vector<nlohmann::json> json;
};

class AutoplayBinaryTest : public sk::testing::GameBinaryTest {
 protected:
  Lines Run(const std::string& args, const std::string& input = "") {
    sk::testing::RunResult r = GameBinaryTest::Run("--data-dir " + DataDir() + " " + args, input);
    return {r.exitCode, r.JsonLines()};
  }
};

TEST_F(AutoplayBinaryTest, AutoplayAloneExitsAfterTheResultLine) {
  Lines r = Run("--headless --autoplay --seed 5");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.json.empty());
  EXPECT_EQ(r.json.back()["event"], "result");
  EXPECT_EQ(r.json.back()["scene"], "Offline 1");
  // Every line before the last is a shot, so a match of ten shots prints eleven lines. The
  // emptiness assertion above must come first, because back() on an empty vector is undefined.
  EXPECT_EQ(int(r.json.size()) - 1, r.json.back()["shots"].get<int>());
  for (size_t i = 0; i + 1 < r.json.size(); ++i) EXPECT_EQ(r.json[i]["event"], "shot");
}

TEST_F(AutoplayBinaryTest, TheDriverCommandPlaysTheLoadedScene) {
  Lines r = Run("--drive - --seed 2", R"({"cmd":"load","scene":"Test yourself"})"
                                      "\n"
                                      R"({"cmd":"autoplay","on":true})"
                                      "\n"
                                      R"({"cmd":"wait","seconds":40})"
                                      "\n");
  EXPECT_EQ(r.exitCode, 0);
  bool sawResult = false;
  for (auto& j : r.json) {
    // An answer carries "ok" and an event carries "event"; a line holding both could not be sorted
    // into either kind.
    EXPECT_FALSE(j.contains("event") && j.contains("ok"));
    if (j.value("event", "") == "result") {
      sawResult = true;
      EXPECT_EQ(j["scene"], "Test yourself");
      EXPECT_TRUE(j.contains("passed"));
      EXPECT_TRUE(j.contains("currentTestLevel"));
    }
  }
  EXPECT_TRUE(sawResult);
}

}  // namespace
}  // namespace sk
