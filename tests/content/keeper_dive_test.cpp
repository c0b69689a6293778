// The keeper's dives in the built match scene, against the physics: a dive to the zone a shot
// is aimed at stops a well-placed shot of moderate pace, and a hard shot into the top corner
// beats it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "actors/goal_keeper.h"
#include "content/figures.h"
#include "content/match_scene.h"
#include "match/offline.h"
#include "match/pitch.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"

namespace sk {
namespace {

using namespace pitch;

struct Shot {
  const char* zone;
  Vec2 target;  // where the shot crosses the goal line: x across (striker's left +x), y up
  float speed;
  bool saved;
};

class KeeperDive : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    engine = std::make_unique<Engine>();
    content::RegisterMatchScenes(engine->scenes());
    engine->LoadSceneNow(SceneName(MatchMode::Training));
    engine->Frame(1.f / 60.f);
  }
  void TearDown() override {
    engine.reset();
    Log::SetQuiet(false);
  }
  // Kicks the ball from the spot straight at the target and lets the keeper dive at once,
  // as the bot keeper does at the kick. True when the ball goes in.
  bool Scores(const Shot& s) {
    Offline* o = Offline::Instance();
    GoalKeeper* keeper = FindObjectOfType<GoalKeeper>();
    if (!o || !keeper) return false;
    Rigidbody& ball = *o->ballRb;
    const Vec3 from = kPenaltySpot, to(s.target.x, s.target.y, kGoalLineZ);
    ball.SetUseGravity(false);  // the match steers the ball the whole way in
    ball.transform().SetPosition(from);
    ball.SetVelocity(glm::normalize(to - from) * s.speed);
    keeper->PlayAnimation(s.zone, to);
    for (int i = 0; i < 90; ++i) {
      engine->Frame(1.f / 60.f);
      // In when it crosses the line inside the posts and under the bar; tipped over or round
      // it is saved.
      Vec3 b = ball.position();
      if (b.z < kGoalLineZ - kBallRadius)
        return std::fabs(b.x) < kGoalWidth / 2 && b.y < kGoalHeight;
    }
    return false;
  }
  std::unique_ptr<Engine> engine;
};

TEST_P(KeeperDive, SavesWhatItShouldAndNoMore) {
  const Shot& s = GetParam();
  EXPECT_EQ(!Scores(s), s.saved) << s.zone << " at " << s.target.x << ", " << s.target.y << " at "
                                 << s.speed << " m/s";
}

// Zone centres are a third of the goal across and a sixth of its height up per row.
INSTANTIATE_TEST_SUITE_P(
    Zones, KeeperDive,
    ::testing::Values(
        Shot{"LeftDown", {2.44f, 0.41f}, 17, true}, Shot{"LeftMid", {2.44f, 1.22f}, 17, true},
        Shot{"LeftUp", {2.44f, 2.03f}, 17, true}, Shot{"RightDown", {-2.44f, 0.41f}, 20, true},
        Shot{"RightMid", {-2.44f, 1.22f}, 20, true}, Shot{"RightUp", {-2.44f, 2.03f}, 20, true},
        Shot{"LeftMid", {2.44f, 1.22f}, 13, true}, Shot{"MidMid", {0, 1.22f}, 20, true},
        Shot{"MidUp", {0, 2.03f}, 20, true}, Shot{"MidDown", {0, 0.41f}, 20, true},
        // Hard and into the top corner, just inside the post and under the bar.
        Shot{"LeftUp", {3.35f, 2.2f}, 27, false}, Shot{"RightUp", {-3.35f, 2.2f}, 27, false}));

}  // namespace
}  // namespace sk
