// The built scenes play: the intro of the penalty match hands over to the first turn with the
// ball on its spot, and a shot aimed inside the post in the first turn reaches the net.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "actors/ball.h"
#include "actors/goal_keeper.h"
#include "content/match_scene.h"
#include "match/offline.h"
#include "match/pitch.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace sk {
namespace {

class MatchScenePlay : public ::testing::Test {
 protected:
  void Load(MatchMode mode) {
    Log::SetQuiet(true);
    engine = std::make_unique<Engine>();
    content::RegisterMatchScenes(engine->scenes());
    engine->LoadSceneNow(SceneName(mode));
    engine->Frame(1.f / 60.f);
    o = Offline::Instance();
    ASSERT_NE(o, nullptr);
  }
  void TearDown() override {
    engine.reset();
    Log::SetQuiet(false);
  }
  // Aims, holds the shoot button for `holdFrames` and lets the shot play out (four seconds,
  // or until it is a goal); true when the keeper touched the ball on the way.
  bool ShootAndPlayOut(Vec2 aim, int holdFrames) {
    o->joystick->SetDirection(aim);
    engine->Frame(1.f / 60.f);
    o->ShootBtnDown();
    for (int i = 0; i < holdFrames; ++i) engine->Frame(1.f / 60.f);
    o->ShootBtnUp();
    EXPECT_EQ(o->status, Status::WAIT);
    GoalKeeper* k = o->goalkeeper->GetComponent<GoalKeeper>();
    bool touched = false;
    for (int i = 0; i < 60 * 4 && !o->goal; ++i) {
      engine->Frame(1.f / 60.f);
      touched = touched || (k && k->catched);
    }
    return touched;
  }
  std::unique_ptr<Engine> engine;
  Offline* o = nullptr;
};

TEST_F(MatchScenePlay, PenaltyIntroEndsWithTheBallOnTheSpotAndTheMatchCameraLive) {
  Load(MatchMode::Penalty);
  EXPECT_EQ(Camera::Main(), o->animCam->GetComponent<Camera>());
  engine->RunSeconds(12.0);
  EXPECT_EQ(o->status, Status::READY);
  EXPECT_EQ(Camera::Main(), o->GetComponent<Camera>());
  // The striker put the ball down on the spot during the walk-in; it has settled there.
  Vec3 b = o->ball->transform().position();
  EXPECT_EQ(o->ball->transform().parent(), nullptr);
  EXPECT_NEAR(b.x, pitch::kPenaltySpot.x, 0.05f);
  EXPECT_NEAR(b.z, pitch::kPenaltySpot.z, 0.05f);
  EXPECT_NEAR(b.y, pitch::kBallRadius, 0.03f);
  EXPECT_TRUE(o->ballArrow->gameObject().activeInHierarchy());
}

TEST_F(MatchScenePlay, ShotAtTheCornerOfTheFirstTurnReachesTheNet) {
  for (MatchMode mode : {MatchMode::Training, MatchMode::Test}) {
    SCOPED_TRACE(SceneName(mode));
    Load(mode);
    ASSERT_EQ(o->status, Status::READY);
    // Aim low into the corner, just inside the post, where the diving keeper cannot reach.
    o->joystick->SetDirection({0.57f, 0.f});
    engine->Frame(1.f / 60.f);
    o->ShootBtnDown();
    o->ShootBtnUp();
    ASSERT_EQ(o->status, Status::WAIT);
    // The run-up takes about 1.25 s before the kick, the flight well under a second.
    bool scored = false, kicked = false;
    for (int i = 0; i < 60 * 4 && !scored; ++i) {
      engine->Frame(1.f / 60.f);
      if (!kicked && o->shoot) {
        // The kick event of the run-up fires as the striking foot reaches the ball.
        kicked = true;
        Vec3 d = o->ball->transform().position() - o->footballer->transform().position();
        float reach = std::hypot(d.x, d.z);
        EXPECT_GT(reach, 0.2f);
        EXPECT_LT(reach, 0.8f);
      }
      scored = o->goal;
    }
    EXPECT_TRUE(kicked);
    Vec3 b = o->ball->transform().position();
    EXPECT_TRUE(scored) << "ball at " << b.x << ", " << b.y << ", " << b.z;
    // Pushed right, the shot goes to the striker's right: the zone named for it.
    EXPECT_EQ(o->ball->GetComponent<Ball>()->goalfieldSide, "RightDown");
    engine.reset();
  }
}

// A shot of moderate pace into the outer half of a side zone meets the dive to that zone: the
// keeper lies out past the zone's centre, so the ball is stopped, not let in beside the gloves.
TEST_F(MatchScenePlay, AModerateShotIntoTheOuterHalfOfASideZoneMeetsTheDive) {
  Load(MatchMode::Training);
  ASSERT_EQ(o->status, Status::READY);
  o->shootPowerMultiplier = 0.7f;  // the bar's top with a middling pair of shoes
  // The striker's left, at mid height, with a third of the bar.
  const bool touched = ShootAndPlayOut({-0.48f, 0.32f}, 21);
  EXPECT_GT(o->shootPower, 16.f);
  EXPECT_LT(o->shootPower, 20.f);
  EXPECT_EQ(o->shootSide, "LeftMid");
  const Vec3 b = o->ball->transform().position();
  EXPECT_TRUE(touched);
  EXPECT_FALSE(o->goal) << "ball at " << b.x << ", " << b.y << ", " << b.z;
}

// Pace decides against a dive to the right zone: the same shot into the outer half of a side
// zone is stopped at a moderate pace and beats the dive when struck hard, because the keeper
// is not there yet when a hard shot arrives.
TEST_F(MatchScenePlay, AModerateShotAtTheRightZoneIsSavedAndAHardOneBeatsTheSameDive) {
  struct Case {
    Vec2 aim;
    const char* zone;
  };
  const Case cases[] = {
      {{-0.48f, 0.32f}, "LeftMid"}, {{-0.48f, 0.5f}, "LeftUp"}, {{0.45f, 0.32f}, "RightMid"}};
  for (const Case& c : cases) {
    for (bool hard : {false, true}) {
      SCOPED_TRACE(std::string(c.zone) + (hard ? " hard" : " moderate"));
      Load(MatchMode::Training);
      ASSERT_EQ(o->status, Status::READY);
      o->shootPowerMultiplier = 1;  // the bar's top with the best boots
      // A third of the bar, or all of it.
      const bool touched = ShootAndPlayOut(c.aim, hard ? 60 : 21);
      if (hard) {
        EXPECT_GT(o->shootPower, 25.f);
      } else {
        EXPECT_GT(o->shootPower, 16.f);
        EXPECT_LT(o->shootPower, 19.f);
      }
      EXPECT_EQ(o->shootSide, c.zone);
      GoalKeeper* k = o->goalkeeper->GetComponent<GoalKeeper>();
      ASSERT_NE(k, nullptr);
      // The keeper dived to the zone the shot was aimed at either way.
      EXPECT_EQ(k->lastSide, c.zone);
      const Vec3 b = o->ball->transform().position();
      EXPECT_EQ(o->goal, hard) << "ball at " << b.x << ", " << b.y << ", " << b.z;
      if (!hard) {
        EXPECT_TRUE(touched);
      }
      engine.reset();
    }
  }
}

}  // namespace
}  // namespace sk
