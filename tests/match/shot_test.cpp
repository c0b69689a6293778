// The shot: the power bar, press and release, the curve and the steered flight.
#include <gtest/gtest.h>

#include <vector>

#include "match/match_harness.h"
#include "platform/render/camera.h"

namespace sk {
namespace {

class ShotTest : public MatchTest {};

// One frame of the bar is 1/60 of fill, 14/60 of power.
constexpr float kOneFramePower = 14.f / 60.f;

TEST_F(ShotTest, HoldingForSevenTenthsOfASecondGivesPowerTwentyTwoPointEight) {
  // Shoes 8 top the bar at 1.0.
  store->SetInt("shoesSelected", 8);
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  HoldShoot(42);
  EXPECT_NEAR(ctl().shootPower, 22.8f, kOneFramePower);
  EXPECT_EQ(ctl().status, Status::WAIT);
}

TEST_F(ShotTest, ReleasingOnTheWayDownUsesTheFillShownThen) {
  store->SetInt("shoesSelected", 8);
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  ShootButton().OnPointerDown(PointerEventData{});
  bool wasTop = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        wasTop |= ctl().shootFillAmount >= 1.f;
        return wasTop && !ctl().increaseShoot && ctl().shootFillAmount <= 0.3f + 1e-4f;
      },
      3));
  EXPECT_NEAR(ctl().shootFillAmount, 0.3f, 1.f / 60.f);
  const float shown = ctl().arrowMaterial->GetFloat("_Fill");
  ShootButton().OnPointerUp(PointerEventData{});
  EXPECT_NEAR(ctl().shootPower, 13 + 14 * shown, 1e-4);
  EXPECT_NEAR(ctl().shootPower, 17.2f, kOneFramePower);
}

TEST_F(ShotTest, ABareReleaseShootsAtTheLowestPower) {
  store->SetInt("shoesSelected", 8);
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  ctl().ShootBtnUp();  // the release handler with no press before it
  EXPECT_FLOAT_EQ(ctl().shootPower, 13);
}

TEST_F(ShotTest, TestYourselfAlwaysShootsAtTwenty) {
  store->SetInt("shoesSelected", 9);
  Load("Test yourself");
  ASSERT_TRUE(WaitReady());
  HoldShoot(50);
  EXPECT_FALSE(ctl().setShootPower);
  EXPECT_FLOAT_EQ(ctl().shootPower, 20);
  EXPECT_TRUE(ctl().myTime);  // the player shoots every turn
}

TEST_F(ShotTest, ASliderAtZeroLaysTheDotsOnAStraightLine) {
  store->SetInt("shoesSelected", 9);
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  ctl().ballSlider->SetValue(1.2f);
  ctl().ballSlider->SetValue(0);
  Transform* dots = ctl().ballDots->GetChild(0);
  const Vec3 p0 = ctl().ballDots->Child({1, 0})->localPosition();
  const Vec3 p2 = ctl().ballDots->Child({1, 2})->localPosition();
  ASSERT_EQ(dots->childCount(), 17);
  // On the line from start to end, in order from the ball to the goal (the middle control
  // point may sit anywhere along it, so the spacing need not be even).
  const Vec3 along = glm::normalize(p2 - p0);
  float last = -1;
  for (int i = 0; i < 17; ++i) {
    const Vec3 d = dots->GetChild(i)->localPosition() - p0;
    EXPECT_NEAR(glm::length(d - glm::dot(d, along) * along), 0, 1e-4) << i;
    EXPECT_GT(glm::dot(d, along), last) << i;
    last = glm::dot(d, along);
  }
  EXPECT_NEAR(glm::distance(dots->GetChild(16)->localPosition(), p2), 0, 1e-4);
}

TEST_F(ShotTest, TheCurveBendsTheMiddleOfThePathSideways) {
  store->SetInt("shoesSelected", 9);
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  ctl().ballSlider->SetValue(1.7f);
  EXPECT_FLOAT_EQ(ctl().ballDots->Child({1, 1})->localPosition().x, 2.55f);
  EXPECT_GT(ctl().ballDots->Child({0, 8})->localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(ctl().ballDots->Child({0, 16})->localPosition().x,
                  ctl().ballDots->Child({1, 2})->localPosition().x);
}

TEST_F(ShotTest, SteeringHomesOnTheDotsAndEndsNearDotFifteen) {
  store->SetInt("shoesSelected", 8);
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  std::vector<std::pair<int, float>> steps;  // pIndex and targetDist after each steered step
  engine.afterFixedStep = [&] {
    if (ctl().shoot) steps.emplace_back(ctl().pIndex, ctl().targetDist);
  };
  Stick().SetDirection(Vec2(0.2f, 0.3f));
  HoldShoot(30);
  ASSERT_TRUE(StepUntil([&] { return ctl().shoot; }, 4)) << "no kick";
  ASSERT_TRUE(StepUntil([&] { return !ctl().shoot; }, 4)) << "steering never ended";
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(ctl().pIndex, 16);
  // The step that took the last target was within reach of dot 15.
  auto last = std::find_if(steps.begin(), steps.end(), [](auto& s) { return s.first == 16; });
  ASSERT_NE(last, steps.end());
  EXPECT_LE(last->second, 1.9f);
  // The ball flew at the shot's power while it was steered.
  EXPECT_GT(glm::length(ctl().ballRb->velocity()), 0.f);
}

TEST_F(ShotTest, TheJoystickAimsTheArrowAndOnlyRaisesTheElevation) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  Stick().SetDirection(Vec2(0.5f, 0.5f));
  Frames(1);
  EXPECT_NEAR(ctl().arrowEuler.y, 15, 1e-4);
  EXPECT_NEAR(ctl().arrowEuler.x, 10, 1e-4);
  Stick().SetDirection(Vec2(-0.5f, -0.8f));
  Frames(1);
  EXPECT_NEAR(ctl().arrowEuler.y, -15, 1e-4);
  EXPECT_NEAR(ctl().arrowEuler.x, 10, 1e-4);  // pushing down keeps the elevation
  Stick().ResetToCenter();
  Frames(1);
  EXPECT_NEAR(ctl().arrowEuler.x, 0, 1e-4);
  // The arrow's back and the path's forward point the same way.
  const Vec3 arrowBack = -ctl().ballArrow->forward();
  const Vec3 pathForward = ctl().ballDots->forward();
  EXPECT_NEAR(glm::dot(arrowBack, pathForward), 1, 1e-4);
}

TEST_F(ShotTest, OnlyThePlayersRunUpZoomsTheCamera) {
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  HoldShoot(20);
  Step(1.1);
  EXPECT_NEAR(ctl().camera->fieldOfView, 23, 1e-3);
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::WAIT && !ctl().isFootballer; }, 15));
  Step(1.1);
  EXPECT_FLOAT_EQ(ctl().camera->fieldOfView, 32);
}

}  // namespace
}  // namespace sk
