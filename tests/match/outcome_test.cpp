// After the commit: the keeper's dives, goals and outs, the turn change, the match length and
// the end rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "match/match_harness.h"
#include "platform/audio/audio_system.h"

namespace sk {
namespace {

// Checks what follows a committed shot: score, lamps, the keeper's dive, sounds, thrown objects
// and the end of the match. The score tests load a scene, call NeutraliseBall so that the flying
// ball decides nothing, then give Play a list of outcomes, which it runs one by one through
// PlayTurn. Other tests set the controller's fields and call its handlers directly, to check one
// rule without a whole turn. The NeutraliseBall hook has to be in place before the kick it is
// meant to catch. It looks the controller up at each step, so it also works after another scene is
// loaded.
class OutcomeTest : public MatchTest {
 protected:
  // Names a lamp by comparing its sprite with the controller's own three. Row 0 is the player's,
  // under child 0 of the strip; other values read the bot's, under child 5.
  std::string Lamp(int row, int i) {
    Transform* lamps = ctl().screens[0]->transform().Child({0, row == 0 ? 0 : 5});
    const SpritePtr s = lamps->GetChild(i)->GetComponent<Image>()->sprite;
    if (s == ctl().lampGoal) return "lampGoal";
    if (s == ctl().lampOut) return "lampOut";
    if (s == ctl().lampEmpty) return "lampEmpty";
    return "other";
  }
  /// Plays the turns with the given outcomes; returns the shooters, "P" or "B".
  std::string Play(const std::vector<bool>& goals) {
    std::string shooters;
    for (bool g : goals) {
      // A finished match or a turn that never gets ready ends the list early. The returned string
      // is then shorter, so comparing it catches a missing turn as well as a wrong order.
      if (ctl().status == Status::FINISH) break;
      if (!WaitReady()) break;
      // The shooter is read before the turn runs, because the roles may have changed by the time
      // PlayTurn returns.
      shooters += ctl().isFootballer ? 'P' : 'B';
      if (!PlayTurn(g)) break;
    }
    return shooters;
  }
};

TEST_F(OutcomeTest, TwoToOneAfterSixShotsEndsTheMatch) {
  Load("Offline");
  NeutraliseBall();
  // The outcomes alternate between the two sides: the player gets true, true, false and the bot
  // false, true, false, which makes 2-1.
  EXPECT_EQ(Play({true, false, true, true, false, false}), "PBPBPB");
  // PlayTurn returns once the status leaves WAIT, so the match gets up to 3 s more to reach
  // FINISH.
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 3));
  EXPECT_EQ(ctl().myGoal, 2);
  EXPECT_EQ(ctl().botGoal, 1);
}

TEST_F(OutcomeTest, ALevelScoreGoesOnPairByPairUntilItSplits) {
  Load("Offline");
  NeutraliseBall();
  // One goal each, from shots 1 and 4, leaves the score at 1-1 after the six regular shots.
  EXPECT_EQ(Play({true, false, false, true, false, false}), "PBPBPB");
  ASSERT_TRUE(WaitReady());
  EXPECT_NE(ctl().status, Status::FINISH);
  EXPECT_TRUE(ctl().isFootballer);  // shot 7 is the player's
  // Shots 7 and 8 both miss and shot 9 makes it 2-1, but the bot still has its answer in that
  // pair. The match may end only after shot 10.
  EXPECT_EQ(Play({false, false, true}), "PBP");
  EXPECT_NE(ctl().status, Status::FINISH);
  EXPECT_EQ(Play({false}), "B");
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 3));
  EXPECT_EQ(ctl().totalShoot, 10);
  EXPECT_EQ(ctl().myGoal, 2);
  EXPECT_EQ(ctl().botGoal, 1);
}

TEST_F(OutcomeTest, AnEarlyLeadDoesNotEndTheMatchBeforeSixShots) {
  Load("Offline");
  NeutraliseBall();
  // The player leads 2-0 with one bot shot left, so the result is already settled, yet the last
  // pair must still be played.
  EXPECT_EQ(Play({true, false, true, false}), "PBPB");
  EXPECT_NE(ctl().status, Status::FINISH);
  EXPECT_EQ(Play({true, false}), "PB");
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH; }, 3));
  EXPECT_EQ(ctl().myGoal, 3);
}

TEST_F(OutcomeTest, LampsBookEachShotAndStartAgainAfterTheBotsThird) {
  Load("Offline");
  NeutraliseBall();
  Play({true, false, false, true});
  EXPECT_EQ(Lamp(0, 0), "lampGoal");
  EXPECT_EQ(Lamp(1, 0), "lampOut");
  EXPECT_EQ(Lamp(0, 1), "lampOut");
  EXPECT_EQ(Lamp(1, 1), "lampGoal");
  EXPECT_EQ(Lamp(0, 2), "lampEmpty");
  Play({true, true});  // 3-2 would end it; 2-2 goes on
  ASSERT_NE(ctl().status, Status::FINISH);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Lamp(0, i), "lampEmpty");
    EXPECT_EQ(Lamp(1, i), "lampEmpty");
  }
}

TEST_F(OutcomeTest, TheBotKeeperDivesToTheAimedZone) {
  for (const char* zone : {"LeftUp", "RightMid", "LeftDown"}) {
    SCOPED_TRACE(zone);
    // A fresh match each time: whether the keeper saves decides when a match ends.
    Load("Offline");
    // NeutraliseBall is left out here, since the test needs a real kick: the aim decides the zone
    // and the keeper reacts to it.
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(ctl().isFootballer);
    Stick().SetDirection(Autoplay::AimAt(ctl(), Zone(zone).transform().position()));
    HoldShoot(20);
    // The shoot flag goes up at the kick, and by then the dive must have been chosen and its
    // animation started.
    ASSERT_TRUE(StepUntil([&] { return ctl().shoot; }, 4));
    EXPECT_EQ(ctl().shootSide, zone);
    EXPECT_EQ(ctl().lastSide, zone);
    EXPECT_EQ(keeper().animator->currentStateName(), zone);
  }
}

TEST_F(OutcomeTest, TheBotKeeperGuessesWhenTheAimNamesNoZone) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  ctl().isFootballer = true;
  ctl().canCatch = true;
  ctl().shootSide = "Pitch";
  // This is a copy of the engine's generator, so drawing from it does not advance the real one. No
  // frame may run between the copy and GoalkeeperCatchBool, or another draw could put the two out
  // of step.
  Random predicted = engine.random();
  const std::string expected = kGoalZones[predicted.Range(0, 9)];
  ctl().GoalkeeperCatchBool();
  EXPECT_EQ(ctl().lastSide, expected);
  EXPECT_EQ(keeper().lastSide, expected);
}

TEST_F(OutcomeTest, ATapDuringTheBotsDelayDivesAtOnceAndOnlyTheFirstTapCounts) {
  Load("Offline");
  NeutraliseBall();
  // The first turn is the player's, so it is played out to reach one where the bot shoots and the
  // player keeps goal.
  PlayTurn(false);
  ASSERT_TRUE(WaitReady());
  ASSERT_FALSE(ctl().isFootballer);
  Step(0.5);
  ASSERT_EQ(ctl().status, Status::READY);  // the bot has not shot yet
  Tap("LeftUp");
  EXPECT_TRUE(keeper().used);
  EXPECT_EQ(keeper().lastSide, "LeftUp");
  EXPECT_EQ(keeper().animator->currentStateName(), "LeftUp");
  EXPECT_TRUE(ctl().gloveObj->gameObject().activeSelf());
  // The keeper's used flag is already set, so this second tap must leave the chosen side alone.
  Tap("RightUp");
  EXPECT_EQ(keeper().lastSide, "LeftUp");
  EXPECT_EQ(ctl().lastSide, "LeftUp");
  // The glove shows until the bot's kick hides it.
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::WAIT; }, 6));
  ASSERT_TRUE(StepUntil([&] { return !ctl().gloveObj->gameObject().activeSelf(); }, 4));
}

TEST_F(OutcomeTest, ATapThatMissesTheZonesOrComesInThePlayersTurnDoesNothing) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  Tap("LeftUp");  // the player shoots this turn: the keeper is the bot's
  EXPECT_FALSE(keeper().used);
  EXPECT_TRUE(keeper().lastSide.empty());
  NeutraliseBall();
  PlayTurn(false);
  ASSERT_TRUE(WaitReady());
  // Fed by hand because Tap aims at a zone. Down and up each get a frame of their own, as in Tap.
  Input::FeedPointer(PointerPhase::Down, Vec2(2, 2));  // the sky in a corner of the screen
  Frames(1);
  Input::FeedPointer(PointerPhase::Up, Vec2(2, 2));
  Frames(1);
  EXPECT_FALSE(keeper().used);
  // A tap on a zone still works afterwards, which shows that the stray one did not use up the
  // dive.
  Tap("MidMid");
  EXPECT_TRUE(keeper().used);
}

TEST_F(OutcomeTest, WithNoTapThePlayersKeeperStands) {
  Load("Offline");
  NeutraliseBall();
  PlayTurn(false);
  ASSERT_TRUE(WaitReady());
  ASSERT_FALSE(ctl().isFootballer);
  const std::string before = keeper().lastSide;  // the bot keeper's dive of the last turn
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::WAIT; }, 6));
  // Nearly the whole wait passes with the keeper still idle; the used flag must then go up within
  // 3 s although nobody tapped.
  Step(4.9);
  EXPECT_EQ(keeper().lastSide, before);
  const std::string state = keeper().animator->currentStateName();
  // With a start position of 0, rfind can match only at the front, so a result of 0 means the name
  // begins with "Idle-".
  EXPECT_EQ(state.rfind("Idle-", 0), 0u) << state;
  ASSERT_TRUE(StepUntil([&] { return keeper().used; }, 3));
}

TEST_F(OutcomeTest, AGoalIsCountedOnceAndCelebrated) {
  Load("Offline 1");
  // The intro holds this scene for a little over 11 s, which a limit of 15 s covers.
  ASSERT_TRUE(WaitReady(15));
  NeutraliseBall();
  HoldShoot(10);
  Step(1.5);
  ctl().Goal("MidDown");
  // The second call for the same shot must add nothing, so the score below is 1 and not 2.
  ctl().Goal("MidDown");
  EXPECT_TRUE(ctl().goal);
  EXPECT_TRUE(keeper().goal);
  EXPECT_EQ(ctl().footballerAnimator->currentStateName().rfind("Joy", 0), 0u);
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::READY; }, 10));
  EXPECT_EQ(ctl().myGoal, 1);
}

TEST_F(OutcomeTest, TheTurkishAnnouncerHasSpecialLinesForTheTopCorners) {
  struct Case {
    int language;
    const char* zone;
    bool special;
  };
  for (Case c : {Case{0, "LeftUp", true}, Case{0, "RightUp", true}, Case{0, "MidMid", false},
                 Case{1, "LeftUp", false}, Case{3, "RightUp", false}}) {
    SCOPED_TRACE(std::string(c.zone) + " in language " + std::to_string(c.language));
    store->SetInt("language", c.language);
    Load("Freekick");
    // Drops whatever played while the scene loaded, so the counts below cover the Goal call alone.
    engine.audio().ClearRecords();
    ctl().status = Status::WAIT;
    ctl().Goal(c.zone);
    std::vector<std::string> lines, crowd;
    for (auto& r : engine.audio().records()) {
      // A record carries the name of its source's object, which is how the announcer's lines are
      // told apart from the crowd's.
      if (r.source == ctl().announcerAS->gameObject().name) lines.push_back(r.clip);
      if (r.source == ctl().crowdedAS->gameObject().name) crowd.push_back(r.clip);
    }
    ASSERT_EQ(lines.size(), 1u);
    if (c.special)
      EXPECT_TRUE(lines[0] == ctl().awesomeGoalSound1->name ||
                  lines[0] == ctl().awesomeGoalSound2->name)
          << lines[0];
    else
      EXPECT_EQ(lines[0], ctl().normalGoalSound->name);
    EXPECT_EQ(crowd.size(), 1u);
  }
}

TEST_F(OutcomeTest, TheBotsGoalInTrainingIsSilentAndUncelebrated) {
  Load("Offline");
  engine.audio().ClearRecords();
  ctl().isFootballer = false;
  ctl().Goal("LeftUp");
  EXPECT_TRUE(ctl().goal);
  // The goal counts for the controller, but the keeper's own flag stays down when the bot is the
  // scorer.
  EXPECT_FALSE(keeper().goal);
  EXPECT_TRUE(engine.audio().records().empty());
}

int CountFruit(Engine& engine, std::set<std::pair<uint32_t, uint32_t>>* seen = nullptr) {
  int n = 0;
  engine.scenes().ForEachObject([&](GameObject& g) {
    // Thrown objects are the rigid bodies other than the ball and the keeper's gloves.
    if (!g.GetComponent<Rigidbody>() || g.CompareTag("Ball") || g.pendingDestroy()) return;
    if (g.GetComponent<KeeperGlove>()) return;
    ++n;
    // The generation is part of the key, so a new object that takes over a removed one's index
    // still counts as another throw.
    if (seen) seen->insert({g.id().index, g.id().generation});
  });
  return n;
}

TEST_F(OutcomeTest, AnOutInThePenaltyMatchThrowsThirteenToEighteenObjects) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    // Seeded before the load, so the scene's start draws from the same known sequence too.
    engine.random().Seed(seed);
    Load("Offline 1");
    ctl().ballRb->SetKinematic(true);  // fruit knocking the ball into an out would throw more
    ctl().Outside();
    EXPECT_EQ(ctl().footballer->GetComponent<Animator>()->currentStateName(), "NotHappy-0");
    std::set<std::pair<uint32_t, uint32_t>> thrown;
    // One every 0.15-0.25 s, each removed 2.5 s after it was thrown.
    for (int f = 0; f < 8 * 60; ++f) {
      CountFruit(engine, &thrown);
      Frames(1);
    }
    EXPECT_GE(thrown.size(), 13u);
    EXPECT_LE(thrown.size(), 18u);
    EXPECT_EQ(CountFruit(engine), 0);
  }
}

TEST_F(OutcomeTest, OutsAreReportedOnlyInTheMatchesAgainstTheBot) {
  for (const char* scene : {"Offline", "Test yourself", "Offline 1", "Freekick"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    Collider* out = Tagged("Out").GetComponent<Collider>();
    const std::string before = ctl().footballer->GetComponent<Animator>()->currentStateName();
    // The trigger handler is called directly with the scene's out collider, so no shot has to miss
    // first.
    ball().OnTriggerEnter(*out);
    Frames(2);
    const bool reported = CountFruit(engine) > 0;
    const bool match = std::string(scene) == "Offline 1" || std::string(scene) == "Freekick";
    EXPECT_EQ(reported, match);
  }
}

}  // namespace
}  // namespace sk
