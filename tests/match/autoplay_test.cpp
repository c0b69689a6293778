// The built-in player plays whole matches in every match scene, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "match/match_harness.h"

namespace sk {
namespace {

// Plays whole matches with the built-in player and checks the JSON lines it reports. Start hooks
// both callbacks before loading the scene: emit appends each line to lines and onResult sets done,
// which ends the wait in the test. The lines are then read in order, the shots first and the
// result last, and checked against the rules of the scene.
class AutoplayTest : public MatchTest, public ::testing::WithParamInterface<const char*> {
 protected:
  AutoplayTest() : MatchTest(11) {}
  std::vector<nlohmann::json> lines;
  bool done = false;
  void Start(const std::string& scene) {
    Autoplay::SetEnabled(engine, true);
    Autoplay::Instance()->emit = [this](const nlohmann::json& j) {
      if (std::getenv("SPOTKICK_AUTOPLAY_PRINT")) std::printf("%s\n", j.dump().c_str());
      lines.push_back(j);
    };
    Autoplay::Instance()->onResult = [this] { done = true; };
    Load(scene);
  }
};

TEST_P(AutoplayTest, AWholeMatchReachesItsResultLine) {
  const std::string scene = GetParam();
  store->SetInt("shoesSelected", 5);
  store->SetInt("money", 10);
  Start(scene);
  ASSERT_TRUE(StepUntil([&] { return done; }, 900)) << "no result after 900 s";
  ASSERT_FALSE(lines.empty());
  const nlohmann::json& result = lines.back();
  EXPECT_EQ(result["event"], "result");
  EXPECT_EQ(result["scene"], scene);
  const int shots = result["shots"];
  // One line per shot plus the result, so six shots give seven lines. This is an assertion because
  // the loop below indexes lines by shot number.
  ASSERT_EQ(int(lines.size()), shots + 1);
  for (int i = 0; i < shots; ++i) {
    const nlohmann::json& shot = lines[size_t(i)];
    EXPECT_EQ(shot["event"], "shot");
    EXPECT_EQ(shot["n"], i + 1);
    const bool test = scene == "Test yourself";
    // Shooters alternate from the player on: indices 0, 2 and 4 are the player's, 1, 3 and 5 the
    // bot's. In "Test yourself" the player takes every shot.
    EXPECT_EQ(shot["shooter"], test || i % 2 == 0 ? "player" : "bot") << i;
    EXPECT_GE(shot["power"].get<float>(), 13.f);
    EXPECT_LE(shot["power"].get<float>(), 27.f);
  }
  if (scene == "Test yourself") {
    EXPECT_TRUE(result.contains("level"));
    EXPECT_TRUE(result.contains("passed"));
    EXPECT_TRUE(result.contains("currentTestLevel"));
    EXPECT_LE(shots, 3);
  } else {
    EXPECT_GE(shots, 6);
    EXPECT_EQ(shots % 2, 0);
    // A match cannot end level, and the even shot count above means both sides shot equally often.
    // A win adds 5 to the 10 coins stored at the start.
    EXPECT_NE(result["myGoal"], result["botGoal"]);
    EXPECT_EQ(result["money"], result["won"].get<bool>() ? 15 : 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, AutoplayTest,
                         ::testing::Values("Offline", "Offline 1", "Freekick", "Test yourself"),
                         [](const auto& info) {
                           // Test names may not contain spaces, so "Offline 1" becomes "Offline1",
                           // which still differs from "Offline".
                           std::string n = info.param;
                           std::erase(n, ' ');
                           return n;
                         });

}  // namespace
}  // namespace sk
