// One builder for the four match scenes.
//
// [SECTION] Ball, path marker, arrow and glove
// [SECTION] Free kicks
// [SECTION] Thrown fruit
// [SECTION] Wiring: one function per script
// [SECTION] The builder
#include "content/match_scene.h"

#include <cmath>
#include <iterator>
#include <string>

#include "actors/ball.h"
#include "actors/footballer.h"
#include "actors/goal_keeper.h"
#include "content/advert_overlay.h"
#include "content/ambience.h"
#include "content/avatars.h"
#include "content/crowd_sounds.h"
#include "content/figures.h"
#include "content/goal_net.h"
#include "content/handles.h"
#include "content/hud_words.h"
#include "content/intro_camera.h"
#include "content/meshes.h"
#include "content/outfits.h"
#include "content/scene_util.h"
#include "content/sounds.h"
#include "content/stadium.h"
#include "content/textures.h"
#include "content/words.h"
#include "match/match_moment.h"
#include "match/match_profile.h"
#include "match/offline.h"
#include "match/pitch.h"
#include "platform/anim/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/memory.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/store/store.h"
#include "platform/ui/event_system.h"
#include "profile/profile.h"

namespace sk::content {

using namespace pitch;

namespace {

// [SECTION] Ball, path marker, arrow and glove

MeshPtr ArrowMesh() {
  static MeshPtr mesh = [] {
    // Flat on the ground under the ball, pointing along local -z (the aim direction). u runs
    // across, v from the base (0) to the tip (1), so the fill climbs towards the tip.
    auto m = std::make_shared<Mesh>();
    m->name = "AimArrow";
    MeshBuilder mb(*m);
    const float y = -kBallRadius + 0.02f, base = -0.3f, neck = -2.5f, tip = -3.3f;
    const float len = tip - base;
    auto v = [&](float z) { return (z - base) / len; };
    mb.Quad({-0.2f, y, base}, {0.2f, y, base}, {0.2f, y, neck}, {-0.2f, y, neck}, {0, 1, 0},
            {0.3f, 0}, {0.7f, 0}, {0.7f, v(neck)}, {0.3f, v(neck)});
    mb.Triangle({-0.55f, y, neck}, {0.55f, y, neck}, {0, y, tip}, {0, 1, 0}, {0, v(neck)},
                {1, v(neck)}, {0.5f, 1});
    m->boneWeights.assign(m->vertices.size(), BoneWeight{});
    m->bindposes = {Mat4(1)};
    return m;
  }();
  return mesh;
}

struct BallParts {
  GameObject* ball;
  Transform* arrow;
  Transform* shadow;
};

BallParts BuildBall(Scene& scene, Transform* parent, Vec3 position) {
  GameObject& ball = scene.CreateObject("Ball", parent);
  ball.tag = "Ball";
  ball.transform().SetPosition(position);
  RigidbodyDesc rd;
  rd.mass = kBallMass;
  rd.drag = 0.08f;
  rd.angularDrag = 0.6f;
  rd.continuousCollision = true;
  ball.AddComponent<Rigidbody>(rd);
  auto& col = ball.AddComponent<SphereCollider>(kBallRadius);
  col.SetMaterial({0.62f, 0.5f, 0.02f});
  auto& kick = ball.AddComponent<AudioSource>();
  kick.clip = Sounds().kick;
  kick.volume = mix::kKick;

  // :0 the aim arrow; its child 0 carries the arrow mesh with the power fill.
  GameObject& arrow = Obj(scene, "BallArrow", &ball.transform());
  GameObject& arrowMesh = Obj(scene, "ArrowMesh", &arrow.transform());
  auto& smr = arrowMesh.AddComponent<SkinnedMeshRenderer>();
  smr.sharedMesh = ArrowMesh();
  smr.bones = {Ref<Transform>(arrowMesh.transform())};
  auto mat = std::make_shared<Material>("AimArrow");
  mat->name = "AimArrow";
  mat->renderQueue = 3000;
  mat->SetMainTexture(WhiteTexture());
  mat->SetColor("_Color", Color(1, 1, 1, 1));
  mat->SetColor("_FillColor", Color::Hex(0xffc72c));
  mat->SetFloat("_Fill", 0);
  smr.sharedMaterials.push_back(mat);

  // :1 a faint halo so the ball stands out against the crowd; :2 the ball itself.
  static MeshPtr halo = SphereMesh(kBallRadius * 1.35f, 12, 8);
  static MeshPtr sphere = SphereMesh(kBallRadius, 20, 12);
  AddMesh(Obj(scene, "Halo", &ball.transform()), halo,
          TransparentMaterial(WhiteTexture(), Color(1, 1, 1, 0.18f), "BallHalo"));
  AddMesh(Obj(scene, "Visual", &ball.transform()), sphere,
          LitMaterial(BallTexture(), Color::White(), "Ball"));
  // :3 the fake shadow; the ball detaches it when enabled, so it is the last child.
  static MeshPtr blob = GroundQuadMesh(0.42f, 0.42f);
  GameObject& shadow = Obj(scene, "FakeShadow", &ball.transform(), {0, -kBallRadius + 0.035f, 0});
  AddMesh(shadow, blob, TransparentMaterial(ShadowTexture(), Color::White(), "Shadow"));
  return {&ball, &arrow.transform(), &shadow.transform()};
}

Transform& BuildBallDots(Scene& scene, Vec3 position) {
  GameObject& dots = scene.CreateObject("BallDots");
  dots.transform().SetPosition(position);
  dots.transform().SetEulerAngles({0, 180, 0});
  GameObject& path = Obj(scene, "PathDots", &dots.transform());
  GameObject& ctrl = Obj(scene, "ControlPoints", &dots.transform());
  Obj(scene, "Start", &ctrl.transform(), kCurveStart);
  Obj(scene, "Middle", &ctrl.transform(), kCurveMiddle);
  Obj(scene, "End", &ctrl.transform(), kCurveEnd);
  static MeshPtr dotMesh = SphereMesh(0.07f, 8, 6);
  auto mat = UnlitMaterial(WhiteTexture(), Color(1, 1, 1, 1), "PathDot");
  for (int i = 0; i < kPathDots; ++i) {
    float t = float(i) / 16.f;
    // Straight until the controller bends it: the same curve it lays out.
    Vec3 p = (1 - t) * (1 - t) * kCurveStart + 2 * (1 - t) * t * kCurveMiddle + t * t * kCurveEnd;
    GameObject& dot = Obj(scene, "Dot" + std::to_string(i), &path.transform(), p);
    float s = 1.f - 0.35f * t;  // smaller towards the goal, so the path reads in depth
    dot.transform().SetLocalScale(Vec3(s));
    AddMesh(dot, dotMesh, mat);
  }
  return dots.transform();
}

Transform& BuildGlove(Scene& scene) {
  // Faces -z: the player keeps goal from the camera behind the goal.
  GameObject& glove = scene.CreateObject("GloveMarker");
  glove.transform().SetPosition({0, 1.2f, kGoalLineZ - 0.4f});
  static MeshPtr quad = QuadMesh(0.7f, 0.7f);
  AddMesh(glove, quad, TransparentMaterial(GloveTexture(), Color::White(), "Glove"));
  glove.SetActive(false);
  return glove.transform();
}

// [SECTION] Free kicks

Transform& BuildFreekickPositions(Scene& scene) {
  GameObject& parent = scene.CreateObject("FreekickPositions");
  static MeshPtr defender[2] = {DefenderMesh(2, 1, 10, 0), DefenderMesh(2, 1, 12, 1)};
  const auto& spots = FreekickSpots();
  for (size_t i = 0; i < spots.size(); ++i) {
    const FreekickSpot& s = spots[i];
    GameObject& p = ObjAt(scene, "FreekickPosition" + std::to_string(i), &parent.transform(),
                          s.ball, {0, s.yaw, 0});
    // :0 the striker's spot, behind and to the striker's left of the ball, facing it.
    Vec3 local{-1.4f, -kBallRadius, -2.6f};
    float face = std::atan2(-local.x, -local.z) * kRad2Deg;
    Obj(scene, "StrikerSpot", &p.transform(), local, {0, face, 0});

    // :1 the wall, 9.15 m out on the line to the near post's side of the goal.
    Vec3 b{s.ball.x, 0, s.ball.z};
    float aimX = std::abs(b.x) > 1 ? (b.x > 0 ? 1.8f : -1.8f) : 0.f;
    Vec3 dir = glm::normalize(Vec3(aimX, 0, kGoalLineZ) - b);
    Vec3 w = b + dir * 9.15f;
    float yaw = std::atan2(-dir.x, -dir.z) * kRad2Deg;  // the wall faces the ball
    GameObject& wall = ObjAt(scene, "Wall", &p.transform(), w, {0, yaw, 0});
    wall.tag = "Wall";
    const int men = 4;
    const float gap = 0.56f;
    auto& col = wall.AddComponent<BoxCollider>(Vec3(gap * men + 0.1f, 1.9f, 0.45f));
    col.SetCenter({0, 0.95f, 0});
    col.SetMaterial({0.3f, 0.6f, 0});
    for (int k = 0; k < men; ++k)
      AddMesh(Obj(scene, "Defender" + std::to_string(k), &wall.transform(),
                  {(float(k) - (men - 1) * 0.5f) * gap, 0, 0}),
              defender[k % 2], LitMaterial(PaletteTexture(), Color::White(), "Defender"));
    wall.SetActive(false);
  }
  return parent.transform();
}

// [SECTION] Thrown fruit

std::vector<Prefab> FruitPrefabs() {
  struct FruitDesc {
    const char* name;
    float radius;
    unsigned color;
    Vec3 scale;
  };
  const FruitDesc fruits[] = {{"Tomato", 0.06f, 0xe63946, {1, 0.9f, 1}},
                              {"Apple", 0.07f, 0x70c040, {1, 1, 1}},
                              {"Orange", 0.075f, 0xf77f00, {1, 1, 1}},
                              {"Banana", 0.05f, 0xffd60a, {0.8f, 0.8f, 2.6f}}};
  // The meshes are the same every match; the materials are each scene's own.
  static const std::vector<MeshPtr> meshes = [&] {
    std::vector<MeshPtr> v;
    for (const FruitDesc& f : fruits) {
      auto mesh = std::make_shared<Mesh>();
      MeshBuilder(*mesh).Sphere(Vec3(0), f.radius, 10, 7, glm::scale(Mat4(1), f.scale));
      v.push_back(mesh);
    }
    return v;
  }();
  std::vector<Prefab> out;
  for (size_t i = 0; i < std::size(fruits); ++i) {
    const FruitDesc& f = fruits[i];
    MeshPtr mesh = meshes[i];
    MaterialPtr mat = LitMaterial(WhiteTexture(), Color::Hex(f.color), f.name);
    std::string name = f.name;
    float r = f.radius * std::max({f.scale.x, f.scale.y, f.scale.z}) * 0.8f;
    out.push_back([mesh, mat, name, r](Scene& scene) -> GameObject& {
      GameObject& g = scene.CreateObject(name);
      AddMesh(g, mesh, mat);
      RigidbodyDesc rd;
      rd.mass = 0.7f;  // thrown at the striker, they arrive within half a second
      rd.drag = 0.05f;
      // Props: they need no swept collision, and they let the world step at its coarse rate
      // while only they are in flight.
      rd.continuousCollision = false;
      g.AddComponent<Rigidbody>(rd);
      g.AddComponent<SphereCollider>(r).SetMaterial({0.2f, 0.8f, 0.1f});
      return g;
    });
  }
  return out;
}

Transform& BuildFruitSpawns(Scene& scene) {
  GameObject& root = scene.CreateObject("FruitSpawnPositions");
  int n = 0;
  auto add = [&](Vec3 p) { Obj(scene, "Spawn" + std::to_string(n++), &root.transform(), p); };
  for (float z : {-46.f, -41.f, -36.f}) {
    add({42.5f, 2.6f, z});
    add({-42.5f, 2.6f, z});
  }
  for (float x : {-9.f, 0.f, 9.f}) add({x, 2.8f, -61.f});
  return root.transform();
}

// [SECTION] Wiring: one function per script

void WireBall(MatchScene& m) {
  auto& b = m.ball->AddComponent<Ball>();
  b.fakeShadow = m.shadow;
  b.startPos = kPenaltySpot;
  b.ballDots = m.ballDots;
}

void WireFootballer(MatchScene& m) {
  auto& f = m.striker->AddComponent<Footballer>();
  const OutfitTextures& o = Outfits();
  f.uniform = o.uniforms;
  f.shorts = o.shorts;
  f.socks = o.socks;
  f.shoes = o.shoes;
  f.startPosL = kStartPosL;
  f.startPosR = kStartPosR;
  f.startRotL = kStartRotL;
  f.startRotR = kStartRotR;
}

void WireGoalKeeper(MatchScene& m) {
  auto& k = m.keeper->AddComponent<GoalKeeper>();
  k.goalSides = m.goal.keeperMarks;
  // The gamepad's aim while keeping goal: a ring facing the camera behind the goal.
  GameObject& marker = m.keeper->scene()->CreateObject("PadAimMarker");
  static MeshPtr quad = QuadMesh(0.7f, 0.7f);
  AddMesh(marker, quad,
          TransparentMaterial(RingSprite()->texture, Color::Hex(0xffc72c), "PadAimMarker"));
  marker.SetActive(false);
  k.padMarker = Ref<Transform>(marker.transform());
  k.startPos = kKeeperPos;
  k.startRot = Vec3(0);
  for (BoxCollider* box : m.keeper->GetComponentsInChildren<BoxCollider>(true))
    if (box->gameObject().name == "Glove")
      box->gameObject().AddComponent<KeeperGlove>().keeper = Ref<GoalKeeper>(k);
}

/// The keyboard's and the gamepad's way to the HUD: Space (A) holds the shoot button, Escape
/// (Start) presses pause, the arrows and WASD (the left stick) move the aim stick, the
/// shoulders and the right stick move the curve, and Enter (A) presses the focused button.
void WireKeys(MatchScene& m) {
  EventSystem& events = Engine::Get().events();
  events.SetShortcut(Shortcut::Shoot, m.hud.shootButton);
  events.SetShortcut(Shortcut::Pause, m.hud.pauseButtonButton);
  events.SetJoystickShortcut(m.hud.joystick);
  events.SetSliderShortcut(m.hud.curveSlider);
  events.SetFocus(nullptr);
  // One pointer (a mouse) must be able to aim and then press the shoot button, as the keys
  // can: the stick stays where it is left, and each turn set-up centres it.
  if (m.hud.joystick) m.hud.joystick->recentreOnRelease = false;
  // Escape opens the pause panel; Enter then answers "No", the answer that loses nothing.
  if (m.hud.pauseButtonButton) {
    m.hud.pauseButtonButton->onClick.AddListener([no = m.hud.pauseNo] {
      if (no) Engine::Get().events().SetFocus(no);
    });
  }
}

void WireOffline(MatchScene& m) {
  Offline& o = m.mainCamera->AddComponent<Offline>();
  const MatchSounds& s = Sounds();
  o.ball = m.ball;
  o.goalkeeper = m.keeper;
  o.footballer = m.striker;
  o.matchResult = m.matchResult;
  o.canvas = m.hud.canvas;
  o.animCam = m.animCam;
  o.pauseBtnObj = m.hud.pauseButton;
  o.detectGoalkeeper = m.hud.detectGoalkeeper;
  o.detectFootballer = m.hud.detectFootballer;
  o.ballArrow = m.ballArrow;
  o.gloveObj = m.glove;
  o.fruitSpawnPositions = m.fruitSpawnPositions;
  o.ballRb = m.ballRb;
  o.myAvatarImg = m.hud.myAvatar;
  o.opponentAvatarImg = m.hud.opponentAvatar;
  o.ballSlider = m.hud.curveSlider;
  o.footballerAnimator = m.strikerAnimator;
  o.screens = {m.hud.screen};
  o.fruitsPrefab = m.fruits;
  o.lampEmpty = LampEmptySprite();
  o.lampGoal = LampGoalSprite();
  o.lampOut = LampOutSprite();
  o.penaltySound = m.penaltySound;
  o.announcerAS = m.announcer;
  o.startSoundAS = m.startSound;
  o.firstPenaltyAS = m.firstPenalty;
  o.crowdedAS = m.crowdCheer;
  o.whistleAS = m.whistle;
  o.penaltyClip = s.penalty;
  o.normalGoalSound = s.normalGoal;
  o.awesomeGoalSound1 = s.awesomeGoal1;
  o.awesomeGoalSound2 = s.awesomeGoal2;
  o.opponentAvatars = AvatarSprites();
  o.randomNames = OpponentHandles();
  o.winRibbonObj = m.result.winRibbon;
  o.loseRibbonObj = m.result.loseRibbon;
  o.randomPositionParent = m.randomPositionParent;
  o.rewardBtn = m.result.rewardButtonObj;
  o.ballDots = m.ballDots;

  // The buttons call the controller while it lives.
  Ref<Offline> self(o);
  auto call = [self](void (Offline::*op)()) {
    return [self, op] {
      if (self) (self.get()->*op)();
    };
  };
  if (m.hud.shootButton) {
    m.hud.shootButton->onPress.AddListener(call(&Offline::ShootBtnDown));
    m.hud.shootButton->onRelease.AddListener(call(&Offline::ShootBtnUp));
  }
  if (m.hud.pauseButtonButton)
    m.hud.pauseButtonButton->onClick.AddListener(call(&Offline::PauseBtn));
  if (m.hud.pauseYes) m.hud.pauseYes->onClick.AddListener(call(&Offline::PauseYesBtn));
  if (m.hud.pauseNo) m.hud.pauseNo->onClick.AddListener(call(&Offline::PauseNoBtn));
  if (m.hud.connectionClose)
    m.hud.connectionClose->onClick.AddListener(call(&Offline::ConnectionProblemCloseBtn));
  if (m.result.rewardButton) m.result.rewardButton->onClick.AddListener(call(&Offline::Reward2X));
  if (m.result.menuButton) m.result.menuButton->onClick.AddListener(call(&Offline::MenuBtn));
  WireKeys(m);
}

/// The moment of each shot: added after the actors' scripts, so it reads their poses after
/// they have moved for the frame.
void WireMoment(MatchScene& m, int language) {
  if (!m.hud.moment) return;
  const HudWords& w = WordsFor(language);
  MatchMoment& moment = m.hud.moment->AddComponent<MatchMoment>();
  moment.banner = m.hud.banner;
  moment.bannerText = m.hud.bannerText;
  moment.replayMark = m.hud.replayMark;
  moment.crowdAS = m.momentCrowd;
  moment.sideCamera = m.replaySide;
  moment.netCamera = m.replayNet;
  moment.roarClip = Sounds().roar;
  moment.groanClip = Sounds().groan;
  moment.goalWord = w.goal;
  moment.savedWord = w.saved;
  moment.missedWord = w.missed;
}

AudioSource& AudioChild(Scene& scene, Transform& parent, const char* name, AudioClipPtr clip,
                        float volume = 1) {
  GameObject& g = Obj(scene, name, &parent);
  auto& as = g.AddComponent<AudioSource>();
  as.clip = std::move(clip);
  as.volume = volume;
  return as;
}

}  // namespace

const std::vector<FreekickSpot>& FreekickSpots() {
  // Each ball lies about 9.5 m ahead of the camera pose the striker uses for that index, on
  // the edge of the area or a few metres outside it, facing the middle of the goal.
  static const std::vector<FreekickSpot> spots = [] {
    const Vec3 balls[] = {{9.44f, kBallRadius, -35.41f},
                          {0, kBallRadius, -34.46f},
                          {-6.8f, kBallRadius, -35.41f},
                          {-10.09f, kBallRadius, -31.64f}};
    std::vector<FreekickSpot> v;
    for (const Vec3& b : balls) {
      float yaw = std::atan2(-b.x, kGoalLineZ - b.z) * kRad2Deg;
      v.push_back({b, yaw});
    }
    return v;
  }();
  return spots;
}

// [SECTION] The builder

MatchScene BuildMatchScene(Scene& scene) {
  MatchScene m;
  // The player's text size holds for every word the scene shows.
  Text::SetGlobalScale(match_profile::LargeText() ? ProfileKeys::kLargeTextScale : 1.f);
  // A scene of another name is built as training.
  m.mode = ModeOf(scene.name());
  if (m.mode == MatchMode::None) m.mode = MatchMode::Training;
  const MatchMode mode = m.mode;
  const bool penalty = mode == MatchMode::Penalty, freekick = mode == MatchMode::Freekick;

  AddAdsManager(scene);
  BuildStadium(scene);
  m.goal = BuildGoal(scene);
  BuildGoalNet(scene, *m.goal.root);

  // The match camera, at the striker's view; the controller moves it every turn.
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition(kStrikerCamPos);
  cam.transform().SetEulerAngles(kStrikerCamEuler);
  auto& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 32;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 400;
  camera.backgroundColor = scene.renderSettings.skyColor;
  auto& music = cam.AddComponent<AudioSource>();
  music.clip = Sounds().music;
  music.loop = true;
  music.playOnAwake = true;
  music.volume = mix::kMusic;
  m.mainCamera = Ref<GameObject>(cam);

  // The intro camera: it outranks the match camera while its object is active.
  GameObject& intro = scene.CreateObject("AnimCam");
  auto& introCam = intro.AddComponent<Camera>();
  introCam.depth = 10;
  introCam.fieldOfView = 45;
  introCam.farClipPlane = 400;
  introCam.backgroundColor = scene.renderSettings.skyColor;
  auto& fly = intro.AddComponent<IntroFlyover>();
  fly.keys = IntroFlyover::PenaltyPath();
  fly.still = match_profile::ReducedMotion();
  intro.transform().SetPosition(fly.keys.front().position);
  intro.SetActive(penalty);
  m.animCam = Ref<GameObject>(intro);

  GameObject& audio = scene.CreateObject("Audio");
  const MatchSounds& s = Sounds();
  m.penaltySound = Ref<AudioSource>(
      AudioChild(scene, audio.transform(), "PenaltySound", s.penalty, mix::kPenaltyWhistle));
  m.announcer = Ref<AudioSource>(
      AudioChild(scene, audio.transform(), "Announcer", s.normalGoal, mix::kAnnouncer));
  m.startSound =
      Ref<AudioSource>(AudioChild(scene, audio.transform(), "StartSound", s.start, mix::kStart));
  m.firstPenalty = Ref<AudioSource>(
      AudioChild(scene, audio.transform(), "FirstPenalty", s.firstPenalty, mix::kAnnouncer));
  m.crowdCheer =
      Ref<AudioSource>(AudioChild(scene, audio.transform(), "CrowdCheer", s.cheer, mix::kCheer));
  m.whistle =
      Ref<AudioSource>(AudioChild(scene, audio.transform(), "Whistle", s.whistle, mix::kWhistle));
  m.momentCrowd =
      Ref<AudioSource>(AudioChild(scene, audio.transform(), "MomentCrowd", s.roar, mix::kMoment));

  // The striker: on its run-up spot, or at the start of the walk-in in the penalty match.
  GameObject& striker = BuildFigure(scene, "Striker", nullptr, FigureRole::Striker);
  if (penalty) {
    striker.transform().SetPosition(kWalkInStart);
    Vec3 to = pitch::kWalkInBallDrop - kWalkInStart;
    striker.transform().SetEulerAngles({0, std::atan2(to.x, to.z) * kRad2Deg, 0});
  } else {
    striker.transform().SetPosition(kStartPosL);
    striker.transform().SetEulerAngles({0, kStartRotL, 0});
  }
  m.striker = Ref<GameObject>(striker);
  m.strikerAnimator = Ref<Animator>(striker.GetComponent<Animator>());

  GameObject& keeper = BuildFigure(scene, "Keeper", nullptr, FigureRole::Keeper);
  keeper.transform().SetPosition(penalty ? kKeeperWalkInStart : kKeeperPos);
  if (penalty) keeper.transform().SetEulerAngles({0, -100, 0});
  const PhysicMaterial keeperSkin{0.35f, 0.5f, 0};
  keeper.AddComponent<MeshCollider>().SetMaterial(keeperSkin);
  // The gloves are drawn larger than the body's hands: each gets a solid box of its drawn
  // size, so a ball the picture shows on a glove meets it. The box rides a kinematic body, so
  // a glove that swings into the ball between two steps sweeps into it and strikes it, rather
  // than appearing round it.
  for (MeshRenderer* g : keeper.GetComponentsInChildren<MeshRenderer>(true)) {
    if (g->gameObject().name != "Glove" || !g->mesh || g->mesh->vertices.empty()) continue;
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& v : g->mesh->vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
    RigidbodyDesc rd;
    rd.isKinematic = true;
    rd.useGravity = false;
    // The physics steps between the frames' pictures: a glove that trailed from its last pose
    // would be a step behind the one drawn, and a ball drawn on its edge would slip past it.
    rd.leadsPose = true;
    g->gameObject().AddComponent<Rigidbody>(rd);
    auto& box = g->gameObject().AddComponent<BoxCollider>(hi - lo);
    box.SetCenter(0.5f * (lo + hi));
    box.SetMaterial(keeperSkin);
  }
  // The "Goalkeeper" trigger rides on the hips, so it follows the dive.
  if (Transform* hips = Child(&keeper.transform(), {1})) {
    GameObject& t = Obj(scene, "KeeperTrigger", hips, {0, 0.15f, 0});
    t.tag = "Goalkeeper";
    t.AddComponent<BoxCollider>(Vec3(0.5f, 0.75f, 0.32f)).SetTrigger(true);
    m.keeperTrigger = Ref<Transform>(t.transform());
  }
  m.keeper = Ref<GameObject>(keeper);

  // The ball: on the spot, carried by the striker for the walk-in, or on a free-kick spot.
  Vec3 ballPos = freekick ? FreekickSpots()[1].ball : kPenaltySpot;
  BallParts bp = BuildBall(scene, nullptr, ballPos);
  if (penalty) {
    bp.ball->transform().SetParent(&striker.transform(), false);
    bp.ball->transform().SetLocalPosition({0.28f, 1.02f, 0.2f});
    bp.ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  }
  m.ball = Ref<GameObject>(*bp.ball);
  m.ballRb = Ref<Rigidbody>(bp.ball->GetComponent<Rigidbody>());
  m.ballArrow = Ref<Transform>(bp.arrow);
  m.shadow = Ref<Transform>(bp.shadow);
  m.ballDots = Ref<Transform>(BuildBallDots(scene, freekick ? ballPos : kPenaltySpot));
  m.glove = Ref<Transform>(BuildGlove(scene));
  m.fruitSpawnPositions = Ref<Transform>(BuildFruitSpawns(scene));
  m.fruits = FruitPrefabs();
  BuildAmbience(scene, mode, *bp.arrow);
  if (freekick) m.randomPositionParent = Ref<Transform>(BuildFreekickPositions(scene));

  // The words follow the stored language; a profile the menu never set up reads as English.
  const int language = match_profile::WordsLanguage();
  m.hud = BuildHud(scene, mode, language);
  m.result = BuildResultScreen(scene, mode, language);
  m.matchResult = m.result.root;

  WireBall(m);
  // Last of the roots: the instant replay's cameras, switched on only while a replay picture is
  // drawn: one beside the goal, level with the six-yard box, as a broadcast's; one in the back
  // of the net.
  auto replayCamera = [&](const char* name, Vec3 at, float fov) -> Camera& {
    GameObject& g = scene.CreateObject(name);
    g.transform().SetPosition(at);
    auto& c = g.AddComponent<Camera>();
    c.depth = 50;
    c.fieldOfView = fov;
    c.nearClipPlane = 0.1f;
    c.farClipPlane = 400;
    c.backgroundColor = scene.renderSettings.skyColor;
    g.SetActive(false);
    return c;
  };
  m.replaySide =
      Ref<Camera>(replayCamera("ReplaySideCamera", Vec3(-15.f, 2.6f, kGoalLineZ + 5.5f), 40));
  m.replayNet = Ref<Camera>(
      replayCamera("ReplayNetCamera", Vec3(0.6f, 1.1f, kGoalLineZ - kNetDepth + 0.25f), 70));

  WireFootballer(m);
  WireGoalKeeper(m);
  WireOffline(m);
  WireMoment(m, language);
  return m;
}

std::vector<std::future<void>> MakeMatchContentInBackground() {
  std::vector<std::future<void>> work;
  // Each worker's arena keeps the scratch of what it made until it is handed back.
  work.push_back(std::async(std::launch::async, [] {
    Sounds();
    CrowdRecordings();
    memory::ReleaseFreeMemory();
  }));
  work.push_back(std::async(std::launch::async, [] {
    AvatarSprites();
    memory::ReleaseFreeMemory();
  }));
  return work;
}

void RegisterMatchScenes(SceneManager& scenes) {
  Offline::connectionMessages[0] = Words("connection.internet");
  Offline::connectionMessages[1] = Words("connection.server");
  for (MatchMode mode :
       {MatchMode::Training, MatchMode::Penalty, MatchMode::Freekick, MatchMode::Test})
    scenes.Register(SceneName(mode), [](Scene& scene) { BuildMatchScene(scene); });
}

}  // namespace sk::content
