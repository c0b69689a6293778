// Builds each match scene with the real engine, headless, and walks every object and child path
// the match controller and the pitch actors rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/ball.h"
#include "actors/footballer.h"
#include "actors/goal_keeper.h"
#include "content/match_scene.h"
#include "content/outfits.h"
#include "match/offline.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"

namespace sk {
namespace {

// What a path must lead to.
enum Need : unsigned {
  // A row with no needs still demands that its path exists, because the walk is asserted before
  // the bits are read.
  kNone = 0,
  // The needs are single bits, so a row can join several with | and the path test checks each one
  // on its own with &.
  kImage = 1 << 0,
  kText = 1 << 1,
  kButton = 1 << 2,
  kSkinned8 = 1 << 3,  // a skinned mesh renderer with at least eight material slots
  kAnimator = 1 << 4,  // on the object or below it
  kMeshRenderer = 1 << 5,
  // Read from the object's own flag, not from its parents. The pause question has to be off itself
  // even though the pause panel above it is off too.
  kInactive = 1 << 6,  // hidden when the scene starts
  kHair20 = 1 << 7,    // at least twenty children (hair models)
  kSolid = 1 << 8,     // a collider that is not a trigger
};

// One row of the path table. The path is a list of child indices taken from the root, so "screen"
// with {0, 1, 0} means child 0 of the screen, its child 1, then that one's child 0.
struct PathCase {
  const char* what;
  const char* root;  // a name in Roots below
  std::vector<int> path;
  unsigned needs;
  // A predicate, because the same indices can lead to different things by mode: child 2 of
  // matchResult is the opponent's model in a match and the result panel in the test mode.
  bool (*modes)(MatchMode) = nullptr;  // null: every mode
};

// The modes with an opponent, where the result stage holds two models before its panel. The test
// mode has one model, so its panel moves up from child 3 to child 2.
bool MatchModes(MatchMode m) {
  return m != MatchMode::Test;
}
bool TestMode(MatchMode m) {
  return m == MatchMode::Test;
}

// Follows the indices down from t. The null check comes before each GetChild, so a null start or a
// null on the way ends the walk with null instead of a crash. An empty path gives t back.
Transform* Walk(Transform* t, const std::vector<int>& path) {
  for (int i : path) {
    if (!t) return nullptr;
    t = t->GetChild(i);
  }
  return t;
}

// The paths the scripts count on, by index and not by name: inserting or reordering a child in the
// scene builder breaks the rows behind it. The figures share one layout, so the player's model
// repeats the striker's paths with its own index in front: body {0, 0} becomes {1, 0, 0}, and hair
// {1, 0, 2, 0, 1, 0} becomes {1, 1, 0, 2, 0, 1, 0}.
const PathCase kPaths[] = {
    {"score strip", "screen", {0}, kImage},
    {"player's name", "screen", {0, 1, 0}, kText},
    {"opponent's name", "screen", {0, 3, 0}, kText},
    {"player's lamp 0", "screen", {0, 0, 0}, kImage},
    {"player's lamp 1", "screen", {0, 0, 1}, kImage},
    {"player's lamp 2", "screen", {0, 0, 2}, kImage},
    {"bot's lamp 0", "screen", {0, 5, 0}, kImage},
    {"bot's lamp 1", "screen", {0, 5, 1}, kImage},
    {"bot's lamp 2", "screen", {0, 5, 2}, kImage},
    {"aim controls", "screen", {1}, kNone},
    {"shot controls", "screen", {2}, kNone},
    {"HUD root", "canvas", {0}, kNone},
    {"pause panel", "canvas", {1}, kInactive},
    {"pause dimming image", "canvas", {1, 0}, kImage},
    {"pause question", "canvas", {1, 1}, kInactive},
    {"pause yes", "canvas", {1, 1, 1}, kButton},
    {"pause no", "canvas", {1, 1, 2}, kButton},
    {"connection panel", "canvas", {2}, kInactive},
    {"connection message", "canvas", {2, 1, 1, 0}, kText},
    {"connection close button", "canvas", {2, 1, 2}, kButton},
    {"pause button", "canvas", {3}, kButton},
    {"arrow mesh", "ballArrow", {0}, kNone},
    {"path dots", "ballDots", {0}, kNone},
    {"curve start", "ballDots", {1, 0}, kNone},
    {"curve middle", "ballDots", {1, 1}, kNone},
    {"curve end", "ballDots", {1, 2}, kNone},
    {"ball visual", "ball", {2}, kMeshRenderer},
    {"striker body", "footballer", {0, 0}, kSkinned8},
    {"striker hair", "footballer", {1, 0, 2, 0, 1, 0}, kHair20},
    {"keeper body", "goalkeeper", {0, 0}, kSkinned8},
    {"player's model", "matchResult", {1}, kAnimator},
    {"player's model body", "matchResult", {1, 0, 0}, kSkinned8},
    {"player's model hair", "matchResult", {1, 1, 0, 2, 0, 1, 0}, kHair20},
    {"opponent's model", "matchResult", {2}, kAnimator, MatchModes},
    {"opponent's model body", "matchResult", {2, 0, 0}, kSkinned8, MatchModes},
    {"opponent's model hair", "matchResult", {2, 1, 0, 2, 0, 1, 0}, kHair20, MatchModes},
    {"panel: player's name", "matchResult", {3, 0, 0, 0, 0}, kText, MatchModes},
    {"panel: player's avatar", "matchResult", {3, 0, 0, 1, 0}, kImage, MatchModes},
    {"panel: player's goals", "matchResult", {3, 0, 0, 2, 0}, kText, MatchModes},
    {"panel: opponent's goals", "matchResult", {3, 0, 0, 2, 2}, kText, MatchModes},
    {"panel: opponent's name", "matchResult", {3, 0, 0, 3, 0}, kText, MatchModes},
    {"panel: opponent's avatar", "matchResult", {3, 0, 0, 4, 0}, kImage, MatchModes},
    {"panel curtain", "matchResult", {3, 0, 1}, kImage, MatchModes},
    {"test panel: player's name", "matchResult", {2, 0, 0, 0, 0}, kText, TestMode},
    {"test panel: player's avatar", "matchResult", {2, 0, 0, 1, 0}, kImage, TestMode},
    {"test panel curtain", "matchResult", {2, 0, 1}, kImage, TestMode},
};

// Runs every test below once per match mode, each on a freshly built engine and scene, so a test
// may change the scene without touching the next one.
class MatchSceneContract : public ::testing::TestWithParam<MatchMode> {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    engine = std::make_unique<Engine>();
    // The scenes have to be registered first, since the load on the next line finds its scene by
    // name.
    content::RegisterMatchScenes(engine->scenes());
    engine->LoadSceneNow(SceneName(GetParam()));
    engine->Frame(1.f / 60.f);  // every script has started
    o = Offline::Instance();
    // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use o
    // without checking it again.
    ASSERT_NE(o, nullptr);
  }
  void TearDown() override {
    // The scene goes down with the engine while the log is still quiet. From here on o points at
    // nothing valid; the next test has its own fixture and its own o.
    engine.reset();
    Log::SetQuiet(false);
  }

  // Turns a root name from the path table into the object the controller itself holds in that
  // field, so the paths are walked from where the scripts start. An unset field, an empty screen
  // list or an unknown name gives null, which the path test reports as a failure.
  Transform* Root(const std::string& name) const {
    auto tr = [](const Ref<GameObject>& g) { return g ? &g->transform() : nullptr; };
    if (name == "screen") return o->screens.empty() ? nullptr : tr(o->screens[0]);
    if (name == "canvas") return tr(o->canvas);
    if (name == "ballArrow") return o->ballArrow.get();
    if (name == "ballDots") return o->ballDots.get();
    if (name == "ball") return tr(o->ball);
    if (name == "footballer") return tr(o->footballer);
    if (name == "goalkeeper") return tr(o->goalkeeper);
    if (name == "matchResult") return tr(o->matchResult);
    return nullptr;
  }

  // Collects the objects of the active scene that satisfy the predicate. It does not look at the
  // active state itself; a test that cares has to ask for it in the predicate. The pointers belong
  // to the scene.
  std::vector<GameObject*> All(const std::function<bool(GameObject&)>& pred) const {
    std::vector<GameObject*> out;
    for (auto& g : engine->scenes().ActiveScene().objects())
      if (pred(*g)) out.push_back(g.get());
    return out;
  }

  std::unique_ptr<Engine> engine;
  Offline* o = nullptr;
};

TEST_P(MatchSceneContract, EveryPathTheScriptsWalkExists) {
  for (const PathCase& c : kPaths) {
    if (c.modes && !c.modes(GetParam())) continue;
    SCOPED_TRACE(c.what);
    Transform* root = Root(c.root);
    // The asserts leave the whole test at the first missing root or path, so rows further down
    // stay unchecked until that one is mended. The EXPECTs below let the remaining rows run.
    ASSERT_NE(root, nullptr) << c.root;
    Transform* t = Walk(root, c.path);
    ASSERT_NE(t, nullptr) << "missing path";
    GameObject& g = t->gameObject();
    if (c.needs & kImage) {
      EXPECT_NE(g.GetComponent<Image>(), nullptr);
    }
    if (c.needs & kText) {
      EXPECT_NE(g.GetComponent<Text>(), nullptr);
    }
    if (c.needs & kButton) {
      EXPECT_NE(g.GetComponent<Button>(), nullptr);
    }
    if (c.needs & kMeshRenderer) {
      EXPECT_NE(g.GetComponent<MeshRenderer>(), nullptr);
    }
    // Both sides of the pairing are counted: eight materials on the renderer and eight sub-meshes
    // for them to land on. The mesh is asserted before it is read.
    if (c.needs & kSkinned8) {
      auto* r = g.GetComponent<SkinnedMeshRenderer>();
      ASSERT_NE(r, nullptr);
      EXPECT_GE(r->sharedMaterials.size(), 8u);
      ASSERT_NE(r->sharedMesh, nullptr);
      EXPECT_GE(r->sharedMesh->subMeshCount(), 8);
    }
    if (c.needs & kAnimator) {
      EXPECT_NE(g.GetComponentInChildren<Animator>(true), nullptr);
    }
    if (c.needs & kInactive) {
      EXPECT_FALSE(g.activeSelf());
    }
    if (c.needs & kHair20) {
      EXPECT_GE(t->childCount(), 20);
    }
  }
}

// Checks the references the scene builder hands to the controller and the actors, and that a field
// and a child path meant for the same object agree.
TEST_P(MatchSceneContract, EveryDesignerFieldIsWired) {
  EXPECT_TRUE(o->ball && o->goalkeeper && o->footballer && o->matchResult && o->canvas);
  EXPECT_TRUE(o->animCam && o->pauseBtnObj && o->detectGoalkeeper && o->detectFootballer);
  EXPECT_TRUE(o->ballArrow && o->gloveObj && o->fruitSpawnPositions && o->ballRb);
  EXPECT_TRUE(o->myAvatarImg && o->opponentAvatarImg && o->ballSlider && o->footballerAnimator);
  EXPECT_TRUE(o->penaltySound && o->announcerAS && o->startSoundAS && o->firstPenaltyAS);
  EXPECT_TRUE(o->crowdedAS && o->whistleAS && o->ballDots);
  EXPECT_TRUE(o->penaltyClip && o->normalGoalSound && o->awesomeGoalSound1 && o->awesomeGoalSound2);
  EXPECT_TRUE(o->lampEmpty && o->lampGoal && o->lampOut);
  EXPECT_TRUE(o->winRibbonObj && o->loseRibbonObj && o->rewardBtn);
  ASSERT_EQ(o->screens.size(), 1u);
  // The HUD root and the pause button are reached both by field and by child index. If the two
  // ever led to different objects, hiding one would leave the other on screen.
  EXPECT_EQ(o->canvas->transform().GetChild(0), &o->screens[0]->transform());
  EXPECT_EQ(o->canvas->transform().GetChild(3), &o->pauseBtnObj->transform());
  EXPECT_FALSE(o->fruitsPrefab.empty());
  // An exact count, unlike the avatars on the next line, where more than twelve is fine. Adding or
  // removing a name means changing this number too.
  EXPECT_EQ(o->randomNames.size(), 13u);
  EXPECT_GE(o->opponentAvatars.size(), 12u);
  // Comparing the two truth values checks both directions: the free kick must have its positions,
  // and the other modes must not.
  EXPECT_EQ(o->randomPositionParent.get() != nullptr, GetParam() == MatchMode::Freekick);
  // The controller sits on the main camera; the joystick and the arrow's material are found.
  EXPECT_NE(o->GetComponent<Camera>(), nullptr);
  EXPECT_TRUE(o->joystick);
  ASSERT_NE(o->arrowMaterial, nullptr);
  EXPECT_EQ(o->arrowMaterial->shader, "AimArrow");
  EXPECT_TRUE(o->arrowMaterial->HasFloat("_Fill"));
  // The path table asks of the arrow mesh just that it exists; its skinned renderer is checked
  // here.
  EXPECT_NE(Walk(o->ballArrow.get(), {0})->gameObject().GetComponent<SkinnedMeshRenderer>(),
            nullptr);
  // The slider and the stick sit in the striker's controls.
  EXPECT_TRUE(o->ballSlider->transform().IsChildOf(*Walk(Root("screen"), {2})));
  EXPECT_TRUE(o->joystick->transform().IsChildOf(*Walk(Root("screen"), {1})));

  auto* f = o->footballer->GetComponent<Footballer>();
  ASSERT_NE(f, nullptr);
  // Lower bounds, so new outfits can be added without touching the test, but none of these lists
  // may shrink below its number.
  EXPECT_GE(f->uniform.size(), 12u);
  EXPECT_GE(f->shorts.size(), 12u);
  EXPECT_GE(f->socks.size(), 12u);
  EXPECT_GE(f->shoes.size(), 10u);
  EXPECT_NE(f->startPosL, f->startPosR);
  auto* k = o->goalkeeper->GetComponent<GoalKeeper>();
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(k->goalSides);
  // The count is asserted first so that the loop can index children 0 to 8. The order matters as
  // well as the names: child i has to be zone i of kGoalZones.
  ASSERT_EQ(k->goalSides->childCount(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(k->goalSides->GetChild(i)->gameObject().name, kGoalZones[i]);
  auto* b = o->ball->GetComponent<Ball>();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->fakeShadow && b->ballDots);
  // The ball and the controller must share one path marker; with two, the ball would follow dots
  // other than those the controller lays out.
  EXPECT_EQ(b->ballDots.get(), o->ballDots.get());
}

TEST_P(MatchSceneContract, BallIsARigidBodyWithItsParts) {
  GameObject& ball = *o->ball;
  EXPECT_EQ(ball.name, "Ball");
  EXPECT_EQ(ball.tag, "Ball");
  auto* rb = ball.GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  // The controller's shortcut to the body has to be the body on this very object, or its kicks
  // would move something else.
  EXPECT_EQ(rb, o->ballRb.get());
  EXPECT_NEAR(rb->mass(), 0.43f, 0.01f);
  auto* col = ball.GetComponent<SphereCollider>();
  ASSERT_NE(col, nullptr);
  EXPECT_FALSE(col->isTrigger());
  EXPECT_NEAR(col->radius(), 0.11f, 1e-4f);
  EXPECT_NE(ball.GetComponent<AudioSource>(), nullptr);
  // The ball visual is child 2 in the path table, so there have to be at least three children.
  EXPECT_GE(ball.transform().childCount(), 3);
  EXPECT_TRUE(o->ballArrow->IsChildOf(ball.transform()));
  // The shadow is free of the ball once the ball is enabled.
  auto* script = ball.GetComponent<Ball>();
  EXPECT_EQ(script->fakeShadow->parent(), nullptr);
  EXPECT_NE(script->fakeShadow->GetComponent<MeshRenderer>(), nullptr);
  // The only object named "Ball" is the ball (the keeper finds it by name).
  EXPECT_EQ(All([](GameObject& g) { return g.name == "Ball"; }).size(), 1u);
}

TEST_P(MatchSceneContract, PathMarkerHasSeventeenVisibleDotsEndingPastTheLine) {
  Transform* dots = o->ballDots->GetChild(0);
  // Seventeen dots are children 0 to 16, which is why the last one is read as GetChild(16) below.
  ASSERT_EQ(dots->childCount(), 17);
  for (Transform* d : dots->children()) EXPECT_NE(d->GetComponent<MeshRenderer>(), nullptr);
  if (GetParam() != MatchMode::Freekick) {
    // Laid out straight at the turn set-up; the last dot and the end point lie in the goal.
    Transform* end = Walk(o->ballDots.get(), {1, 2});
    // The goal line lies at z = -52.5 and the ball's radius is 0.11, so the end must lie beyond
    // -52.61: a ball centred there is wholly over the line. Smaller z is deeper in the goal.
    EXPECT_LT(end->position().z, -52.5f - 0.11f);
    EXPECT_NEAR(dots->GetChild(16)->position().z, end->position().z, 1e-3f);
    EXPECT_NEAR(dots->GetChild(0)->position().z, Walk(o->ballDots.get(), {1, 0})->position().z,
                1e-3f);
  }
}

TEST_P(MatchSceneContract, GoalHasItsZonesNetOutsPostsAndBoards) {
  int layer = Layers::NameToLayer("Goalfield");
  ASSERT_GE(layer, 0);
  std::map<std::string, Vec3> zones;
  // Gathers the zones by name. Nine objects with a repeated name would leave eight entries in the
  // map, so the size check catches a duplicate as well as a missing zone.
  for (GameObject* g : All([](GameObject& g) { return g.tag == "Goalfield"; })) {
    EXPECT_EQ(g->layer(), layer) << g->name;
    auto* c = g->GetComponent<Collider>();
    ASSERT_NE(c, nullptr) << g->name;
    EXPECT_TRUE(c->isTrigger());
    zones[g->name] = g->transform().position();
  }
  ASSERT_EQ(zones.size(), 9u);
  for (const char* z : kGoalZones) EXPECT_EQ(zones.count(z), 1u) << z;
  // Left and right as the striker, looking along -z, sees them: his left is +x.
  EXPECT_GT(zones["LeftMid"].x, zones["MidMid"].x);
  EXPECT_LT(zones["RightMid"].x, zones["MidMid"].x);
  EXPECT_LT(zones["MidDown"].y, zones["MidMid"].y);
  EXPECT_LT(zones["MidMid"].y, zones["MidUp"].y);
  // Zone centres stay within 3.66 m of the middle, half the 7.32 m between the posts, and below
  // the 2.44 m bar.
  for (auto& [name, p] : zones) {
    EXPECT_LT(std::abs(p.x), 7.32f / 2) << name;
    EXPECT_LT(p.y, 2.44f) << name;
  }

  // Tag and trigger collider have to be on the same object. A solid collider with the same tag is
  // left out, which matters for the keeper, whose body is solid.
  auto triggersTagged = [&](const char* tag) {
    return All([tag](GameObject& g) {
      auto* c = g.GetComponent<Collider>();
      return g.tag == tag && c && c->isTrigger();
    });
  };
  EXPECT_EQ(triggersTagged("GoalNet").size(), 1u);
  EXPECT_GE(triggersTagged("Out").size(), 3u);
  auto keeperTriggers = triggersTagged("Goalkeeper");
  ASSERT_EQ(keeperTriggers.size(), 1u);
  EXPECT_TRUE(keeperTriggers[0]->transform().IsChildOf(o->goalkeeper->transform()));

  auto poles = All([](GameObject& g) { return g.name == "pole0"; });
  EXPECT_EQ(poles.size(), 3u);
  for (GameObject* p : poles) {
    EXPECT_NE(p->GetComponent<AudioSource>(), nullptr);
    auto* c = p->GetComponent<Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isTrigger());
  }
  auto boards = All([](GameObject& g) { return g.name == "Board"; });
  EXPECT_GE(boards.size(), 10u);
  for (GameObject* b : boards) {
    EXPECT_NE(b->GetComponent<AudioSource>(), nullptr);
    auto* c = b->GetComponent<Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isTrigger());
    // Guards the GetChild(1) on the next line, where the board's renderer is expected.
    ASSERT_GE(b->transform().childCount(), 2);
    EXPECT_NE(b->transform().GetChild(1)->GetComponent<MeshRenderer>(), nullptr);
  }
  // The keeper is solid and animated.
  auto* mc = o->goalkeeper->GetComponent<MeshCollider>();
  ASSERT_NE(mc, nullptr);
  EXPECT_FALSE(mc->isTrigger());
  auto* ka = o->goalkeeper->GetComponent<Animator>();
  ASSERT_NE(ka, nullptr);
  for (const char* s : {"Walk", "Idle-0", "Idle-1", "Idle-2"})
    EXPECT_TRUE(ka->controller->states.count(s)) << s;
  // A zone's name doubles as the name of the keeper's dive state, so a renamed zone needs its
  // state renamed with it.
  for (const char* z : kGoalZones) EXPECT_TRUE(ka->controller->states.count(z)) << z;
}

TEST_P(MatchSceneContract, StrikerHasEveryStateTheMatchPlays) {
  auto* a = o->footballer->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, o->footballerAnimator.get());
  for (const char* s : {"Idle-0", "Walk", "DropBall", "Walk Backward", "LRun", "RRun", "Joy0",
                        "Joy1", "Joy2", "Joy3", "Joy4", "NotHappy-0", "Win", "Lose"})
    EXPECT_TRUE(a->controller->states.count(s)) << s;
  // Looks for a named event on a state's clip. The state is fetched with at(), so it has to exist;
  // the ones asked for below are all in the list above.
  auto hasEvent = [&](const char* state, const char* event) {
    for (auto& e : a->controller->states.at(state)->events)
      if (e.name == event) return true;
    return false;
  };
  // Both run-ups need the event, one for each side the striker can start from.
  EXPECT_TRUE(hasEvent("LRun", "ShootBall"));
  EXPECT_TRUE(hasEvent("RRun", "ShootBall"));
  EXPECT_TRUE(hasEvent("DropBall", "DropBall"));
}

TEST_P(MatchSceneContract, CamerasStadiumAndProps) {
  Camera* main = o->GetComponent<Camera>();
  Camera* intro = o->animCam->GetComponent<Camera>();
  ASSERT_NE(intro, nullptr);
  EXPECT_GT(intro->depth, main->depth);
  // Checks both directions: the intro camera is on in the penalty match and off in the other
  // modes.
  EXPECT_EQ(o->animCam->activeSelf(), GetParam() == MatchMode::Penalty);
  EXPECT_TRUE(engine->scenes().ActiveScene().renderSettings.fog);
  EXPECT_GE(o->fruitSpawnPositions->childCount(), 3);
  // Every fruit template makes a thrown object with a rigid body.
  for (const Prefab& fruit : o->fruitsPrefab) {
    // Makes a real copy of each template, since the body may sit on the copy or on a child of it,
    // and removes the copy again.
    GameObject& copy = Instantiate(fruit, {0, 5, 0}, Identity());
    EXPECT_NE(copy.GetComponentInChildren<Rigidbody>(), nullptr) << copy.name;
    Destroy(copy);
  }
  EXPECT_FALSE(o->matchResult->activeSelf());
  EXPECT_FALSE(o->gloveObj->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(AllModes, MatchSceneContract,
                         ::testing::Values(MatchMode::Training, MatchMode::Penalty,
                                           MatchMode::Freekick, MatchMode::Test),
                         [](const auto& info) {
                           // GoogleTest allows just letters, digits and underscores in these
                           // names, so the scenes "Offline 1" and "Test yourself" appear without
                           // their spaces.
                           switch (info.param) {
                             case MatchMode::Training:
                               return std::string("Offline");
                             case MatchMode::Penalty:
                               return std::string("Offline1");
                             case MatchMode::Freekick:
                               return std::string("Freekick");
                             case MatchMode::Test:
                               return std::string("TestYourself");
                             case MatchMode::None:
                               break;
                           }
                           return std::string("Unknown");
                         });

// The free-kick spots against the camera poses the striker takes for them.
TEST(FreekickSpots, FaceTheGoalFromRealDistancesInFrontOfTheirCameras) {
  struct CamPose {
    float x, z, yaw;
  };
  // In the same order as the spots: pose i is compared with spot i. A yaw of -180 looks straight
  // along -z, towards the goal.
  const CamPose cams[] = {
      {11.8f, -25.8f, -166.2f}, {0, -24.56f, -180}, {-12, -27.7f, -214}, {-15.4f, -23.76f, -214}};
  const auto& spots = content::FreekickSpots();
  ASSERT_GE(spots.size(), 4u);
  ASSERT_LE(spots.size(), 5u);
  // Stops at four because there are four poses; a fifth spot is allowed but has no camera here to
  // compare with.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Vec3 b = spots[i].ball;
    // A free kick: outside the penalty area, 16 to 30 m from the middle of the goal.
    bool outsideArea = b.z > -36.f || std::abs(b.x) > 20.16f;
    // The area reaches 16.5 m out from the line, -52.5 + 16.5 = -36, and 20.16 m to each side of
    // the middle. Being past either limit is enough.
    EXPECT_TRUE(outsideArea);
    // Distance along the ground to the goal's middle at x = 0, z = -52.5. A ball at x = 0, z = -30
    // would be 22.5 m away.
    float toGoal = std::hypot(b.x, b.z + 52.5f);
    EXPECT_GE(toGoal, 16.f);
    EXPECT_LE(toGoal, 30.f);
    // The spot faces the goal's middle.
    Vec3 fwd = EulerToQuat({0, spots[i].yaw, 0}) * Vec3(0, 0, 1);
    Vec3 want = glm::normalize(Vec3(-b.x, 0, -52.5f - b.z));
    // A dot product of 0.999 allows the spot to be turned about 2.6 degrees off the goal's middle.
    EXPECT_GT(glm::dot(fwd, want), 0.999f);
    // The camera of index i stands behind the ball and sees it low in the picture.
    Vec3 cam{cams[i].x, 3.1f, cams[i].z};
    Vec3 look = EulerToQuat({9, cams[i].yaw, 0}) * Vec3(0, 0, 1);
    Vec3 toBall = glm::normalize(b - cam);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp. A ball 9 m ahead and 3 m below the camera lies about 18 degrees down; with
    // the camera pitched 9 degrees down, about 9 remain, inside the limit of 15.
    float angle = std::acos(std::clamp(glm::dot(look, toBall), -1.f, 1.f)) * kRad2Deg;
    EXPECT_LT(angle, 15.f) << "ball off the camera's centre by " << angle;
    // Heights are set to zero on both sides, so this is the distance over the grass, not the line
    // of sight.
    float dist = glm::length(Vec3(b.x, 0, b.z) - Vec3(cam.x, 0, cam.z));
    EXPECT_GT(dist, 7.f);
    EXPECT_LT(dist, 12.f);
  }
}

TEST(FreekickScene, EachPositionHasAStrikerSpotAndASolidWall) {
  Log::SetQuiet(true);
  Engine engine;
  content::RegisterMatchScenes(engine.scenes());
  engine.LoadSceneNow("Freekick");
  engine.Frame(1.f / 60.f);
  Offline* o = Offline::Instance();
  ASSERT_NE(o, nullptr);
  Transform* parent = o->randomPositionParent.get();
  ASSERT_NE(parent, nullptr);
  ASSERT_GE(parent->childCount(), 4);
  ASSERT_LE(parent->childCount(), 5);
  int shown = 0;
  for (Transform* p : parent->children()) {
    // Child 1 is taken as the wall right below, so a position needs at least two children.
    ASSERT_GE(p->childCount(), 2);
    Transform* wall = p->GetChild(1);
    EXPECT_EQ(wall->gameObject().tag, "Wall");
    auto* c = wall->GetComponent<Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isTrigger());
    EXPECT_GE(wall->childCount(), 3);  // a row of defenders
    // 9.15 m from the ball, between it and the goal.
    float d = glm::length(wall->position() - Vec3(p->position().x, 0, p->position().z));
    EXPECT_NEAR(d, 9.15f, 0.05f);
    // The goal lies towards smaller z, so the wall's z has to be below the ball's; the distance
    // alone would also accept a wall behind the striker.
    EXPECT_LT(wall->position().z, p->position().z);
    if (wall->gameObject().activeSelf()) ++shown;
  }
  // The scene start drew one position for the first shot and shows its wall alone.
  EXPECT_EQ(shown, 1);
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace sk
