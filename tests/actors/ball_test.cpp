// The ball's reports: goal zones, the net, outs, posts, boards and the free-kick wall.
#include <gtest/gtest.h>

#include <string>

#include "match/match_harness.h"
#include "platform/audio/audio_system.h"

namespace sk {
namespace {

class BallTest : public MatchTest {
 protected:
  Collider& C(GameObject& g) { return *g.GetComponent<Collider>(); }
  Collider& Net() { return C(Tagged("GoalNet")); }
  // Calls the ball's handler directly with a hand-built collision, so no physics step has to bring
  // the two objects together. Only the object and its collider are filled in.
  void Contact(const std::string& name) {
    Collision c;
    c.gameObject = &Find(name);
    c.collider = c.gameObject->GetComponent<Collider>();
    ball().OnCollisionEnter(c);
  }
  // Counts the sounds recorded since the last ClearRecords whose source has this name.
  int Plays(const std::string& source) {
    int n = 0;
    for (auto& r : engine.audio().records()) n += r.source == source;
    return n;
  }
};

TEST_F(BallTest, TheNetNamesTheLastZoneCrossedAndCountsOnlyOnceDuringAShot) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  // Not under way: the net reports nothing.
  ball().OnTriggerEnter(Net());
  EXPECT_FALSE(ctl().goal);
  // From here a shot counts as under way, so the same net entry that was ignored above now scores.
  ctl().status = Status::WAIT;
  ball().OnTriggerEnter(Net());
  EXPECT_TRUE(ctl().goal);  // before any zone, the zone is null
  // Clearing the flag lets the net count again; two zones are then crossed in turn to show that
  // the later one, "LeftUp", replaces "LeftMid".
  ctl().goal = false;
  ball().OnTriggerEnter(C(Zone("LeftMid")));
  ball().OnTriggerEnter(C(Zone("LeftUp")));
  EXPECT_EQ(ball().goalfieldSide, "LeftUp");
  ctl().isFootballer = true;
  ball().OnTriggerEnter(Net());
  ASSERT_TRUE(ctl().goal);
  const std::string celebration = ctl().footballerAnimator->currentStateName();
  // "Idle-0" serves as a marker: if the second net entry were counted too, a new celebration would
  // replace it.
  ctl().footballerAnimator->Play("Idle-0");
  ball().OnTriggerEnter(Net());  // a second entry in the same shot
  EXPECT_EQ(ctl().footballerAnimator->currentStateName(), "Idle-0");
  // rfind with position 0 tests for a prefix, so whichever "Joy" state was chosen passes.
  EXPECT_EQ(celebration.rfind("Joy", 0), 0u);
  // The zone survives the turn change.
  ctl().CheckOwner();
  EXPECT_EQ(ball().goalfieldSide, "LeftUp");
}

TEST_F(BallTest, NoOutAfterAGoalHasBeenCounted) {
  Load("Offline 1");
  ctl().goal = true;
  ball().OnTriggerEnter(C(Tagged("Out")));
  // Two frames give a wrongly started reaction time to show before its absence is checked.
  Frames(2);
  EXPECT_NE(ctl().footballer->GetComponent<Animator>()->currentStateName(), "NotHappy-0");
  // The counterpart: with no goal counted, touching the "Goalkeeper" trigger does bring the
  // disappointed state, so the check above cannot pass merely because that state is never reached.
  ctl().goal = false;
  ball().OnTriggerEnter(C(Tagged("Goalkeeper")));  // tagged "Goalkeeper"
  EXPECT_EQ(ctl().footballer->GetComponent<Animator>()->currentStateName(), "NotHappy-0");
}

TEST_F(BallTest, PostsAndBoardsSoundOnlyWithSoundOn) {
  for (int sound : {0, 1}) {
    SCOPED_TRACE(sound);
    // The stored flag means muted: 0 must give one sound for each contact and 1 must give none.
    store->SetInt("sound", sound);
    Load("Offline");
    // Drops whatever loading the scene played, so the counts cover only the contacts below.
    engine.audio().ClearRecords();
    Contact("pole0");
    Contact("Board");
    Contact(Tagged("GoalNet").name);
    EXPECT_EQ(Plays("pole0"), sound == 0 ? 1 : 0);
    EXPECT_EQ(Plays("Board"), sound == 0 ? 1 : 0);
  }
}

TEST_F(BallTest, TheWallEndsTheSteeredFlightOnlyInFreekick) {
  for (const char* scene : {"Offline 1", "Freekick"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    // A starting value that differs from 17: the wall moves it there in "Freekick", while in
    // "Offline 1" the 3 must survive.
    ctl().pIndex = 3;
    GameObject& wall = engine.scenes().ActiveScene().CreateObject("TestWall");
    wall.tag = "Wall";
    Collision c;
    c.gameObject = &wall;
    ball().OnCollisionEnter(c);
    EXPECT_EQ(ctl().pIndex, std::string(scene) == "Freekick" ? 17 : 3);
  }
}

TEST_F(BallTest, ResetStopsTheBallOnItsSpot) {
  Load("Offline");
  // Speed, spin and a tilt about all three axes are set first, so a reset that misses one of them
  // fails its own check.
  ball().rb->SetVelocity(Vec3(3, 1, 2));
  ball().rb->SetAngularVelocity(Vec3(9, 0, 0));
  ball().transform().SetEulerAngles(Vec3(30, 40, 50));
  ball().ResetPosRot();
  EXPECT_EQ(ball().rb->velocity(), Vec3(0));
  EXPECT_EQ(ball().rb->angularVelocity(), Vec3(0));
  EXPECT_NEAR(glm::distance(ball().transform().position(), ball().startPos), 0, 1e-5);
  // glm::angle is the quaternion's whole turn, so a value near 0 rules out a leftover tilt about
  // any axis.
  EXPECT_NEAR(glm::angle(ball().transform().rotation()), 0, 1e-4);
}

TEST_F(BallTest, AFreeKickPlacementLaysThePathToTheGoalLine) {
  Load("Freekick");
  for (int i = 0; i < ctl().randomPositionParent->childCount(); ++i) {
    Transform& t = *ctl().randomPositionParent->GetChild(i);
    // The end point is set on the goal line's plane before the marker turns to the spot's
    // facing, so it lies there when the marker already faces that way.
    ball().ballDots->SetRotation(t.rotation());
    ball().ResetPosRot(t);
    EXPECT_NEAR(glm::distance(ball().transform().position(), t.position()), 0, 1e-4);
    Transform& dots = *ball().ballDots;
    EXPECT_NEAR(dots.position().y, 0.11f, 1e-5);
    // Child 2 of the marker's child 1 is the path's end, on the plane z = -51. Child 1 beside it
    // has to lie halfway there, measured in local z.
    EXPECT_NEAR(dots.Child({1, 2})->position().z, -51, 1e-3);
    EXPECT_NEAR(dots.Child({1, 1})->localPosition().z, 0.5f * dots.Child({1, 2})->localPosition().z,
                1e-4);
    EXPECT_NEAR(ball().transform().GetChild(2)->localEulerAngles().y, 180, 1e-3);
  }
}

TEST_F(BallTest, TheShadowStaysOnTheGround) {
  Load("Offline");
  // With no parent the shadow does not inherit the ball's height or spin, so it has to be placed
  // from the ball's position as frames run.
  EXPECT_EQ(ball().fakeShadow->parent(), nullptr);
  ball().transform().SetPosition(Vec3(1, 2, -45));
  Frames(1);
  EXPECT_NEAR(glm::distance(ball().fakeShadow->position(), Vec3(1, Ball::kShadowHeight, -45)), 0,
              0.5f);
}

}  // namespace
}  // namespace sk
