// The net: a ball in the goal stays in the goal, and the keeper's gloves stop what they meet.
#include <gtest/gtest.h>

#include <string>

#include "actors/goal_net.h"
#include "match/match_harness.h"
#include "match/pitch.h"
#include "platform/render/renderer.h"

namespace sk {
namespace {

class GoalNetTest : public MatchTest {
 protected:
  /// Fires the ball from the spot so that it crosses the goal line at `target` after a flight
  /// at `speed` along the ground, gravity on, nothing steering it.
  void Fire(Vec3 target, float speed) {
    Rigidbody& rb = *ctl().ballRb;
    rb.SetKinematic(false);
    rb.SetUseGravity(true);
    const Vec3 from = pitch::kPenaltySpot;
    ctl().ball->transform().SetPosition(from);
    const Vec3 flat(target.x - from.x, 0, target.z - from.z);
    const float t = glm::length(flat) / speed;
    const float g = -Physics::gravity().y;
    const Vec3 v = flat / t + Vec3(0, (target.y - from.y + 0.5f * g * t * t) / t, 0);
    rb.SetVelocity(v);
    rb.SetAngularVelocity(Vec3(0));
  }
};

TEST_F(GoalNetTest, ABallShotIntoAnyZoneAtAnyPaceIsStillInTheGoalTwoSecondsLater) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  // The keeper stands aside: only the net is on trial.
  keeper().transform().SetPosition(Vec3(20, 0, -40));
  keeper().startPos = Vec3(20, 0, -40);
  const float halfW = pitch::kGoalWidth * 0.5f - pitch::kBallRadius - 0.05f;
  const float top = pitch::kGoalHeight - pitch::kBallRadius - 0.05f;
  for (int col = -1; col <= 1; ++col)
    for (int row = 0; row < 3; ++row)
      for (float speed : {8.f, 14.f, 20.f, 27.f}) {
        // Zone centres and the corners beside them, as far out as a shot can go in.
        const Vec3 target(col * halfW * (row == 1 ? 0.66f : 1.f),
                          pitch::kBallRadius + row * 0.5f * (top - pitch::kBallRadius),
                          pitch::kGoalLineZ);
        SCOPED_TRACE("x " + std::to_string(target.x) + " y " + std::to_string(target.y) +
                     " speed " + std::to_string(speed));
        Fire(target, speed);
        Step(11.0 / speed + 2.0);
        const Vec3 p = ctl().ball->transform().position();
        EXPECT_LT(p.z, pitch::kGoalLineZ);
        EXPECT_LT(std::abs(p.x), pitch::kGoalWidth * 0.5f);
        EXPECT_LT(glm::length(ctl().ballRb->velocity()), 3.f) << "the net took its pace";
      }
}

TEST_F(GoalNetTest, ThePocketSlowsOnlyABallThatHasReachedTheNetTrigger) {
  Load("Offline");
  GoalNet* net = Tagged("GoalNet", "GoalNet").GetComponent<GoalNet>();
  ASSERT_NE(net, nullptr);
  const float front = pitch::kGoalLineZ - 0.25f;  // the net trigger's face
  EXPECT_FALSE(net->Holds(Vec3(0, 1, pitch::kGoalLineZ - pitch::kBallRadius)));
  EXPECT_FALSE(net->Holds(Vec3(0, 1, front + pitch::kBallRadius + 0.01f)));
  EXPECT_TRUE(net->Holds(Vec3(0, 1, front + pitch::kBallRadius - 0.01f)));
  EXPECT_TRUE(net->Holds(Vec3(3.5f, 0.12f, pitch::kGoalLineZ - 2.f)));
  EXPECT_FALSE(net->Holds(Vec3(4.f, 1, pitch::kGoalLineZ - 1.f)));
}

TEST_F(GoalNetTest, ABallFiredAtAGloveIsTurnedAwayAndCountsAsATouch) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  GameObject* glove = nullptr;
  for (MeshRenderer* r : keeper().gameObject().GetComponentsInChildren<MeshRenderer>(true))
    if (r->gameObject().name == "Glove") glove = &r->gameObject();
  ASSERT_NE(glove, nullptr);
  ASSERT_NE(glove->GetComponent<BoxCollider>(), nullptr);
  // Straight at the glove's middle, along the line from the spot.
  const Vec3 g = glove->GetComponent<BoxCollider>()->transform().TransformPoint(
      glove->GetComponent<BoxCollider>()->center());
  Rigidbody& rb = *ctl().ballRb;
  rb.SetUseGravity(false);
  const Vec3 dir = glm::normalize(Vec3(0, 0, -1));
  ctl().ball->transform().SetPosition(g - dir * 1.5f);
  rb.SetVelocity(dir * 20.f);
  Step(0.2);
  EXPECT_TRUE(keeper().catched);
  EXPECT_GT(rb.velocity().z, -10.f) << "the glove took the ball's pace";
  EXPECT_GT(ctl().ball->transform().position().z, g.z - 0.3f) << "the ball did not pass";
}

}  // namespace
}  // namespace sk
