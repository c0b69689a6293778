// The end of a match: coins, test levels, the result screen, pause, leaving and the
// connection panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/match_harness.h"

namespace sk {
namespace {

// Drives matches to their end with scripted turns and checks what is stored and shown. A typical
// test fills the store, loads a scene, neutralises the ball and plays turns with chosen outcomes.
// It then waits for the FINISH status and steps one more second before it looks at coins, ribbons
// and animators. The pause, leaving and connection tests call the button handlers directly
// instead.
class EndTest : public MatchTest {
 protected:
  void PlayAll(const std::vector<bool>& goals) {
    for (bool g : goals) {
      // A match may be decided before the list runs out, so the remaining outcomes are dropped. A
      // failed assertion leaves just this helper, and the calling test goes on.
      if (ctl().status == Status::FINISH) return;
      ASSERT_TRUE(PlayTurn(g));
    }
  }
  std::map<std::string, StoreValue, std::less<>> SnapshotWithoutTurnFlag() {
    auto s = store->Snapshot();
    s.erase("offline");  // flipped at every turn change
    return s;
  }
};

TEST_F(EndTest, AWonMatchPaysFiveCoinsOnceTheResultScreenOpens) {
  store->SetInt("money", 40);
  Build("Offline");
  // Read before the first frame is run, so the comparison at the end is with the text the scene
  // was built with.
  const std::string designedName = ResultChild(3).Child({0, 0, 3, 0})->GetComponent<Text>()->text;
  Frames(1);
  NeutraliseBall();
  // Turns alternate from the player on, so the three goals at indices 0, 2 and 4 are the player's
  // and the bot misses all of its own: 3 to 0.
  PlayAll({true, false, true, false, true, false});
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 2));
  EXPECT_TRUE(ctl().matchResult->activeSelf());
  EXPECT_FALSE(ctl().ball->activeSelf());
  Step(1);
  EXPECT_EQ(store->GetInt("money"), 45);
  EXPECT_TRUE(ctl().winRibbonObj->activeSelf());
  EXPECT_TRUE(ctl().rewardBtn->activeSelf());
  EXPECT_FALSE(ctl().loseRibbonObj->activeSelf());
  EXPECT_EQ(ResultAnimator(1).currentStateName(), "Win");
  EXPECT_EQ(ResultAnimator(2).currentStateName(), "Lose");
  Transform* panel = ctl().matchResult->transform().GetChild(3);
  EXPECT_EQ(panel->Child({0, 0, 2, 0})->GetComponent<Text>()->text, "3");
  EXPECT_EQ(panel->Child({0, 0, 2, 2})->GetComponent<Text>()->text, "0");
  // Training keeps the designer's opponent on the panel.
  EXPECT_EQ(panel->Child({0, 0, 3, 0})->GetComponent<Text>()->text, designedName);
  // Five more seconds with the result screen open must not pay again: 40 + 5 stays 45.
  Step(5);
  EXPECT_EQ(store->GetInt("money"), 45);
}

TEST_F(EndTest, ALostMatchPaysNothingAndHidesTheRewardButton) {
  store->SetInt("money", 40);
  store->SetInt("botName", 2);
  Load("Freekick");
  NeutraliseBall();
  // The mirror of a win: the player misses turns 0, 2 and 4 and the bot scores on 1, 3 and 5.
  PlayAll({false, true, false, true, false, true});
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 2));
  Step(1);
  EXPECT_EQ(store->GetInt("money"), 40);
  EXPECT_FALSE(ctl().rewardBtn->activeSelf());
  EXPECT_TRUE(ctl().loseRibbonObj->activeSelf());
  EXPECT_EQ(ResultAnimator(2).currentStateName(), "Win");
  Transform* panel = ctl().matchResult->transform().GetChild(3);
  // The stored botName of 2 picks the opponent's name here, where the "Offline" scene keeps the
  // designed one.
  EXPECT_EQ(panel->Child({0, 0, 3, 0})->GetComponent<Text>()->text, ctl().randomNames[2]);
}

TEST_F(EndTest, PassingLevelZeroUnlocksLevelOneAndPaysFive) {
  store->SetInt("testLevel", 0);
  store->SetInt("currentTestLevel", 0);
  store->SetInt("money", 7);
  Load("Test yourself");
  NeutraliseBall();
  // Level 0 asks for one goal, so a single scored turn finishes the match.
  ASSERT_TRUE(PlayTurn(true));
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 2));
  Step(1);
  EXPECT_EQ(store->GetInt("testLevel1"), 1);
  EXPECT_EQ(store->GetInt("currentTestLevel"), 2);
  EXPECT_EQ(store->GetInt("money"), 12);
  EXPECT_EQ(ResultAnimator(1).currentStateName(), "Win");
  EXPECT_FALSE(ctl().canvas->activeSelf());
}

TEST_F(EndTest, AFailedLevelWritesNothing) {
  store->SetInt("testLevel", 2);
  store->SetInt("currentTestLevel", 2);
  store->SetInt("money", 7);
  Load("Test yourself");
  NeutraliseBall();
  // Taken after Load, so anything written while loading does not count as a change. Comparing the
  // whole store also catches a write to a key this test does not name.
  const auto before = SnapshotWithoutTurnFlag();
  PlayAll({true, true, false});  // level 2 needs three out of three
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 2));
  Step(1);
  EXPECT_EQ(SnapshotWithoutTurnFlag(), before);
  EXPECT_EQ(ResultAnimator(1).currentStateName(), "Lose");
  EXPECT_TRUE(ctl().loseRibbonObj->activeSelf());
}

TEST_F(EndTest, AStoredTestLevelOutsideTheTableIsClamped) {
  // 5 is the first value past the last level, 4, so it checks the edge of the clamp, and 1000 a
  // value far beyond it.
  for (int level : {-3, 5, 1000}) {
    SCOPED_TRACE(level);
    store->SetInt("testLevel", level);
    store->SetInt("currentTestLevel", 0);
    Load("Test yourself");
    NeutraliseBall();
    ASSERT_TRUE(PlayTurn(true));
    // Clamped to level 0 (one goal) or level 4 (three goals).
    Step(2);
    // One goal has been scored. That finishes level 0, reached from -3, but not level 4, reached
    // from 5 and 1000.
    EXPECT_EQ(ctl().status == Status::FINISH, level < 0);
  }
}

TEST_F(EndTest, PauseOpensAtOnceAndClosesOnlyWhenNoTweenRuns) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  Transform* panel = Canvas().GetChild(1);
  ctl().PauseBtn();
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_FALSE(panel->GetChild(1)->gameObject().activeSelf());
  ctl().PauseBtn();    // a second press changes nothing
  ctl().PauseNoBtn();  // the panel's own fade still runs
  Step(0.3);
  // Shows that the early PauseNoBtn was ignored: the fade ran on to its end at alpha 0.5 and only
  // then did the second child appear.
  EXPECT_TRUE(panel->GetChild(1)->gameObject().activeSelf());
  EXPECT_NEAR(panel->GetChild(0)->GetComponent<Image>()->alpha(), 0.5f, 1e-4);
  ctl().PauseNoBtn();
  // Closing takes two steps: this child hides at once, while the panel stays active until its fade
  // out has ended.
  EXPECT_FALSE(panel->GetChild(1)->gameObject().activeSelf());
  Step(0.3);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  ctl().PauseBtn();
  Step(0.3);
  ctl().PauseNoBtn();
  Step(0.3);
  EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(EndTest, ThePendingBotShotWaitsWhilePaused) {
  Load("Offline");
  NeutraliseBall();
  ASSERT_TRUE(PlayTurn(false));
  ASSERT_TRUE(WaitReady());
  // The player's turn is over, so the next shot is the bot's and needs no input from the test.
  ASSERT_FALSE(ctl().isFootballer);
  ctl().PauseBtn();
  Step(6);
  // Still READY after six paused seconds. The change to WAIT within 0.3 s of closing the panel
  // shows that the shot was held back, not dropped.
  EXPECT_EQ(ctl().status, Status::READY);
  Frames(1);
  ctl().PauseNoBtn();
  Step(0.3);
  EXPECT_EQ(ctl().status, Status::WAIT);
}

TEST_F(EndTest, LeavingLoadsTheMenuAndAnUnknownMenuChangesNothing) {
  Load("Offline");
  // "Menu" is not registered yet, so the request must leave the scene running and put a line in
  // the log. Once it is registered below, PauseYesBtn does load it.
  ctl().MenuBtn();
  Frames(1);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Offline");
  bool logged = false;
  for (auto& line : Log::All()) logged |= line.find("Menu") != std::string::npos;
  EXPECT_TRUE(logged);
  bool built = false;
  engine.scenes().Register("Menu", [&](Scene&) { built = true; });
  ctl().PauseYesBtn();
  Frames(1);
  EXPECT_TRUE(built);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Menu");
  // The singleton must be cleared with its scene, or later callers would reach a destroyed object.
  EXPECT_EQ(Offline::Instance(), nullptr);
}

TEST_F(EndTest, ConnectionProblemShowsTheMessageInTheStoredLanguage) {
  store->SetInt("language", 3);
  Load("Offline 1");
  ctl().ConnectionProblem(1);
  EXPECT_FALSE(Canvas().GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(Canvas().GetChild(1)->gameObject().activeSelf());
  EXPECT_FALSE(Canvas().GetChild(3)->gameObject().activeSelf());
  EXPECT_TRUE(Canvas().GetChild(2)->gameObject().activeSelf());
  EXPECT_EQ(Canvas().Child({2, 1, 1, 0})->GetComponent<Text>()->text,
            "Ошибка подключения к серверу");
  EXPECT_TRUE(Canvas().Child({2, 1, 2})->gameObject().activeSelf());
  EXPECT_EQ(Offline::ConnectionMessage(0, 0), "İnternet bağlantınızı kontrol edin");
  // Arguments that have no message give an empty text.
  EXPECT_EQ(Offline::ConnectionMessage(2, 1), "");
  EXPECT_EQ(Offline::ConnectionMessage(0, 6), "");
}

}  // namespace
}  // namespace sk
