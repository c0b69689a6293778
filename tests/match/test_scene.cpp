/*
 * Assembles a playable match from plain boxes and silent clips, so the match controller and the
 * actors can run in tests. The helpers create objects under a parent, and since scripts find parts
 * by child path, the order in which siblings are made is part of the result. Building goes
 * controller first, then goal, ball, striker, keeper, HUD and result screen; the controller's
 * references are filled in at the end, when their targets exist. One builder serves four
 * registered scene names and reads the name to vary the ball's gravity and the result screen.
 */
#include "match/test_scene.h"

#include <string>
#include <vector>

#include "actors/ball.h"
#include "actors/footballer.h"
#include "actors/goal_keeper.h"
#include "match/offline.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/skinned_mesh_renderer.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace sk {

namespace {

using namespace test_pitch;

constexpr int kGoalfieldLayer = 8;

// With a null parent the object becomes a root, so `local` is then its world position. Callers
// keep the returned reference while many more objects are created, so the scene has to keep
// existing objects at a fixed address as it grows.
GameObject& Make(Scene& s, const std::string& name, Transform* parent = nullptr,
                 Vec3 local = Vec3(0)) {
  GameObject& g = s.CreateObject(name, parent);
  g.transform().SetLocalPosition(local);
  return g;
}

Transform* T(GameObject& g) {
  return &g.transform();
}

Image& AddImage(GameObject& g, float alpha = 1) {
  Image& i = g.AddComponent<Image>();
  i.SetAlpha(alpha);
  return i;
}

Text& AddText(GameObject& g, const std::string& s = "") {
  Text& t = g.AddComponent<Text>();
  t.text = s;
  return t;
}

SpritePtr MakeSprite(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

TexturePtr MakeTexture(const std::string& name) {
  auto t = std::make_shared<Texture>(2, 2);
  t->name = name;
  return t;
}

// Each call makes its own clip, so changing one source's clip leaves the others alone. The 441
// zero samples give it a length while keeping it silent.
AudioSource& AddSource(GameObject& g, const std::string& clipName) {
  AudioSource& a = g.AddComponent<AudioSource>();
  a.clip = std::make_shared<AudioClip>();
  a.clip->name = clipName;
  a.clip->samples.assign(441, 0.f);
  return a;
}

AudioClipPtr MakeClip(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(441, 0.f);
  return c;
}

// `eventTime` counts from the start of the clip, in the same unit as `length`. A null `event`
// leaves the clip without events, and `eventTime` is then ignored.
AnimationClipPtr MakeAnim(const std::string& name, float length, bool loop = false,
                          const char* event = nullptr, float eventTime = 0) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  if (event) c->AddEvent(eventTime, event);
  return c;
}

// A figure's body at figure:0/0 with eight material slots, and the hair container at
// figure:1/0/2/0/1/0 with `hairs` models.
void AddFigureRig(Scene& s, GameObject& figure, int hairs) {
  // Has to be the first child the figure receives, because the path 0/0 counts from here. Callers
  // therefore add their own children, such as the keeper's GoalSides, after this function has run.
  GameObject& bodyRoot = Make(s, "Body", T(figure));
  GameObject& mesh = Make(s, "Mesh", T(bodyRoot));
  auto& r = mesh.AddComponent<SkinnedMeshRenderer>();
  auto m = std::make_shared<Mesh>();
  m->vertices = {{-0.3f, 0, -0.2f}, {0.3f, 0, -0.2f}, {0, 1.8f, 0}, {0, 0.9f, 0.25f}};
  m->submeshes = {{0, 1, 2, 0, 2, 3, 1, 3, 2}};
  r.sharedMesh = m;
  // The materials are created per call, so recolouring a slot on one figure does not touch another
  // figure's slots.
  for (int i = 0; i < 8; ++i) {
    auto mat = std::make_shared<Material>();
    mat->name = "slot" + std::to_string(i);
    r.sharedMaterials.push_back(mat);
  }
  GameObject& armature = Make(s, "Armature", T(figure));
  GameObject& hips = Make(s, "Hips", T(armature));
  // The two legs come before the spine so that the spine is child 2 of the hips. In the same way
  // Shoulders precedes Neck, which makes the neck child 1 of the chest. Swapping either pair
  // breaks the 1/0/2/0/1/0 path to the head.
  Make(s, "LeftUpLeg", T(hips));
  Make(s, "RightUpLeg", T(hips));
  GameObject& spine = Make(s, "Spine", T(hips));
  GameObject& chest = Make(s, "Chest", T(spine));
  Make(s, "Shoulders", T(chest));
  GameObject& neck = Make(s, "Neck", T(chest));
  // The head holds the hair models, one child each.
  GameObject& head = Make(s, "Head", T(neck));
  for (int i = 0; i < hairs; ++i) Make(s, "Hair" + std::to_string(i), T(head));
}

void BuildGoal(Scene& s) {
  // Layer 8 gets its name before any zone is put on it.
  Layers::Define(kGoalfieldLayer, "Goalfield");
  // The goal's origin lies on the ground at the middle of the goal line, so the children's z
  // values read as distance in front of the line (positive) or behind it (negative).
  GameObject& goal = Make(s, "Goal", nullptr, Vec3(0, 0, kGoalLineZ));
  // The nine zones, left and right as the striker sees them (looking along -z, +x is left).
  const float w = 2 * kGoalHalfWidth / 3, h = kGoalHeight / 3;
  // Zones are indexed col * 3 + row, with rows counted from the ground up. Each is 2.44 wide and
  // about 0.81 high, so the column centres fall at x = 2.44, 0 and -2.44, and the row centres at
  // about 0.41, 1.22 and 2.03. Index 5 is column 1, row 2: the top middle.
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) {
      GameObject& z =
          Make(s, kGoalZones[col * 3 + row], T(goal),
               Vec3(kGoalHalfWidth - w / 2 - float(col) * w, h / 2 + float(row) * h, 0.3f));
      z.tag = "Goalfield";
      z.SetLayer(kGoalfieldLayer);
      // At z 0.3 with a depth of 0.4 the zone spans 0.1 to 0.5 in front of the line, so a shot
      // passes through it before reaching the line.
      auto& c = z.AddComponent<BoxCollider>(Vec3(w, h, 0.4f));
      c.SetTrigger(true);
    }
  }
  // Triggers do not stop the ball. The net trigger covers z -1.1 to -0.5, and the solid NetBack,
  // from -2.0 to -1.6, is what halts a shot after it has passed through.
  GameObject& net = Make(s, "GoalNet", T(goal), Vec3(0, kGoalHeight / 2, -0.8f));
  net.tag = "GoalNet";
  net.AddComponent<BoxCollider>(Vec3(2 * kGoalHalfWidth, kGoalHeight, 0.6f)).SetTrigger(true);
  GameObject& back = Make(s, "NetBack", T(goal), Vec3(0, kGoalHeight / 2, -1.8f));
  back.AddComponent<BoxCollider>(Vec3(2 * kGoalHalfWidth + 1, kGoalHeight + 1, 0.4f));
  // The centres sit half a post's width outside the goal mouth, which puts the inner faces exactly
  // at 3.66 on both sides. Both posts and the bar share the name "pole0", so a name lookup cannot
  // tell them apart.
  for (float x : {-kGoalHalfWidth - 0.06f, kGoalHalfWidth + 0.06f}) {
    GameObject& post = Make(s, "pole0", T(goal), Vec3(x, kGoalHeight / 2, 0));
    post.AddComponent<BoxCollider>(Vec3(0.12f, kGoalHeight, 0.12f));
    AddSource(post, "post");
  }
  // The same offset puts the bar's underside at 2.44. Its width of 7.56 reaches the outer faces of
  // both posts, closing the corners.
  GameObject& bar = Make(s, "pole0", T(goal), Vec3(0, kGoalHeight + 0.06f, 0));
  bar.AddComponent<BoxCollider>(Vec3(2 * kGoalHalfWidth + 0.24f, 0.12f, 0.12f));
  AddSource(bar, "post");
  // Out triggers beside and over the goal, and behind it.
  struct Box {
    Vec3 p, size;
  };
  // The side boxes run from 3.91 to 15.41 away from the centre, starting 0.13 outside the posts'
  // outer faces at 3.78, so a ball entering the goal mouth stays clear of them.
  for (Box b : {Box{{-kGoalHalfWidth - 6, 3, -1}, {11.5f, 6, 2}},
                Box{{kGoalHalfWidth + 6, 3, -1}, {11.5f, 6, 2}},
                Box{{0, kGoalHeight + 3.5f, -1}, {8, 5, 2}}}) {
    GameObject& out = Make(s, "Out", T(goal), b.p);
    out.tag = "Out";
    out.AddComponent<BoxCollider>(b.size).SetTrigger(true);
  }
  GameObject& board = Make(s, "Board", T(goal), Vec3(0, 0.5f, -6));
  board.AddComponent<BoxCollider>(Vec3(30, 1, 0.2f));
  AddSource(board, "board");
  // The box is 1 thick and centred at -0.5, so its top face is the ground plane y = 0 that the
  // other heights are measured from.
  GameObject& ground = Make(s, "Pitch", nullptr, Vec3(0, -0.5f, -40));
  ground.AddComponent<BoxCollider>(Vec3(80, 1, 120));
}

}  // namespace

void BuildTestMatchScene(Scene& s) {
  const bool freekick = s.name() == kSceneFreekick;
  // The controller comes first, as on the real main camera: its turn set-up runs before the
  // actors start (and the striker's walk-in plays over the set-up's idle).
  GameObject& cam = Make(s, "Main Camera", nullptr, Vec3(0, 3.1f, -31.64f));
  cam.AddComponent<Camera>().depth = 1;
  cam.AddComponent<AudioSource>().loop = true;
  // The fields of `o` stay unset until the end of this function, so nothing run during the build
  // may rely on them.
  Offline& o = cam.AddComponent<Offline>();
  BuildGoal(s);

  // The ball and its path marker.
  GameObject& ballObj = Make(s, "Ball", nullptr, Vec3(0, kBallRadius, kSpotZ));
  ballObj.tag = "Ball";
  RigidbodyDesc rd;
  rd.mass = 0.43f;
  // The ball starts with gravity on in the free-kick scene and off in the other three.
  rd.useGravity = freekick;
  // A fast ball can cross a thin collider between two physics steps. At 25 units a second, a 0.02
  // s step covers 0.5, about four times the depth of a post.
  rd.continuousCollision = true;
  Rigidbody& ballRb = ballObj.AddComponent<Rigidbody>(rd);
  ballObj.AddComponent<SphereCollider>(kBallRadius);
  AddSource(ballObj, "kick");
  Make(s, "Seam", T(ballObj));
  Make(s, "Glow", T(ballObj));
  Make(s, "Visual", T(ballObj));
  // The ball's centre is 0.11 above the ground, so this offset leaves the shadow 0.01 above it,
  // clear of the pitch surface.
  GameObject& shadow = Make(s, "Shadow", T(ballObj), Vec3(0, -0.1f, 0));
  Ball& ball = ballObj.AddComponent<Ball>();
  // Repeats the position the object was created at; change the two together, or the ball's first
  // placement and its stored start will differ.
  ball.startPos = Vec3(0, kBallRadius, kSpotZ);
  ball.fakeShadow = Ref<Transform>(shadow.transform());

  GameObject& dotsRoot = Make(s, "BallDots", nullptr, Vec3(0, kBallRadius, kSpotZ));
  // Half a turn points local +z at the goal, so the control points below can use positive z for
  // distance along the shot.
  dotsRoot.transform().SetEulerAngles(Vec3(0, 180, 0));
  GameObject& dots = Make(s, "Dots", T(dotsRoot));
  for (int i = 0; i < 17; ++i) Make(s, "Dot" + std::to_string(i), T(dots));
  // Dots has to stay child 0 of the root and Controls child 1. With the turn applied, End lies at
  // world z -41.5 - 13.5 = -55, which is 2.5 past the goal line and 1.11 high; Middle is halfway
  // along and 0.61 high.
  GameObject& controls = Make(s, "Controls", T(dotsRoot));
  Make(s, "Start", T(controls), Vec3(0, 0, 0));
  Make(s, "Middle", T(controls), Vec3(0, 0.5f, 6.75f));
  Make(s, "End", T(controls), Vec3(0, 1.0f, 13.5f));
  ball.ballDots = Ref<Transform>(dotsRoot.transform());

  GameObject& arrow = Make(s, "BallArrow", nullptr, Vec3(0, kBallRadius, kSpotZ));
  GameObject& arrowMesh = Make(s, "ArrowMesh", T(arrow));
  auto& arrowRenderer = arrowMesh.AddComponent<SkinnedMeshRenderer>();
  // The arrow starts with `_Fill` at 0, in material slot 0.
  auto fill = std::make_shared<Material>("AimArrow");
  fill->SetFloat("_Fill", 0);
  arrowRenderer.sharedMaterials.push_back(fill);
  GameObject& glove = Make(s, "Glove");

  // The striker.
  GameObject& strikerObj = Make(s, "Striker", nullptr, Vec3(-1.2f, 0, -38.8f));
  auto strikerAnims = std::make_shared<AnimatorController>();
  // States are looked up by these exact strings. The looping ones carry no events; the three
  // one-shot clips below do.
  for (const char* n : {"Idle-0", "Walk", "Walk Backward", "NotHappy-0", "Win", "Lose", "Joy0",
                        "Joy1", "Joy2", "Joy3", "Joy4"})
    strikerAnims->Add(n, MakeAnim(n, 1, true));
  strikerAnims->Add("DropBall", MakeAnim("DropBall", 2, false, "DropBall", 1.0f));
  // Both run-ups carry the kick event at 1.2 of their 2 seconds, so a test that waits
  // kKickEventTime after the start works for either.
  strikerAnims->Add("LRun", MakeAnim("LRun", 2, false, "ShootBall", kKickEventTime));
  strikerAnims->Add("RRun", MakeAnim("RRun", 2, false, "ShootBall", kKickEventTime));
  strikerAnims->defaultState = "Idle-0";
  Animator& strikerAnimator = strikerObj.AddComponent<Animator>();
  strikerAnimator.controller = strikerAnims;
  AddFigureRig(s, strikerObj, 20);
  // Added after the animator and the rig, so both are already in place when the component is
  // created.
  Footballer& striker = strikerObj.AddComponent<Footballer>();
  for (int i = 0; i < 12; ++i) {
    striker.uniform.push_back(MakeTexture("uniform" + std::to_string(i)));
    striker.shorts.push_back(MakeTexture("shorts" + std::to_string(i)));
    striker.socks.push_back(MakeTexture("socks" + std::to_string(i)));
  }
  for (int i = 0; i < 10; ++i) striker.shoes.push_back(MakeTexture("shoes" + std::to_string(i)));
  // The two starts mirror each other across x = 0, 2.7 behind the ball. A yaw of 160 from x = -1.2
  // turns the figure towards the goal and inwards to the ball, as -160 does from the other side.
  // The first start matches where the object was created.
  striker.startPosL = Vec3(-1.2f, 0, -38.8f);
  striker.startPosR = Vec3(1.2f, 0, -38.8f);
  striker.startRotL = 160;
  striker.startRotR = -160;

  // The keeper.
  GameObject& keeperObj = Make(s, "Goalkeeper", nullptr, Vec3(0, 0, kGoalLineZ + 0.5f));
  auto keeperAnims = std::make_shared<AnimatorController>();
  for (const char* n : {"Walk", "Idle-0", "Idle-1", "Idle-2"})
    keeperAnims->Add(n, MakeAnim(n, 1, true));
  // Each goal zone has a one-shot clip named after it, so the same string identifies the trigger,
  // the GoalSides child and the keeper's state.
  for (const char* z : kGoalZones) keeperAnims->Add(z, MakeAnim(z, 1.2f));
  Animator& keeperAnimator = keeperObj.AddComponent<Animator>();
  keeperAnimator.controller = keeperAnims;
  // Zero hair models leaves the head without children; the rest of the rig is the same as the
  // striker's.
  AddFigureRig(s, keeperObj, 0);
  keeperObj.AddComponent<MeshCollider>();
  GameObject& sides = Make(s, "GoalSides", T(keeperObj));
  // Uses the same column-then-row order as the goal's triggers, so index i means the same zone in
  // both. For i = 5 the column is 1 and the row 2, giving x = 0 and y = 2.0, close to that
  // trigger's centre at 2.03.
  for (int i = 0; i < 9; ++i) {
    const int col = i / 3, row = i % 3;
    Make(s, kGoalZones[i], T(sides), Vec3(2.4f - 2.4f * float(col), 0.4f + 0.8f * float(row), 0));
  }
  // The tag sits on this child, not on the keeper's root. The trigger spans y 0.2 to 1.8.
  GameObject& keeperTrigger = Make(s, "KeeperTrigger", T(keeperObj), Vec3(0, 1, 0));
  keeperTrigger.tag = "Goalkeeper";
  keeperTrigger.AddComponent<BoxCollider>(Vec3(0.6f, 1.6f, 0.4f)).SetTrigger(true);
  GoalKeeper& keeper = keeperObj.AddComponent<GoalKeeper>();
  keeper.goalSides = Ref<Transform>(sides.transform());
  keeper.startPos = Vec3(0, 0, kGoalLineZ + 0.5f);
  keeper.startRot = Vec3(0, 0, 0);

  // Free-kick positions with their walls.
  GameObject& positions = Make(s, "FreekickPositions");
  const Vec3 spots[4] = {{9, 0, -30}, {0, 0, -28}, {-9, 0, -31}, {-13, 0, -28}};
  // Each yaw turns its position's forward axis roughly towards the goal's centre. From (9, -30)
  // that direction is (-9, -22.5), about -158 degrees, close to the -160 used.
  const float yaws[4] = {-160, -180, 160, 150};
  for (int i = 0; i < 4; ++i) {
    GameObject& p = Make(s, "Position" + std::to_string(i), T(positions), spots[i]);
    p.transform().SetEulerAngles(Vec3(0, yaws[i], 0));
    GameObject& spot = Make(s, "Spot", T(p), Vec3(0.8f, 0, 2.5f));
    (void)spot;
    GameObject& wall = Make(s, "Wall", T(p), Vec3(0, 0.9f, -9.15f));
    wall.tag = "Wall";
    wall.AddComponent<BoxCollider>(Vec3(2.5f, 1.8f, 0.4f));
    // Walls start inactive in all four scenes, so none of them blocks a shot until it is switched
    // on.
    wall.SetActive(false);
  }

  // Thrown fruit.
  GameObject& spawns = Make(s, "FruitSpawns");
  for (int i = 0; i < 4; ++i)
    Make(s, "Spawn" + std::to_string(i), T(spawns), Vec3(-20 + 13 * float(i), 6, -20));

  // The HUD.
  GameObject& canvasObj = Make(s, "Canvas");
  canvasObj.AddComponent<Canvas>();
  GameObject& hud = Make(s, "Hud", T(canvasObj));
  GameObject& screen0 = Make(s, "Screen0", T(hud));
  // The strip's children end up in this order: MyLamps, MyName, Vs, BotName, Spacer, BotLamps,
  // MyAvatar, BotAvatar. Vs and Spacer have no components, but they hold their places in the index
  // count.
  GameObject& strip = Make(s, "ScoreStrip", T(screen0));
  GameObject& myLamps = Make(s, "MyLamps", T(strip));
  SpritePtr lampEmpty = MakeSprite("lampEmpty"), lampGoal = MakeSprite("lampGoal"),
            lampOut = MakeSprite("lampOut");
  for (int i = 0; i < 3; ++i)
    AddImage(Make(s, "Lamp" + std::to_string(i), T(myLamps))).sprite = lampEmpty;
  GameObject& myName = Make(s, "MyName", T(strip));
  AddText(Make(s, "Text", T(myName)), "designer me");
  Make(s, "Vs", T(strip));
  GameObject& botName = Make(s, "BotName", T(strip));
  AddText(Make(s, "Text", T(botName)), "designer bot");
  Make(s, "Spacer", T(strip));
  GameObject& botLamps = Make(s, "BotLamps", T(strip));
  for (int i = 0; i < 3; ++i)
    AddImage(Make(s, "Lamp" + std::to_string(i), T(botLamps))).sprite = lampEmpty;
  GameObject& stickRoot = Make(s, "StickArea", T(screen0));
  GameObject& stick = Make(s, "Joystick", T(stickRoot));
  stick.AddComponent<Joystick>();
  GameObject& shootArea = Make(s, "ShootArea", T(screen0));
  GameObject& shootBtn = Make(s, "ShootButton", T(shootArea));
  Button& shoot = shootBtn.AddComponent<Button>();
  GameObject& sliderObj = Make(s, "CurveSlider", T(shootArea));
  Slider& slider = sliderObj.AddComponent<Slider>();
  slider.minValue = -1;
  slider.maxValue = 1;
  GameObject& myAvatar = Make(s, "MyAvatar", T(strip));
  Image& myAvatarImg = AddImage(myAvatar);
  // Disables just the image; the object itself stays active, so enabling the component is enough
  // to show it.
  myAvatarImg.SetEnabled(false);
  GameObject& botAvatar = Make(s, "BotAvatar", T(strip));
  Image& botAvatarImg = AddImage(botAvatar);
  botAvatarImg.SetEnabled(false);
  GameObject& pauseBtn = Make(s, "PauseButton", T(hud));
  Button& pauseButton = pauseBtn.AddComponent<Button>();

  GameObject& pausePanel = Make(s, "PausePanel", T(canvasObj));
  AddImage(Make(s, "Dim", T(pausePanel)), 0);
  GameObject& question = Make(s, "Question", T(pausePanel));
  Button& yes = Make(s, "Yes", T(question)).AddComponent<Button>();
  Button& no = Make(s, "No", T(question)).AddComponent<Button>();
  // Hidden separately from its panel: activating PausePanel alone brings up the Dim image, still
  // at alpha 0, and the question needs its own activation.
  question.SetActive(false);
  pausePanel.SetActive(false);

  GameObject& conn = Make(s, "ConnectionPanel", T(canvasObj));
  AddImage(Make(s, "Dim", T(conn)), 0.6f);
  GameObject& box = Make(s, "Box", T(conn));
  AddText(Make(s, "Title", T(box)), "!");
  GameObject& msg = Make(s, "Message", T(box));
  AddText(Make(s, "Text", T(msg)));
  Button& close = Make(s, "Close", T(box)).AddComponent<Button>();
  // Like the pause question, the button has its own switch, so the connection panel can be shown
  // without a way to close it.
  close.gameObject().SetActive(false);
  conn.SetActive(false);

  Make(s, "HudExtra", T(canvasObj));
  GameObject& curtain = Make(s, "Curtain", T(canvasObj));
  // The scene begins with the curtain fully opaque.
  AddImage(curtain, 1);

  // The result screen.
  GameObject& result = Make(s, "MatchResult");
  Make(s, "Backdrop", T(result));
  // The result models share this one controller, so a state added or changed here applies to both.
  auto resultAnims = std::make_shared<AnimatorController>();
  resultAnims->Add("Win", MakeAnim("Win", 1, true));
  resultAnims->Add("Lose", MakeAnim("Lose", 1, true));
  GameObject& myModel = Make(s, "MyModel", T(result));
  myModel.AddComponent<Animator>().controller = resultAnims;
  AddFigureRig(s, myModel, 20);
  const bool test = s.name() == kSceneTest;
  // Leaving out the second model moves the later children up by one: ResultPanel is child 2 of
  // MatchResult in this scene and child 3 in the others.
  if (!test) {
    GameObject& botModel = Make(s, "BotModel", T(result));
    botModel.AddComponent<Animator>().controller = resultAnims;
    AddFigureRig(s, botModel, 20);
  }
  GameObject& panel = Make(s, "ResultPanel", T(result));
  GameObject& content = Make(s, "Content", T(panel));
  GameObject& rows = Make(s, "Rows", T(content));
  AddText(Make(s, "Text", T(Make(s, "MyName", T(rows)))));
  AddImage(Make(s, "Image", T(Make(s, "MyAvatar", T(rows))))).SetEnabled(false);
  GameObject& score = Make(s, "Score", T(rows));
  AddText(Make(s, "My", T(score)), "-");
  AddText(Make(s, "Dash", T(score)), ":");
  AddText(Make(s, "Bot", T(score)), "-");
  AddText(Make(s, "Text", T(Make(s, "BotName", T(rows)))), "designer bot");
  AddImage(Make(s, "Image", T(Make(s, "BotAvatar", T(rows)))));
  AddImage(Make(s, "PanelCurtain", T(panel)), 1);
  GameObject& winRibbon = Make(s, "WinRibbon", T(result));
  winRibbon.SetActive(false);
  GameObject& loseRibbon = Make(s, "LoseRibbon", T(result));
  loseRibbon.SetActive(false);
  GameObject& reward = Make(s, "Reward2X", T(result));
  reward.SetActive(false);
  Make(s, "MenuButton", T(result)).AddComponent<Button>();
  // Deactivated at the root after the whole tree is built. The ribbons and the reward are also off
  // individually, so activating the root does not reveal them.
  result.SetActive(false);

  GameObject& animCam = Make(s, "IntroCamera", nullptr, Vec3(20, 12, -20));
  // Ranks above the main camera, whose depth is 1.
  animCam.AddComponent<Camera>().depth = 5;
  GameObject& detectKeeper = Make(s, "DetectGoalkeeper");
  GameObject& detectStriker = Make(s, "DetectFootballer");

  // The controller on the main camera, wired last.
  auto make = [&](const char* n) -> Ref<AudioSource> {
    return Ref<AudioSource>(AddSource(Make(s, n, T(cam)), n));
  };
  o.ball = Ref<GameObject>(ballObj);
  o.goalkeeper = Ref<GameObject>(keeperObj);
  o.footballer = Ref<GameObject>(strikerObj);
  o.matchResult = Ref<GameObject>(result);
  o.canvas = Ref<GameObject>(canvasObj);
  o.animCam = Ref<GameObject>(animCam);
  o.pauseBtnObj = Ref<GameObject>(pauseBtn);
  o.detectGoalkeeper = Ref<GameObject>(detectKeeper);
  o.detectFootballer = Ref<GameObject>(detectStriker);
  o.ballArrow = Ref<Transform>(arrow.transform());
  o.gloveObj = Ref<Transform>(glove.transform());
  o.fruitSpawnPositions = Ref<Transform>(spawns.transform());
  o.ballRb = Ref<Rigidbody>(ballRb);
  o.myAvatarImg = Ref<Image>(myAvatarImg);
  o.opponentAvatarImg = Ref<Image>(botAvatarImg);
  o.ballSlider = Ref<Slider>(slider);
  o.footballerAnimator = Ref<Animator>(strikerAnimator);
  o.screens = {Ref<GameObject>(screen0)};
  for (const char* fruit : {"Tomato", "Banana"}) {
    std::string name = fruit;
    // The factory runs long after this loop, so it holds its own copy of the name; a reference
    // would dangle. It builds into the scene passed in at the call, not into `s`.
    o.fruitsPrefab.push_back([name](Scene& scene) -> GameObject& {
      GameObject& g = scene.CreateObject("Fruit" + name);
      g.AddComponent<Rigidbody>(RigidbodyDesc{0.2f});
      g.AddComponent<SphereCollider>(0.1f);
      return g;
    });
  }
  o.lampEmpty = lampEmpty;
  o.lampGoal = lampGoal;
  o.lampOut = lampOut;
  o.penaltySound = make("PenaltySound");
  o.announcerAS = make("Announcer");
  o.startSoundAS = make("StartSound");
  o.firstPenaltyAS = make("FirstPenalty");
  o.crowdedAS = make("Crowd");
  o.whistleAS = make("Whistle");
  o.penaltyClip = MakeClip("penalty");
  o.normalGoalSound = MakeClip("normalGoal");
  o.awesomeGoalSound1 = MakeClip("awesomeGoal1");
  o.awesomeGoalSound2 = MakeClip("awesomeGoal2");
  for (int i = 0; i < 12; ++i)
    o.opponentAvatars.push_back(MakeSprite("avatar" + std::to_string(i)));
  for (int i = 0; i < 13; ++i) o.randomNames.push_back("handle" + std::to_string(i));
  o.winRibbonObj = Ref<GameObject>(winRibbon);
  o.loseRibbonObj = Ref<GameObject>(loseRibbon);
  o.randomPositionParent = Ref<Transform>(positions.transform());
  o.rewardBtn = Ref<GameObject>(reward);
  // The same object that `ball.ballDots` refers to, so the controller and the ball act on one path
  // marker.
  o.ballDots = Ref<Transform>(dotsRoot.transform());

  // The buttons, as the designer wires them.
  Ref<Offline> ctl(o);
  // Shooting needs press and release as separate events, because the two ends of a hold call
  // different methods; the other buttons act on a completed click.
  shoot.onPress.AddListener([ctl] {
    if (ctl) ctl->ShootBtnDown();
  });
  shoot.onRelease.AddListener([ctl] {
    if (ctl) ctl->ShootBtnUp();
  });
  pauseButton.onClick.AddListener([ctl] {
    if (ctl) ctl->PauseBtn();
  });
  yes.onClick.AddListener([ctl] {
    if (ctl) ctl->PauseYesBtn();
  });
  no.onClick.AddListener([ctl] {
    if (ctl) ctl->PauseNoBtn();
  });
  close.onClick.AddListener([ctl] {
    if (ctl) ctl->ConnectionProblemCloseBtn();
  });
}

// The one builder is registered under four names and tells them apart by `s.name()` when it runs,
// so the names here and the ones it compares with must come from the same constants.
void RegisterTestMatchScenes(Engine& engine) {
  for (std::string_view name : {kSceneTraining, kScenePenalty, kSceneFreekick, kSceneTest})
    engine.scenes().Register(std::string(name), BuildTestMatchScene);
}

}  // namespace sk
