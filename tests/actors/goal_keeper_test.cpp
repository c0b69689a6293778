// The keeper: dives, the IK rules, the per-shot flags and the walk-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "match/match_harness.h"

namespace sk {
namespace {

// Each test loads a scene by name through the harness, then calls the keeper's frame hooks by hand
// or steps the clock, and reads his public state and the animator's state name. Loading replaces
// the scene, so keeper() is asked for again after each Load instead of being held across it.
class GoalKeeperTest : public MatchTest {
 protected:
  /// Puts the ball at `p` and runs the keeper's tracking and IK as a frame would.
  void BallAt(Vec3 p) {
    ball().transform().SetPosition(p);
    // The order matters: LateUpdate measures the ball from where it now is, and the IK pass that
    // follows works from those measurements.
    keeper().LateUpdate();
    keeper().OnAnimatorIK(0);
  }
  Vec3 Marker(const std::string& zone) { return Find(zone + "").transform().position(); }
};

// The sideways aim decides the outcome only in "Offline 1": 0.5 leaves the animator in the idle it
// was put in, while 0.1 plays the dive. In "Offline" the same 0.5 dives. The zone is remembered in
// lastSide even when no dive plays.
TEST_F(GoalKeeperTest, AMidDownDiveAimedOffCentreIsMetWithAFootOutsideTraining) {
  Load("Offline 1");
  keeper().animator->Play("Idle-1");
  keeper().PlayAnimation("MidDown", Vec3(0.5f, 0, 0));
  EXPECT_EQ(keeper().animator->currentStateName(), "Idle-1");
  EXPECT_EQ(keeper().lastSide, "MidDown");
  keeper().PlayAnimation("MidDown", Vec3(0.1f, 0, 0));
  EXPECT_EQ(keeper().animator->currentStateName(), "MidDown");
  Load("Offline");
  keeper().PlayAnimation("MidDown", Vec3(0.5f, 0, 0));
  EXPECT_EQ(keeper().animator->currentStateName(), "MidDown");
}

TEST_F(GoalKeeperTest, ResetClearsThePerShotFlagsButKeepsTheLastDive) {
  Load("Offline");
  GoalKeeper& k = keeper();
  k.PlayAnimation("RightUp", Vec3(0));
  k.used = true;
  k.SetGoal();
  Collision c;
  c.gameObject = ctl().ball.get();
  k.OnCollisionEnter(c);
  EXPECT_TRUE(k.catched);
  // Moving him off his mark first gives the reset something to undo, so the distance check below
  // cannot pass by standing still.
  k.transform().SetPosition(Vec3(3, 0, -50));
  k.ResetPosRot();
  EXPECT_FALSE(k.used);
  EXPECT_FALSE(k.goal);
  EXPECT_FALSE(k.catched);
  EXPECT_EQ(k.lastSide, "RightUp");
  EXPECT_NEAR(glm::distance(k.transform().position(), k.startPos), 0, 1e-5);
  // rfind with position 0 is a starts-with test; any of the numbered idles will do.
  EXPECT_EQ(k.animator->currentStateName().rfind("Idle-", 0), 0u);
}

TEST_F(GoalKeeperTest, OnlyTheBallCountsAsATouch) {
  Load("Offline");
  Collision c;
  c.gameObject = &Find("pole0");
  keeper().OnCollisionEnter(c);
  EXPECT_FALSE(keeper().catched);
}

// The offset (3, 2, 4) gives a flat distance of sqrt(9 + 16) = 5; with the height counted it would
// be about 5.39. The direction does keep the height, and since the keeper is unrotated his local
// axes match the world's.
TEST_F(GoalKeeperTest, TracksTheBallsFlatDistanceAndLocalDirection) {
  Load("Offline");
  GoalKeeper& k = keeper();
  const Vec3 kp = k.transform().position();
  BallAt(kp + Vec3(3, 2, 4));
  EXPECT_NEAR(k.dist, 5, 1e-4);
  EXPECT_NEAR(glm::distance(k.ballDirection, Vec3(3, 2, 4)), 0, 1e-4);
  EXPECT_NEAR(glm::angle(k.transform().rotation()), 0, 1e-5);
}

TEST_F(GoalKeeperTest, SideDivesReachWithinThreeAndMiddleDivesWithinTwo) {
  Load("Offline");
  GoalKeeper& k = keeper();
  const Vec3 kp = k.transform().position();
  struct Case {
    const char* zone;
    Vec3 offset;
    bool reaches;
  };
  // The limits themselves still count as reached: 3.0 passes and 3.01 does not. The RightDown case
  // lies off both axes, at sqrt(2.9² + 0.5²), about 2.94, so it is inside 3.
  for (Case c : {Case{"LeftUp", {0, 1, 3.0f}, true}, Case{"LeftUp", {0, 1, 3.01f}, false},
                 Case{"RightDown", {2.9f, 0.3f, 0.5f}, true}, Case{"MidMid", {0, 1, 2.0f}, true},
                 Case{"MidMid", {0, 1, 2.05f}, false}}) {
    SCOPED_TRACE(std::string(c.zone) + (c.reaches ? " reaches" : " releases"));
    k.ResetPosRot();
    k.PlayAnimation(c.zone, Vec3(0));
    BallAt(kp + c.offset);
    EXPECT_EQ(k.dist <= (std::string(c.zone).rfind("Mid", 0) == 0 ? 2.f : 3.f), c.reaches);
  }
}

// A keeper left standing (nobody sent him to a dive) keeps his hands in his stance for a ball
// flying past, though he still remembers the zone of his last dive; a dive reaches for it.
TEST_F(GoalKeeperTest, AStandingKeeperKeepsHisHandsInHisStanceADivingOneReaches) {
  Load("Offline");
  GoalKeeper& k = keeper();
  ASSERT_TRUE(k.animator);
  // A std::function, because the depth-first search has to call itself by name.
  std::function<Transform*(Transform&, const std::string&)> find =
      [&](Transform& t, const std::string& name) -> Transform* {
    if (t.gameObject().name == name) return &t;
    for (int i = 0; i < t.childCount(); ++i)
      if (Transform* f = find(*t.GetChild(i), name)) return f;
    return nullptr;
  };
  Transform* hands[] = {find(k.transform(), "LeftHand"), find(k.transform(), "RightHand")};
  ASSERT_NE(hands[0], nullptr);
  ASSERT_NE(hands[1], nullptr);
  // Just over his head, within either arm's reach.
  const Vec3 at = k.transform().position() + Vec3(0, 1.95f, 0.25f);
  for (bool dived : {false, true}) {
    SCOPED_TRACE(dived ? "diving" : "standing");
    k.ResetPosRot();
    // Set after the reset and in both passes, so the only difference between standing and diving
    // is the PlayAnimation call.
    k.lastSide = "LeftMid";  // from the shot before
    if (dived) k.PlayAnimation("LeftMid", Vec3(0));
    k.animator->Advance(1.f / 60);
    ball().transform().SetPosition(at);
    k.LateUpdate();
    k.animator->RunIK();
    // The nearer hand decides, so the test does not depend on which arm reaches.
    const float gap =
        std::min(glm::distance(hands[0]->position(), at), glm::distance(hands[1]->position(), at));
    if (dived)
      EXPECT_LT(gap, 0.1f);
    else
      EXPECT_GT(gap, 0.3f);
  }
}

TEST_F(GoalKeeperTest, TheKeeperWalksInToItsPlaceInThePenaltyMatch) {
  Load("Offline 1");
  GoalKeeper& k = keeper();
  EXPECT_TRUE(k.wait);
  EXPECT_EQ(k.animator->currentStateName(), "Walk");
  // Just over nine seconds of game time, enough for the walk to end and the idle to take over.
  Step(9.1);
  EXPECT_FALSE(k.wait);
  EXPECT_NEAR(glm::distance(k.transform().position(), k.startPos), 0, 1e-3);
  EXPECT_EQ(k.animator->currentStateName().rfind("Idle-", 0), 0u);
}

TEST_F(GoalKeeperTest, OutsideThePenaltyMatchTheKeeperStartsIdleAndAwake) {
  for (const char* scene : {"Offline", "Freekick", "Test yourself"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    EXPECT_FALSE(keeper().wait);
    EXPECT_EQ(keeper().sceneName, scene);
    EXPECT_EQ(keeper().animator->currentStateName().rfind("Idle-", 0), 0u);
  }
}

}  // namespace
}  // namespace sk
