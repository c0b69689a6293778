// The match HUD as a player sees it through the turns: each hint only while its control is
// live and naming only the controls on screen, the free kick's keeper HUD clear of the
// shooter and the ball, one name for the training opponent, and a result screen whose camera
// draws nothing of the pitch.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "content/hud_words.h"
#include "content/match_hud.h"
#include "content/result_screen.h"
#include "match/match_harness.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk {
namespace {

/// Whether `t` is `root` or lies under it.
bool Under(const Transform* t, const Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

void Walk(Transform& t, std::vector<Transform*>& out) {
  if (!t.gameObject().activeSelf()) return;
  out.push_back(&t);
  for (Transform* c : t.children()) Walk(*c, out);
}

class MatchHudTest : public MatchTest {
 protected:
  // The hints are child 0 of screens[0]:3 (keeper) and :4 (striker).
  GameObject& KeeperHint() { return ctl().detectGoalkeeper->transform().GetChild(0)->gameObject(); }
  GameObject& StrikerHint() {
    return ctl().detectFootballer->transform().GetChild(0)->gameObject();
  }
  bool KeeperHintShown() { return KeeperHint().activeInHierarchy(); }
  bool StrikerHintShown() { return StrikerHint().activeInHierarchy(); }
  std::string StrikerHintText() { return StrikerHint().GetComponentInChildren<Text>(true)->text; }

  /// Steps `seconds` and reports whether either hint was on screen in any frame of it.
  struct Seen {
    bool striker = false, keeper = false;
  };
  Seen Watch(double seconds) {
    Seen s;
    for (double t = 0; t < seconds; t += kFrame) {
      Frames(1);
      s.striker |= StrikerHintShown();
      s.keeper |= KeeperHintShown();
    }
    return s;
  }
};

// One whole cycle of training: the player's shot and the bot's, frame by frame.
TEST_F(MatchHudTest, EachHintShowsOnlyWhileItsControlIsLive) {
  store->SetInt("shoesSelected", 4);
  Load("Offline");
  ASSERT_TRUE(WaitReady());
  EXPECT_TRUE(StrikerHintShown());
  EXPECT_FALSE(KeeperHintShown());
  EXPECT_EQ(StrikerHintText(), "Aim, bend it, hold to shoot");

  // Holding the button is still using the controls.
  ShootButton().OnPointerDown(PointerEventData{});
  Frames(20);
  EXPECT_TRUE(StrikerHintShown());
  ShootButton().OnPointerUp(PointerEventData{});
  Frames(1);
  // Run-up, flight, the closing curtain and the set-up behind it: the controls are gone.
  bool curtainSeen = false;
  for (int i = 0; i < 60 * 12 && (ctl().status == Status::WAIT || ctl().isFading); ++i) {
    ASSERT_FALSE(StrikerHintShown()) << "frame " << i << " after the release";
    ASSERT_FALSE(KeeperHintShown() && ctl().status == Status::WAIT) << "frame " << i;
    curtainSeen |= ctl().isFading;
    Frames(1);
  }
  EXPECT_TRUE(curtainSeen);

  // The bot's turn: the keeper's hint while a tap can still make the dive.
  ASSERT_TRUE(WaitReady());
  ASSERT_FALSE(ctl().isFootballer);
  EXPECT_TRUE(KeeperHintShown());
  EXPECT_FALSE(StrikerHintShown());
  NeutraliseBall();
  Tap("LeftUp");
  ASSERT_TRUE(keeper().used);
  // After the dive, through the rest of the shot and the curtain, neither hint.
  const Seen after = Watch(1.0);
  EXPECT_FALSE(after.keeper);
  EXPECT_FALSE(after.striker);
  ASSERT_TRUE(StepUntil([&] { return ctl().isFading; }, 12));
  const Seen curtain = Watch(0.6);
  EXPECT_FALSE(curtain.keeper);
  EXPECT_FALSE(curtain.striker);

  // The player's next turn brings the striker's hint back.
  ASSERT_TRUE(WaitReady());
  EXPECT_TRUE(ctl().isFootballer);
  EXPECT_TRUE(StrikerHintShown());
  EXPECT_FALSE(KeeperHintShown());
}

// Without a dive the keeper's tap stays live through the bot's shot, so the hint does too, and
// it goes when the shot's time is up.
TEST_F(MatchHudTest, KeeperHintLastsUntilTheShotsTimeIsUpWithoutADive) {
  Load("Offline");
  NeutraliseBall();
  ASSERT_TRUE(PlayTurn(false));
  ASSERT_TRUE(WaitReady());
  ASSERT_FALSE(ctl().isFootballer);
  ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::WAIT; }, 6));
  Step(2);
  EXPECT_TRUE(KeeperHintShown());
  ASSERT_TRUE(StepUntil([&] { return ctl().isFading; }, 10));
  Frames(1);
  EXPECT_FALSE(KeeperHintShown());
}

// The penalty match opens on its fly-over, when no shot can be taken yet.
TEST_F(MatchHudTest, PenaltyIntroShowsNoHintUntilTheFirstTurnOpens) {
  Load("Offline 1");
  const Seen intro = Watch(10);
  EXPECT_FALSE(intro.striker);
  EXPECT_FALSE(intro.keeper);
  ASSERT_TRUE(WaitReady());
  EXPECT_TRUE(StrikerHintShown());
}

struct HintCase {
  const char* scene;
  int shoes;
  int language;
  const char* hint;
};
void PrintTo(const HintCase& c, std::ostream* os) {
  *os << c.scene << ", shoes " << c.shoes << ", language " << c.language;
}

class StrikerHintWords : public MatchHudTest, public ::testing::WithParamInterface<HintCase> {};

// The hint names only the controls on screen: no bending without the slider, and a tap where
// there is no power bar to hold.
TEST_P(StrikerHintWords, NameOnlyTheControlsOnScreen) {
  const HintCase& c = GetParam();
  store->SetInt("shoesSelected", c.shoes);
  store->SetInt("language", c.language);
  Load(c.scene);
  ASSERT_TRUE(WaitReady());
  ASSERT_TRUE(StrikerHintShown());
  EXPECT_EQ(ctl().ballSlider->gameObject().activeSelf(), c.shoes >= 2);
  EXPECT_EQ(StrikerHintText(), c.hint);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrikerHintWords,
    ::testing::Values(HintCase{"Offline", 4, 1, "Aim, bend it, hold to shoot"},
                      HintCase{"Offline", 0, 1, "Aim, hold to shoot"},
                      HintCase{"Offline 1", 1, 1, "Aim, hold to shoot"},
                      HintCase{"Freekick", 9, 1, "Aim, bend it, hold to shoot"},
                      HintCase{"Test yourself", 4, 1, "Aim, bend it, tap to shoot"},
                      HintCase{"Test yourself", 0, 1, "Aim, tap to shoot"},
                      HintCase{"Offline", 0, 2, "Zielen, halten zum Schießen"},
                      HintCase{"Offline", 3, 0, "Nişan al, falso ver, basılı tut ve şut çek"}));

// [SECTION] The free kick's keeper HUD

struct Aspect {
  int width, height;
};
void PrintTo(const Aspect& a, std::ostream* os) {
  *os << a.width << "x" << a.height;
}

class FreekickKeeperHud : public MatchHudTest, public ::testing::WithParamInterface<Aspect> {
 protected:
  /// Canvas reference pixels (y up) of a world point seen by the match camera.
  Vec2 OnCanvas(Vec3 world) {
    const Vec3 s = ctl().camera->WorldToScreenPoint(world);
    const Vec2 screen = Camera::ScreenSize();
    const float k = Canvas::ScaleFor({1920, 1080}, screen);
    return {s.x / k, (screen.y - s.y) / k};
  }
};

// From every free-kick spot the bot's striker (every bone of the figure), the ball and the
// start of its path are clear of every HUD element on screen in the keeper's turn.
TEST_P(FreekickKeeperHud, ShooterBallAndPathStartStayInSight) {
  Camera::SetScreenSize(GetParam().width, GetParam().height);
  Load("Freekick");
  NeutraliseBall();
  ASSERT_TRUE(PlayTurn(false));
  ASSERT_TRUE(WaitReady());
  ASSERT_FALSE(ctl().isFootballer);
  ASSERT_TRUE(keeper().isLocal);

  // What the player sees of the HUD: every drawn image and text under the HUD canvas.
  auto hudRects = [&] {
    std::vector<std::pair<std::string, Rect>> rects;
    for (Graphic* g : ctl().canvas->GetComponentsInChildren<Graphic>(false)) {
      if (!g->enabled() || !g->gameObject().activeInHierarchy()) continue;
      if (g->gameObject().name == "Curtain") continue;  // clear and see-through to taps
      if (auto* img = dynamic_cast<Image*>(g); img && img->color.a <= 0.01f) continue;
      if (auto* rt = g->GetComponent<RectTransform>())
        rects.push_back({g->gameObject().name, rt->CanvasRect()});
    }
    return rects;
  };

  const int spots = ctl().randomPositionParent->childCount();
  ASSERT_EQ(spots, 4);
  for (int i = 0; i < spots; ++i) {
    SCOPED_TRACE("spot " + std::to_string(i));
    striker().lastPositionIndex = i;
    striker().ResetPosRot();  // the bot shoots from the player's last spot
    Frames(1);
    ctl().RefreshCurve(0.8f);
    std::vector<std::pair<std::string, Vec3>> points;
    points.push_back({"ball", ctl().ball->transform().position()});
    Transform* dots = ctl().ballDots->GetChild(0);
    for (int d = 0; d < 4; ++d) points.push_back({"path dot", dots->GetChild(d)->position()});
    std::vector<Transform*> bones;  // the figure, head to toe
    Walk(ctl().footballer->transform(), bones);
    ASSERT_GT(bones.size(), 10u);
    for (Transform* bone : bones)
      points.push_back({"striker " + bone->gameObject().name, bone->position()});
    const auto rects = hudRects();
    ASSERT_GT(rects.size(), 5u);
    for (const auto& [what, world] : points)
      for (const auto& [name, r] : rects)
        EXPECT_FALSE(r.Contains(OnCanvas(world))) << what << " at " << OnCanvas(world).x << ", "
                                                  << OnCanvas(world).y << " is behind " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FreekickKeeperHud,
                         ::testing::Values(Aspect{1920, 1080}, Aspect{2340, 1080},
                                           Aspect{1440, 1080}),
                         [](const ::testing::TestParamInfo<Aspect>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// The keeper layout is the free kick's alone, and the striker's turns keep the strip on top.
TEST_F(MatchHudTest, ScoreStripMovesDownOnlyForTheFreeKicksKeeper) {
  Camera::SetScreenSize(1920, 1080);
  for (const char* scene : {"Offline", "Freekick"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    NeutraliseBall();
    auto stripTop = [&] {
      const Rect r =
          ctl().screens[0]->transform().GetChild(0)->GetComponent<RectTransform>()->CanvasRect();
      return r.y + r.height;
    };
    ASSERT_TRUE(WaitReady());
    EXPECT_GT(stripTop(), 1000);
    ASSERT_TRUE(PlayTurn(false));
    ASSERT_TRUE(WaitReady());
    ASSERT_FALSE(ctl().isFootballer);
    if (std::string(scene) == "Freekick")
      EXPECT_LT(stripTop(), 200);
    else
      EXPECT_GT(stripTop(), 1000);
    ASSERT_TRUE(PlayTurn(false));
    ASSERT_TRUE(WaitReady());
    EXPECT_GT(stripTop(), 1000);
  }
}

// [SECTION] The training opponent's name and the result screen

TEST_F(MatchHudTest, TrainingNamesTheOpponentAlikeOnTheStripAndTheResult) {
  for (int language : {1, 2, 3}) {
    SCOPED_TRACE("language " + std::to_string(language));
    store->SetInt("language", language);
    Load("Offline");
    const std::string strip = StripText({0, 3, 0}).text;
    EXPECT_EQ(strip, content::WordsFor(language).opponent);
    ctl().MatchOver();
    ASSERT_TRUE(StepUntil([&] { return ctl().status == Status::FINISH && !ctl().isFading; }, 3));
    Transform* panel = ctl().matchResult->transform().GetChild(3);
    EXPECT_EQ(panel->Child({0, 0, 3, 0})->GetComponent<Text>()->text, strip);
  }
}

// The result camera draws the stage and its figures, and nothing else of the scene: the pitch
// lies in the same plane as the stage floor, so drawing it at all lets it fight through.
TEST_F(MatchHudTest, ResultCameraDrawsOnlyTheStageAndItsFigures) {
  for (const char* scene : {"Offline", "Offline 1", "Freekick", "Test yourself"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    ctl().MatchOver();
    Step(1.5);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    const Transform& result = ctl().matchResult->transform();
    ASSERT_TRUE(Under(&cam->transform(), result));
    int stage = 0, figures = 0;
    engine.scenes().ForEachObject([&](GameObject& g) {
      if (g.GetComponents<Renderer>().empty()) return;
      const bool drawn = (cam->cullingMask & (1 << g.layer())) != 0;
      const bool onStage = Under(&g.transform(), result);
      EXPECT_EQ(drawn, onStage) << g.name;
      if (drawn && g.activeInHierarchy())
        ++(g.GetComponent<SkinnedMeshRenderer>() ? figures : stage);
    });
    EXPECT_GE(stage, 1);
    EXPECT_GE(figures, 1);
  }
}

}  // namespace
}  // namespace sk
