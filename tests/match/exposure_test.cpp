// The driver's view of the match scripts: every field reads, operations run, bad arguments
// are error replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/match_exposure.h"
#include "match/match_harness.h"
#include "platform/core/exposure.h"

namespace sk {
namespace {

// Reaches the match scripts the way the driver does, by class and member names passed as strings.
// The constructor registers the names, and each test loads a scene before using them. Get and Call
// answer with a reply whose ok flag tells success from failure, so the tests check both the
// returned values and that bad requests come back as failed replies.
class MatchExposureTest : public MatchTest {
 protected:
  MatchExposureTest() { RegisterMatchExposure(); }
};

TEST_F(MatchExposureTest, EveryFieldOfTheFourScriptsReads) {
  // The names are plain strings that the compiler cannot check, so a field renamed in the
  // registration shows up here as a failed read. A newly exposed field is covered once its name is
  // added to this list.
  const std::vector<std::pair<std::string, std::vector<std::string>>> classes = {
      {"Offline",
       {"Instance",
        "status",
        "ball",
        "goalkeeper",
        "footballer",
        "matchResult",
        "canvas",
        "animCam",
        "pauseBtnObj",
        "detectGoalkeeper",
        "detectFootballer",
        "ballArrow",
        "gloveObj",
        "fruitSpawnPositions",
        "ballRb",
        "myAvatarImg",
        "opponentAvatarImg",
        "ballSlider",
        "shoot",
        "isFootballer",
        "goal",
        "running",
        "isFading",
        "myTime",
        "setShootPower",
        "increaseShoot",
        "goalkeeperCanCatch",
        "canCatch",
        "myShootCount",
        "botShootCount",
        "totalShoot",
        "myGoal",
        "botGoal",
        "opponentAvatarID",
        "opponentNameID",
        "arrowEuler",
        "footballerAnimator",
        "screens",
        "fruitsPrefab",
        "shootPower",
        "shootFillAmount",
        "lampEmpty",
        "lampGoal",
        "lampOut",
        "goalSides",
        "lastSide",
        "pause",
        "camera",
        "joystick",
        "arrowMaterial",
        "penaltySound",
        "announcerAS",
        "startSoundAS",
        "firstPenaltyAS",
        "crowdedAS",
        "whistleAS",
        "penaltyClip",
        "normalGoalSound",
        "awesomeGoalSound1",
        "awesomeGoalSound2",
        "opponentAvatars",
        "randomNames",
        "targetGoalForTest",
        "winRibbonObj",
        "loseRibbonObj",
        "shootPowerMultiplier",
        "randomPositionParent",
        "rewardBtn",
        "camOffset",
        "pIndex",
        "targetPos",
        "targetDist",
        "ballDots",
        "hit",
        "shootSide",
        "hitPoint"}},
      {"Footballer", {"isLocal",    "uniform",   "shorts",           "socks",     "shoes",
                      "startPosL",  "startPosR", "startRotL",        "startRotR", "botStriker",
                      "botUniform", "botShorts", "botSocks",         "botShoes",  "botHair",
                      "myUniform",  "myShorts",  "mySocks",          "myShoes",   "myHair",
                      "model",      "ball",      "lastPositionIndex"}},
      {"GoalKeeper",
       {"goalSides",    "startPos",      "startRot",     "isLocal",  "used",     "wait",
        "meshRenderer", "meshCollider",  "colliderMesh", "ball",     "animator", "hit",
        "ray",          "lastSide",      "sceneName",    "dist",     "goal",     "catched",
        "hitPoint",     "ballDirection", "idleID",       "layerMask"}},
      {"Ball", {"fakeShadow", "startPos", "rb", "goalfieldSide", "ballDots"}},
  };
  Load("Freekick");
  for (auto& [cls, fields] : classes) {
    for (auto& f : fields) {
      ExposureReply r = Exposure::Get(cls, f);
      // An expectation, not an assertion, so one run reports every unreadable field with its class
      // and error text.
      EXPECT_TRUE(r.ok) << cls << "." << f << ": " << r.error;
    }
  }
  // The status is exposed by its name, not as a number, and reads NONE before any turn has been
  // played.
  EXPECT_EQ(Exposure::Get("Offline", "status").value, "NONE");
  // The f suffix matters: JSON holds floating-point numbers as doubles, and 0.2f widened to a
  // double is not equal to 0.2.
  EXPECT_EQ(Exposure::Get("Offline", "shootPowerMultiplier").value, 0.2f);
  // A vector is exposed as an array of its three components.
  EXPECT_EQ(Exposure::Get("Offline", "arrowEuler").value.size(), 3u);
}

TEST_F(MatchExposureTest, OperationsRunAndBadArgumentsAreErrors) {
  Load("Offline");
  EXPECT_EQ(Exposure::Call("Offline", "getSide", Json::array({"MidUp"})).value, 5);
  // An unknown side name is answered with -1, whereas leaving the argument out makes the call
  // itself fail.
  EXPECT_EQ(Exposure::Call("Offline", "getSide", Json::array({"Corner"})).value, -1);
  EXPECT_FALSE(Exposure::Call("Offline", "getSide", Json::array()).ok);
  // Argument lists that do not fit the operation must also end in a reply with ok false, for both
  // script classes.
  EXPECT_FALSE(Exposure::Call("Offline", "RefreshCurve", Json::array({"x"})).ok);
  EXPECT_FALSE(Exposure::Call("GoalKeeper", "PlayAnimation", Json::array({"LeftUp"})).ok);
  // A quadratic curve with the second point as its control. At 0.5 the weights are 0.25, 0.5 and
  // 0.25, so x is 0.5 * 2 = 1 and z is 0.25 * 4 = 1. These values are exact in binary, which
  // allows the plain equality below.
  auto mid = Exposure::Call("Offline", "CalculateCurve",
                            Json::array({0.5, {0, 0, 0}, {2, 0, 0}, {0, 0, 4}}));
  ASSERT_TRUE(mid.ok);
  EXPECT_EQ(mid.value, Json::array({1.0, 0.0, 1.0}));
  ASSERT_TRUE(Exposure::Call("Offline", "ConnectionProblem", Json::array({1})).ok);
  // Looks at the scene itself to show that the call acted on the live controller.
  EXPECT_TRUE(ctl().canvas->transform().GetChild(2)->gameObject().activeSelf());
  ASSERT_TRUE(Exposure::Call("Offline", "ShootBtnUp", Json::array()).ok);
  // The effect of ShootBtnUp is read back through the exposure, so a call and a later read must
  // see the same object.
  EXPECT_EQ(Exposure::Get("Offline", "status").value, "WAIT");
  EXPECT_FALSE(Exposure::Get("Offline", "noSuchField").ok);
}

}  // namespace
}  // namespace sk
