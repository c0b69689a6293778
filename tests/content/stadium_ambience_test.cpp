// The stadium's life in the real match scenes: every board animates on its own, the crowd
// chains distinct recordings that join without a seam, each scene's fog comes from its
// FogController, the aim's heading line stays flat, and a shot into the goal makes the net's
// knots (and the drawn net) bulge back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/goal_net.h"
#include "content/stadium.h"
#include "match/match_harness.h"
#include "match/pitch.h"
#include "platform/audio/audio_system.h"
#include "platform/core/scene.h"
#include "platform/physics/cloth.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "stadium/board.h"
#include "stadium/camera_follow.h"
#include "stadium/fog_controller.h"
#include "stadium/goal_field.h"
#include "stadium/stadium_fx.h"

namespace sk {
namespace {

using namespace pitch;

class StadiumAmbience : public MatchTest {
 protected:
  std::vector<Board*> Boards() {
    std::vector<Board*> out;
    engine.scenes().ForEachObject([&](GameObject& g) {
      if (Board* b = g.GetComponent<Board>()) out.push_back(b);
    });
    return out;
  }
  Transform& Net() { return Find("NetCloth").transform(); }
};

TEST_F(StadiumAmbience, EveryMatchSceneSetsItsOwnFogThroughItsController) {
  std::set<std::pair<float, float>> looks;
  for (std::string_view name : {kSceneTraining, kScenePenalty, kSceneFreekick, kSceneTest}) {
    SCOPED_TRACE(name);
    Build(std::string(name));
    // The builder leaves the render settings alone; the controller writes them at start.
    EXPECT_FALSE(engine.scenes().ActiveScene().renderSettings.fog);
    FogController* fog = FindObjectOfType<FogController>(true);
    ASSERT_NE(fog, nullptr);
    engine.Frame(kFrame);
    const RenderSettings& rs = engine.scenes().ActiveScene().renderSettings;
    EXPECT_EQ(rs.fog, fog->isFogActive);
    EXPECT_EQ(rs.fogMode, fog->fogMode);
    EXPECT_FLOAT_EQ(rs.fogStartDistance, fog->fogStartDistance);
    EXPECT_FLOAT_EQ(rs.fogEndDistance, fog->fogEndDistance);
    EXPECT_FLOAT_EQ(rs.fogColor.g, fog->fogColor.g);
    // The stands at 60-100 m stay in view: the fog thickens beyond the pitch.
    EXPECT_GT(rs.fogStartDistance, 40);
    EXPECT_GT(rs.fogEndDistance, 200);
    looks.insert({fog->fogStartDistance, fog->fogEndDistance});
  }
  EXPECT_EQ(looks.size(), 4u) << "each kind of match has its own weather";
}

TEST_F(StadiumAmbience, StandsMadeWithoutMeshesSeatTheSameCrowd) {
  // A run that shows nothing leaves the stands' meshes empty but must still count the same
  // people with the same draws.
  Build(std::string(kScenePenalty));
  const int seated = content::CrowdSize();
  EXPECT_GT(seated, 1000);
  EXPECT_EQ(content::CrowdMadeAfresh(true), seated);
  EXPECT_EQ(content::CrowdMadeAfresh(false), seated);
}

TEST_F(StadiumAmbience, BoardsPlayShortAnimationsOfTheirOwn) {
  Load(std::string(kSceneTraining));
  auto boards = Boards();
  ASSERT_GE(boards.size(), 20u);
  std::set<std::string> firstFrames;
  for (size_t i = 0; i < boards.size(); ++i) {
    Board& b = *boards[i];
    EXPECT_GE(b.boardAnimTex.size(), 4u);
    EXPECT_LE(b.boardAnimTex.size(), 8u);
    ASSERT_TRUE(b.boardObj);
    EXPECT_EQ(b.boardObj->transform().GetSiblingIndex(), 1);
    ASSERT_TRUE(b.boardMat);
    EXPECT_EQ(b.boardMat->mainTexture(), b.boardAnimTex[0]);
    std::set<const Texture*> distinct;
    for (auto& t : b.boardAnimTex) distinct.insert(t.get());
    EXPECT_EQ(distinct.size(), b.boardAnimTex.size()) << "every frame differs";
    firstFrames.insert(b.boardAnimTex[0]->name);
    if (i > 0 && b.transform().parent() == boards[i - 1]->transform().parent()) {
      EXPECT_NE(b.boardAnimTex[0], boards[i - 1]->boardAnimTex[0]) << "neighbours differ";
    }
  }
  EXPECT_GE(firstFrames.size(), 6u);
  // 0.3 s later every board shows another frame on its own material.
  std::vector<const Texture*> before;
  for (Board* b : boards) before.push_back(b->boardMat->mainTexture().get());
  Step(0.3);
  for (size_t i = 0; i < boards.size(); ++i)
    EXPECT_NE(boards[i]->boardMat->mainTexture().get(), before[i]) << i;
}

double Rms(const AudioClip& c, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double(c.Sample(i)) * c.Sample(i);
  return std::sqrt(sum / double(count));
}

// Four or more distinct recordings, 4-12 s; every one starts and ends at the same loudness,
// so whichever follows whichever the crowd sounds continuous.
TEST_F(StadiumAmbience, CrowdChainsDistinctRecordingsThatJoinWithoutASeam) {
  Load(std::string(kScenePenalty));
  StadiumFX* fx = FindObjectOfType<StadiumFX>();
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->fanAS);
  EXPECT_EQ(&fx->fanAS->transform(), fx->transform().GetChild(1));
  ASSERT_GE(fx->fanSounds.size(), 4u);
  std::set<std::string> names;
  double edge = -1;
  for (const AudioClipPtr& c : fx->fanSounds) {
    SCOPED_TRACE(c->name);
    names.insert(c->name);
    EXPECT_GE(c->length(), 4.f);
    EXPECT_LE(c->length(), 12.f);
    const size_t w = size_t(0.3f * float(c->sampleRate));
    double head = Rms(*c, 0, w), tail = Rms(*c, c->frameCount() - w, w);
    if (edge < 0) edge = head;
    EXPECT_NEAR(head / edge, 1, 0.15);
    EXPECT_NEAR(tail / edge, 1, 0.15);
    // Something happens in between: the middle is not just the bed.
    double loudest = 0;
    for (size_t i = w; i + w < c->frameCount(); i += w) loudest = std::max(loudest, Rms(*c, i, w));
    EXPECT_GT(loudest, 1.1 * edge);
  }
  EXPECT_EQ(names.size(), fx->fanSounds.size());
  // It plays from the start, one clip after another.
  Step(25);
  int plays = 0;
  for (auto& r : engine.audio().records()) plays += r.source == fx->fanAS->gameObject().name;
  EXPECT_GE(plays, 3);
}

// The heading line sits under the aim arrow and turns with its heading only, flat on the
// grass even when the arrow tilts up for a high shot.
TEST_F(StadiumAmbience, AimHeadingTurnsWithTheArrowAndStaysFlat) {
  Load(std::string(kSceneTraining));
  ASSERT_TRUE(WaitReady());
  CameraFollow* follow = FindObjectOfType<CameraFollow>();
  ASSERT_NE(follow, nullptr);
  ASSERT_TRUE(follow->ball);
  EXPECT_EQ(follow->ball.get(), ctl().ballArrow.get());
  Stick().SetDirection({0.5f, 0.8f});  // to the side and up
  Frames(3);
  Vec3 arrow = ctl().ballArrow->eulerAngles();
  Vec3 e = follow->transform().eulerAngles();
  EXPECT_GT(std::min(std::fabs(arrow.x), 360 - std::fabs(arrow.x)), 1.f) << "the arrow tilts";
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
  EXPECT_NEAR(e.y, arrow.y, 1e-2f);
}

// A low shot into the corner passes the goal line and drags the cloth back: the knots
// behind the ball move towards the solid back, and the drawn net goes with them.
TEST_F(StadiumAmbience, ShotIntoTheGoalMakesTheNetBulge) {
  Load(std::string(kSceneTraining));
  ASSERT_TRUE(WaitReady());
  Transform& net = Net();
  Cloth* cloth = net.GetComponent<Cloth>();
  ASSERT_NE(cloth, nullptr);
  ASSERT_NE(net.GetComponent<GoalField>(), nullptr);
  const size_t n = cloth->vertices().size();
  ASSERT_EQ(n, size_t(content::kNetColumns * content::kNetRows));
  ASSERT_GT(net.childCount(), int(n));
  std::vector<Vec3> rest;
  for (size_t i = 0; i < n; ++i) rest.push_back(net.GetChild(int(i))->localPosition());

  Stick().SetDirection({0.57f, 0.f});
  Frames(1);
  ctl().ShootBtnDown();
  ctl().ShootBtnUp();
  float deepest = 0;
  Vec3 ballAtDeepest{};
  ASSERT_TRUE(StepUntil(
      [&] {
        for (size_t i = 0; i < n; ++i) {
          float d = net.GetChild(int(i))->localPosition().z - rest[i].z;  // local +z: back
          if (d > deepest) {
            deepest = d;
            ballAtDeepest = ctl().ball->transform().position();
          }
        }
        return deepest > 0.3f;
      },
      4))
      << "deepest " << deepest;
  EXPECT_TRUE(ctl().goal);
  EXPECT_LT(ballAtDeepest.z, kGoalLineZ - kNetDepth + 0.2f) << "the ball is at the back";
  // The drawn net is posed from the knots.
  auto* smr = net.GetChild(int(n))->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(smr, nullptr);
  Mesh baked;
  smr->BakeMesh(baked, false);
  ASSERT_EQ(baked.vertices.size(), 2 * n);
  for (size_t i = 0; i < n; i += 37) {
    EXPECT_NEAR(glm::length(baked.vertices[i] - net.GetChild(int(i))->localPosition()), 0, 1e-4f);
    EXPECT_NEAR(glm::length(baked.vertices[i + n] - net.GetChild(int(i))->localPosition()), 0,
                1e-4f);
  }
}

}  // namespace
}  // namespace sk
