#include "content/result_screen.h"

#include <string>

#include "content/avatars.h"
#include "content/figures.h"
#include "content/hud_words.h"
#include "content/meshes.h"
#include "content/scene_util.h"
#include "content/textures.h"
#include "content/ui_build.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace sk::content {

namespace {

// The stage stands out of sight behind the far stand's roof line, lit by the same sun.
constexpr Vec3 kStage{0, 0, 80};

// The stage's own layer: the result camera draws it alone, so nothing of the pitch can show
// through, however the depth buffer resolves the stage floor against the pitch's plane.
constexpr int kResultLayer = 9;

void SetLayerInChildren(Transform& t, int layer) {
  t.gameObject().SetLayer(layer);
  for (Transform* c : t.children()) SetLayerInChildren(*c, layer);
}

}  // namespace

int ResultStageLayer() {
  Layers::Define(kResultLayer, "ResultStage");
  return kResultLayer;
}

ResultParts BuildResultScreen(Scene& scene, MatchMode mode, int language) {
  const HudWords& words = WordsFor(language);
  ResultParts parts;
  GameObject& root = scene.CreateObject("MatchResult");
  parts.root = Ref<GameObject>(root);
  Transform* r = &root.transform();

  // :0 the stage and its camera.
  GameObject& stage = Obj(scene, "Stage", r, kStage);
  GameObject& cam = Obj(scene, "ResultCamera", &stage.transform(), {0, 1.35f, -4.6f}, {4, 0, 0});
  auto& camera = cam.AddComponent<Camera>();
  camera.depth = 20;
  camera.fieldOfView = 38;
  camera.backgroundColor = Color::Hex(0x0b1e3f);
  camera.cullingMask = 1 << ResultStageLayer();
  auto podium = std::make_shared<Mesh>();
  MeshBuilder pb(*podium);
  pb.Cylinder(0.75f, 0.3f, 20, Trs({-1.7f, 0, 0}));
  if (mode != MatchMode::Test) pb.Cylinder(0.75f, 0.3f, 20, Trs({1.7f, 0, 0}));
  pb.Box({0, 4, 3}, {14, 9, 0.2f}, Mat4(1), kBoxBack);
  pb.Box({0, -0.05f, 0}, {14, 0.1f, 8}, Mat4(1), kBoxTop);
  AddMesh(Obj(scene, "Podium", &stage.transform()), podium,
          LitMaterial(WhiteTexture(), Color::Hex(0x1d3557), "Stage"));

  // :1 (and :2) the models, facing the camera (-z).
  GameObject& me = BuildFigure(scene, "PlayerModel", r, FigureRole::ResultModel);
  me.transform().SetPosition(kStage + Vec3(-1.7f, 0.3f, 0));
  me.transform().SetEulerAngles({0, 180, 0});
  if (mode != MatchMode::Test) {
    GameObject& bot = BuildFigure(scene, "OpponentModel", r, FigureRole::ResultModel);
    bot.transform().SetPosition(kStage + Vec3(1.7f, 0.3f, 0));
    bot.transform().SetEulerAngles({0, 180, 0});
  }

  // Everything before the panel is the stage and its figures.
  for (Transform* c : r->children()) SetLayerInChildren(*c, ResultStageLayer());

  // The panel, on a canvas of its own above the HUD.
  GameObject& panel = UiNode(scene, "ResultCanvas", r, kStretch, {0, 0}, {0, 0});
  panel.AddComponent<Canvas>().sortingOrder = 10;
  GameObject& frame = UiNode(scene, "Panel", &panel.transform(), kCenter, {0, 30}, {760, 640});
  AddPanel(frame, Color(0.05f, 0.1f, 0.2f, 0.9f));
  GameObject& info = UiNode(scene, "Info", &frame.transform(), kStretch, {0, 0}, {0, 0});
  GameObject& myName = UiNode(scene, "MyName", &info.transform(), kTop, {-180, -40}, {360, 70});
  AddTextChild(scene, myName, "Player", 44);
  GameObject& myAv = UiNode(scene, "MyAvatar", &info.transform(), kTop, {-180, -130}, {170, 170});
  AddImage(UiNode(scene, "Image", &myAv.transform(), kStretch, {0, 0}, {0, 0}), AvatarSprites()[0]);
  if (mode != MatchMode::Test) {
    GameObject& score = UiNode(scene, "Score", &info.transform(), kCenter, {0, -60}, {600, 160});
    auto goals = [&](const char* name, float x, const char* text, float size) {
      GameObject& g = UiNode(scene, name, &score.transform(), kCenter, {x, 0}, {200, 160});
      AddText(g, text, size, true);
    };
    goals("MyGoals", -160, "0", 130);
    goals("Dash", 0, "-", 110);
    goals("BotGoals", 160, "0", 130);
    GameObject& opName =
        UiNode(scene, "OpponentName", &info.transform(), kTop, {180, -40}, {360, 70});
    // Training draws no handle: the same word as the score strip's.
    AddTextChild(scene, opName, words.opponent, 44);
    GameObject& opAv =
        UiNode(scene, "OpponentAvatar", &info.transform(), kTop, {180, -130}, {170, 170});
    AddImage(UiNode(scene, "Image", &opAv.transform(), kStretch, {0, 0}, {0, 0}), BallIconSprite());
  }
  // P:0/1 the panel's own curtain, opaque until the screen opens.
  GameObject& pc = UiNode(scene, "Curtain", &frame.transform(), kStretch, {0, 0}, {0, 0});
  AddPanel(pc, Color(0.02f, 0.04f, 0.08f, 1));

  GameObject& win = UiNode(scene, "WinRibbon", &panel.transform(), kCenter, {0, 380}, {820, 200});
  AddImage(win, RibbonSprite(true));
  win.SetActive(false);
  parts.winRibbon = Ref<GameObject>(win);
  GameObject& lose = UiNode(scene, "LoseRibbon", &panel.transform(), kCenter, {0, 380}, {820, 200});
  AddImage(lose, RibbonSprite(false));
  lose.SetActive(false);
  parts.loseRibbon = Ref<GameObject>(lose);
  GameObject& reward =
      UiNode(scene, "RewardButton", &panel.transform(), kCenter, {-200, -370}, {360, 120});
  parts.rewardButton = Ref<Button>(AddButton(scene, reward, "2X  +5", Color::Hex(0xffc72c)));
  reward.SetActive(false);
  parts.rewardButtonObj = Ref<GameObject>(reward);
  GameObject& menu =
      UiNode(scene, "MenuButton", &panel.transform(), kCenter, {200, -370}, {360, 120});
  parts.menuButton = Ref<Button>(AddButton(scene, menu, "MENU", Color::Hex(0x1d4ed8)));

  root.SetActive(false);
  return parts;
}

}  // namespace sk::content
