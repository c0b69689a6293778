// Low-poly figures on a small skeleton of child transforms, and their animation states.
//
// [SECTION] Skeleton and body
// [SECTION] Hair models
// [SECTION] Clips
// [SECTION] Defenders
#include "content/figures.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/meshes.h"
#include "content/outfits.h"
#include "content/textures.h"
#include "platform/game_object.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/skinned_mesh_renderer.h"

namespace sk::content {

// [SECTION] Skeleton and body

namespace {

struct BoneDef {
  const char* name;
  int parent;  // index into the table, -1 for the armature
  Vec3 local;
};

// Child order matters: Hips:2 is the spine, Chest:1 the neck, so the head (the hair container)
// sits at figure:1/0/2/0/1/0.
const BoneDef kBones[] = {
    {"Hips", -1, {0, 0.95f, 0}},           // 0
    {"LeftUpLeg", 0, {-0.1f, -0.05f, 0}},  // 1
    {"LeftLeg", 1, {0, -0.42f, 0}},        // 2
    {"LeftFoot", 2, {0, -0.42f, 0}},       // 3
    {"RightUpLeg", 0, {0.1f, -0.05f, 0}},  // 4
    {"RightLeg", 4, {0, -0.42f, 0}},       // 5
    {"RightFoot", 5, {0, -0.42f, 0}},      // 6
    {"Spine", 0, {0, 0.12f, 0}},           // 7
    {"Chest", 7, {0, 0.22f, 0}},           // 8
    {"LeftArm", 8, {-0.23f, 0.17f, 0}},    // 9
    {"LeftForeArm", 9, {0, -0.27f, 0}},    // 10
    {"LeftHand", 10, {0, -0.25f, 0}},      // 11
    {"Neck", 8, {0, 0.24f, 0}},            // 12
    {"Head", 12, {0, 0.07f, 0}},           // 13
    {"RightArm", 8, {0.23f, 0.17f, 0}},    // 14
    {"RightForeArm", 14, {0, -0.27f, 0}},  // 15
    {"RightHand", 15, {0, -0.25f, 0}},     // 16
};
constexpr int kBoneCount = int(std::size(kBones));

std::string BonePath(int i) {
  std::string path = kBones[i].name;
  for (int p = kBones[i].parent; p >= 0; p = kBones[p].parent)
    path = std::string(kBones[p].name) + "/" + path;
  return "Armature/" + path;
}

struct PartDef {
  int bone;
  Vec3 center, size;
  int slot;
};

// Slots: 0 skin, 1-4 shirt, 5 shorts, 6 shoes, 7 socks.
const PartDef kParts[] = {
    {0, {0, -0.02f, 0}, {0.34f, 0.2f, 0.2f}, 5},    // pelvis
    {1, {0, -0.12f, 0}, {0.16f, 0.26f, 0.17f}, 5},  // thighs in shorts
    {4, {0, -0.12f, 0}, {0.16f, 0.26f, 0.17f}, 5},
    {1, {0, -0.33f, 0}, {0.13f, 0.2f, 0.14f}, 0},  // knees
    {4, {0, -0.33f, 0}, {0.13f, 0.2f, 0.14f}, 0},
    {2, {0, -0.2f, 0}, {0.12f, 0.42f, 0.13f}, 7},  // shins in socks
    {5, {0, -0.2f, 0}, {0.12f, 0.42f, 0.13f}, 7},
    {3, {0, -0.01f, 0.06f}, {0.11f, 0.1f, 0.27f}, 6},  // boots
    {6, {0, -0.01f, 0.06f}, {0.11f, 0.1f, 0.27f}, 6},
    {7, {0, 0.11f, 0}, {0.36f, 0.26f, 0.2f}, 1},    // belly
    {8, {0, 0.1f, 0}, {0.44f, 0.3f, 0.23f}, 2},     // chest
    {9, {0, -0.12f, 0}, {0.13f, 0.27f, 0.13f}, 3},  // sleeves
    {14, {0, -0.12f, 0}, {0.13f, 0.27f, 0.13f}, 4},
    {10, {0, -0.12f, 0}, {0.1f, 0.25f, 0.1f}, 0},  // forearms
    {15, {0, -0.12f, 0}, {0.1f, 0.25f, 0.1f}, 0},
    {11, {0, -0.06f, 0}, {0.09f, 0.12f, 0.07f}, 0},  // hands
    {16, {0, -0.06f, 0}, {0.09f, 0.12f, 0.07f}, 0},
    {12, {0, 0.03f, 0}, {0.1f, 0.1f, 0.1f}, 0},         // neck
    {13, {0, 0.12f, 0}, {0.21f, 0.25f, 0.23f}, 0},      // head
    {13, {0, 0.1f, 0.125f}, {0.04f, 0.06f, 0.04f}, 0},  // nose
};

Vec3 BoneBindWorld(int i) {
  Vec3 p(0);
  for (int b = i; b >= 0; b = kBones[b].parent) p += kBones[b].local;
  return p;
}

MeshPtr BodyMesh() {
  static MeshPtr mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "FigureBody";
    MeshBuilder mb(*m);
    mb.SetUnitBoxUv(true);
    for (int s = 0; s < 8; ++s) mb.SetSubmesh(s);  // all eight slots exist, in order
    for (const PartDef& part : kParts) {
      size_t first = m->vertices.size();
      mb.SetSubmesh(part.slot);
      mb.Box(BoneBindWorld(part.bone) + part.center, part.size);
      m->boneWeights.resize(m->vertices.size());
      for (size_t v = first; v < m->vertices.size(); ++v) {
        m->boneWeights[v].bone = {part.bone, 0, 0, 0};
        m->boneWeights[v].weight = {1, 0, 0, 0};
      }
    }
    // Bind pose: bones carry no rotation at rest, so each inverse bind is a translation.
    for (int b = 0; b < kBoneCount; ++b)
      m->bindposes.push_back(glm::translate(Mat4(1), -BoneBindWorld(b)));
    return m;
  }();
  return mesh;
}

MaterialPtr LitTexture(const TexturePtr& tex, const std::string& name) {
  auto m = std::make_shared<Material>("Lit");
  m->name = name;
  m->SetMainTexture(tex);
  return m;
}

}  // namespace

// [SECTION] Hair models

namespace {

MeshPtr HairMesh(int i) {
  auto m = std::make_shared<Mesh>();
  m->name = "Hair" + std::to_string(i);
  MeshBuilder mb(*m);
  auto crop = [&] { mb.Box({0, 0.2f, -0.01f}, {0.23f, 0.11f, 0.25f}); };
  switch (i % 10) {
    case 0:
      crop();
      break;
    case 1:
      crop();
      mb.Box({0, 0.2f, 0.12f}, {0.22f, 0.06f, 0.04f});
      break;  // fringe
    case 2:
      mb.Box({0, 0.27f, -0.01f}, {0.05f, 0.1f, 0.25f});
      break;  // mohawk
    case 3:
      mb.Sphere({0, 0.21f, -0.02f}, 0.17f, 10, 7);
      break;  // afro
    case 4:
      crop();
      mb.Box({0, 0.05f, -0.12f}, {0.23f, 0.3f, 0.05f});
      break;  // long
    case 5:   // spikes
      for (int k = 0; k < 5; ++k)
        mb.Box({-0.08f + 0.04f * float(k), 0.27f, -0.01f}, {0.035f, 0.09f, 0.2f},
               Trs(Vec3(0), {0, 0, (k - 2) * 12.f}));
      crop();
      break;
    case 6:
      crop();
      mb.Cylinder(0.035f, 0.22f, 6, Trs({0, 0.2f, -0.14f}, {160, 0, 0}));
      break;
    case 7:
      crop();
      mb.Sphere({0, 0.28f, -0.1f}, 0.07f, 8, 5);
      break;  // bun
    case 8:
      crop();
      mb.Box({0.06f, 0.26f, 0}, {0.12f, 0.05f, 0.24f});
      break;  // side part
    default:
      mb.Box({0, 0.26f, -0.01f}, {0.22f, 0.1f, 0.24f});
      break;  // flat top
  }
  return m;
}

Color HairColor(int i) {
  const unsigned colours[] = {0x1b1b1b, 0x3b2314, 0x6b3e1e, 0xd4a017, 0xa52a2a,
                              0xe8d8a8, 0x555555, 0x2b1d0e, 0xff6f00, 0x4a2c7a};
  return Color::Hex(colours[(i * 3 + i / 10) % 10]);
}

const std::vector<MeshPtr>& HairMeshes() {
  static const std::vector<MeshPtr> meshes = [] {
    std::vector<MeshPtr> v;
    for (int i = 0; i < kHairCount; ++i) v.push_back(HairMesh(i));
    return v;
  }();
  return meshes;
}

}  // namespace

GameObject& BuildFigure(Scene& scene, const std::string& name, Transform* parent, FigureRole role) {
  GameObject& root = scene.CreateObject(name, parent);
  GameObject& model = scene.CreateObject("Model", &root.transform());
  GameObject& body = scene.CreateObject("Body", &model.transform());
  GameObject& armature = scene.CreateObject("Armature", &root.transform());

  std::vector<Transform*> bones(kBoneCount, nullptr);
  for (int i = 0; i < kBoneCount; ++i) {
    Transform* p = kBones[i].parent < 0 ? &armature.transform() : bones[size_t(kBones[i].parent)];
    GameObject& b = scene.CreateObject(kBones[i].name, p);
    b.transform().SetLocalPosition(kBones[i].local);
    bones[size_t(i)] = &b.transform();
  }

  auto& smr = body.AddComponent<SkinnedMeshRenderer>();
  smr.sharedMesh = BodyMesh();
  for (Transform* b : bones) smr.bones.push_back(Ref<Transform>(b));
  const OutfitTextures& o = Outfits();
  const bool keeper = role == FigureRole::Keeper;
  smr.sharedMaterials.push_back(LitTexture(o.skin, "Skin"));
  for (int s = 1; s <= 4; ++s)
    smr.sharedMaterials.push_back(LitTexture(keeper ? o.keeperKit : o.uniforms[0], "Shirt"));
  smr.sharedMaterials.push_back(LitTexture(keeper ? o.shorts[3] : o.shorts[0], "Shorts"));
  smr.sharedMaterials.push_back(LitTexture(o.shoes[0], "Shoes"));
  smr.sharedMaterials.push_back(LitTexture(keeper ? o.socks[3] : o.socks[0], "Socks"));

  // The hair models hang under the head, all hidden until the outfit picks one.
  Transform* head = bones[13];
  const auto& hairs = HairMeshes();
  for (int i = 0; i < kHairCount; ++i) {
    GameObject& h = scene.CreateObject("Hair" + std::to_string(i), head);
    auto& r = h.AddComponent<MeshRenderer>();
    r.mesh = hairs[size_t(i)];
    auto mat = LitTexture(WhiteTexture(), "Hair");
    mat->SetColor(HairColor(i));
    r.sharedMaterials.push_back(mat);
    h.SetActive(false);
  }

  auto& animator = root.AddComponent<Animator>();
  switch (role) {
    case FigureRole::Striker:
      animator.controller = StrikerController();
      break;
    case FigureRole::Keeper:
      animator.controller = KeeperController();
      break;
    case FigureRole::ResultModel:
      animator.controller = ResultModelController();
      break;
  }
  IKRig& ik = animator.ikRig;
  ik.leftUpperArm = BonePath(9), ik.leftLowerArm = BonePath(10), ik.leftHand = BonePath(11);
  ik.rightUpperArm = BonePath(14), ik.rightLowerArm = BonePath(15), ik.rightHand = BonePath(16);
  ik.leftUpperLeg = BonePath(1), ik.leftLowerLeg = BonePath(2), ik.leftFoot = BonePath(3);
  ik.rightUpperLeg = BonePath(4), ik.rightLowerLeg = BonePath(5), ik.rightFoot = BonePath(6);
  ik.head = BonePath(13);
  return root;
}

// [SECTION] Clips

namespace {

const std::string kHips = BonePath(0), kLUpLeg = BonePath(1), kLLeg = BonePath(2),
                  kRUpLeg = BonePath(4), kRLeg = BonePath(5), kSpine = BonePath(7),
                  kChest = BonePath(8), kLArm = BonePath(9), kLForeArm = BonePath(10),
                  kRArm = BonePath(14), kRForeArm = BonePath(15), kHead = BonePath(13);
const Vec3 kHipsRest{0, 0.95f, 0};

AnimationClipPtr NewClip(const char* name, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  return c;
}

// Arms hang slightly away from the body at rest.
void RestArms(AnimationClip& c, float t) {
  c.AddRotation(kLArm, t, {0, 0, -8});
  c.AddRotation(kRArm, t, {0, 0, 8});
  c.AddRotation(kLForeArm, t, {-10, 0, 0});
  c.AddRotation(kRForeArm, t, {-10, 0, 0});
}

// A gait cycle of `period` seconds from `t0` to `t1`; legs swing by `swing` degrees.
void Gait(AnimationClip& c, float t0, float t1, float period, float swing, bool backwards) {
  float dir = backwards ? -1.f : 1.f;
  int steps = int(std::round((t1 - t0) / (period * 0.5f)));
  for (int k = 0; k <= steps; ++k) {
    float t = t0 + float(k) * period * 0.5f;
    float s = (k % 2 ? 1.f : -1.f) * swing * dir;
    c.AddRotation(kLUpLeg, t, {s, 0, 0});
    c.AddRotation(kRUpLeg, t, {-s, 0, 0});
    c.AddRotation(kLLeg, t, {s < 0 ? 5.f : swing * 0.9f, 0, 0});
    c.AddRotation(kRLeg, t, {s < 0 ? swing * 0.9f : 5.f, 0, 0});
    c.AddRotation(kLArm, t, {-s * 0.7f, 0, -8});
    c.AddRotation(kRArm, t, {s * 0.7f, 0, 8});
    c.AddPosition(kHips, t, kHipsRest + Vec3(0, k % 2 ? 0.02f : -0.01f, 0));
  }
}

AnimationClipPtr Idle(const char* name, float sway) {
  auto c = NewClip(name, 2.f, true);
  c->AddRotation(kSpine, 0, {0, 0, 0});
  c->AddRotation(kSpine, 1, {sway, 0, 0});
  c->AddRotation(kSpine, 2, {0, 0, 0});
  c->AddPosition(kHips, 0, kHipsRest);
  c->AddRotation(kLUpLeg, 0, {0, 0, 0});
  c->AddRotation(kRUpLeg, 0, {0, 0, 0});
  c->AddRotation(kLLeg, 0, {0, 0, 0});
  c->AddRotation(kRLeg, 0, {0, 0, 0});
  RestArms(*c, 0);
  return c;
}

AnimationClipPtr RunUp(const char* name, bool rightFoot) {
  float kick = KickEventTime(kRunUpDistance);
  auto c = NewClip(name, kick + 0.6f, false);
  Gait(*c, 0, kick - 0.3f, 0.5f, 35, false);
  const std::string& leg = rightFoot ? kRUpLeg : kLUpLeg;
  const std::string& knee = rightFoot ? kRLeg : kLLeg;
  // Back-swing, strike, follow-through.
  c->AddRotation(leg, kick - 0.15f, {45, 0, 0});
  c->AddRotation(knee, kick - 0.15f, {80, 0, 0});
  c->AddRotation(leg, kick, {-30, 0, 0}, Ease::OutQuad);
  c->AddRotation(knee, kick, {5, 0, 0});
  c->AddRotation(leg, kick + 0.3f, {-65, 0, 0});
  c->AddRotation(leg, kick + 0.6f, {-10, 0, 0});
  c->AddRotation(kSpine, kick - 0.15f, {-8, 0, 0});
  c->AddRotation(kSpine, kick + 0.3f, {10, 0, 0});
  c->AddEvent(kick, "ShootBall");
  return c;
}

AnimationClipPtr Joy(int n) {
  auto c = NewClip(("Joy" + std::to_string(n)).c_str(), 1.2f, true);
  float lift = 150.f + 8.f * float(n);
  c->AddRotation(kLArm, 0, {0, 0, -lift});
  c->AddRotation(kRArm, 0, {0, 0, lift});
  c->AddRotation(kLArm, 0.6f, {n % 2 ? -20.f : 0.f, 0, -lift + 30});
  c->AddRotation(kRArm, 0.6f, {n % 2 ? 20.f : 0.f, 0, lift - 30});
  c->AddRotation(kLArm, 1.2f, {0, 0, -lift});
  c->AddRotation(kRArm, 1.2f, {0, 0, lift});
  c->AddPosition(kHips, 0, kHipsRest);
  c->AddPosition(kHips, 0.3f, kHipsRest + Vec3(0, n >= 2 ? 0.25f : 0.1f, 0));
  c->AddPosition(kHips, 0.6f, kHipsRest);
  c->AddRotation(kSpine, 0, {-10.f * float(n % 3), 0, 0});
  return c;
}

AnimationClipPtr Sulk(const char* name) {
  auto c = NewClip(name, 2.f, true);
  c->AddRotation(kSpine, 0, {20, 0, 0});
  c->AddRotation(kHead, 0, {25, 0, 0});
  c->AddRotation(kLArm, 0, {-40, 0, -150});
  c->AddRotation(kRArm, 0, {-40, 0, 150});
  c->AddRotation(kLForeArm, 0, {-100, 0, 0});
  c->AddRotation(kRForeArm, 0, {-100, 0, 0});
  c->AddRotation(kHead, 1, {30, 15, 0});
  c->AddRotation(kHead, 2, {25, 0, 0});
  return c;
}

// A dive towards a zone. The keeper faces +z, so the striker's left ("Left…") is the keeper's
// right, +x.
AnimationClipPtr Dive(const char* zone) {
  std::string z = zone;
  float side = z.rfind("Left", 0) == 0 ? 1.f : z.rfind("Right", 0) == 0 ? -1.f : 0.f;
  float height = z.find("Down") != std::string::npos ? 0.3f
                 : z.find("Up") != std::string::npos ? 1.45f
                                                     : 0.85f;
  auto c = NewClip(zone, 1.4f, false);
  c->AddPosition(kHips, 0, kHipsRest);
  if (side != 0) {
    c->AddPosition(kHips, 0.15f, kHipsRest + Vec3(0, -0.15f, 0));
    c->AddPosition(kHips, 0.55f, Vec3(side * 1.5f, height, 0), Ease::OutQuad);
    c->AddPosition(kHips, 1.4f, Vec3(side * 1.7f, 0.2f, 0));
    c->AddRotation(kHips, 0, {0, 0, 0});
    c->AddRotation(kHips, 0.55f, {0, 0, -side * (height > 1 ? 55.f : 75.f)});
    c->AddRotation(kHips, 1.4f, {0, 0, -side * 88.f});
    float arm = -side * (height > 1 ? 170.f : 120.f);
    c->AddRotation(kLArm, 0.45f, {0, 0, side > 0 ? -170.f : arm});
    c->AddRotation(kRArm, 0.45f, {0, 0, side > 0 ? -arm : 170.f});
  } else {
    float rise = height > 1 ? 0.5f : height < 0.5f ? -0.35f : 0.05f;
    c->AddPosition(kHips, 0.15f, kHipsRest + Vec3(0, -0.15f, 0));
    c->AddPosition(kHips, 0.5f, kHipsRest + Vec3(0, rise, 0), Ease::OutQuad);
    c->AddPosition(kHips, 1.4f, kHipsRest + Vec3(0, height < 0.5f ? -0.35f : 0, 0));
    float arm = height > 1 ? 170.f : height < 0.5f ? 30.f : 80.f;
    c->AddRotation(kLArm, 0.4f, {height < 0.5f ? -40.f : -60.f, 0, -arm});
    c->AddRotation(kRArm, 0.4f, {height < 0.5f ? -40.f : -60.f, 0, arm});
    if (height < 0.5f) {
      c->AddRotation(kLUpLeg, 0.5f, {-70, 0, -20});
      c->AddRotation(kRUpLeg, 0.5f, {-70, 0, 20});
      c->AddRotation(kLLeg, 0.5f, {110, 0, 0});
      c->AddRotation(kRLeg, 0.5f, {110, 0, 0});
    }
  }
  return c;
}

}  // namespace

float KickEventTime(float distance) {
  // The hips stop 0.45 m short of the ball's centre when the striking foot reaches it.
  return std::max(0.2f, (distance - 0.45f) / 2.f);
}

AnimatorControllerPtr StrikerController() {
  static AnimatorControllerPtr ctrl = [] {
    auto c = std::make_shared<AnimatorController>();
    c->Add("Idle-0", Idle("Idle-0", 3));
    auto walk = NewClip("Walk", 1.f, true);
    Gait(*walk, 0, 1, 1, 25, false);
    c->Add("Walk", walk);
    auto back = NewClip("Walk Backward", 1.f, true);
    Gait(*back, 0, 1, 1, 20, true);
    c->Add("Walk Backward", back);
    auto drop = NewClip("DropBall", 1.767f, false);
    drop->AddRotation(kSpine, 0, {0, 0, 0});
    drop->AddRotation(kSpine, 0.8f, {40, 0, 0});
    drop->AddRotation(kSpine, 1.767f, {0, 0, 0});
    drop->AddRotation(kLArm, 0.8f, {-70, 0, -10});
    drop->AddRotation(kRArm, 0.8f, {-70, 0, 10});
    drop->AddRotation(kLArm, 1.767f, {0, 0, -8});
    drop->AddRotation(kRArm, 1.767f, {0, 0, 8});
    drop->AddPosition(kHips, 0, kHipsRest);
    drop->AddPosition(kHips, 0.8f, kHipsRest + Vec3(0, -0.2f, 0));
    drop->AddPosition(kHips, 1.767f, kHipsRest);
    drop->AddEvent(0.85f, "DropBall");
    c->Add("DropBall", drop);
    c->Add("LRun", RunUp("LRun", true));
    c->Add("RRun", RunUp("RRun", false));
    for (int n = 0; n < 5; ++n) c->Add("Joy" + std::to_string(n), Joy(n));
    c->Add("NotHappy-0", Sulk("NotHappy-0"));
    c->Add("Win", Joy(0));
    c->Add("Lose", Sulk("Lose"));
    c->defaultState = "Idle-0";
    return c;
  }();
  return ctrl;
}

AnimatorControllerPtr KeeperController() {
  static AnimatorControllerPtr ctrl = [] {
    auto c = std::make_shared<AnimatorController>();
    auto walk = NewClip("Walk", 1.f, true);
    Gait(*walk, 0, 1, 1, 22, false);
    c->Add("Walk", walk);
    for (int i = 0; i < 3; ++i) {
      std::string name = "Idle-" + std::to_string(i);
      auto idle = NewClip(name.c_str(), 1.6f + 0.3f * float(i), true);
      // The ready stance: knees bent, arms out, a little bounce.
      idle->AddPosition(kHips, 0, kHipsRest + Vec3(0, -0.08f, 0));
      idle->AddPosition(kHips, idle->length * 0.5f,
                        kHipsRest + Vec3(0, -0.1f - 0.03f * float(i), 0));
      idle->AddPosition(kHips, idle->length, kHipsRest + Vec3(0, -0.08f, 0));
      idle->AddRotation(kSpine, 0, {12, 0, 0});
      idle->AddRotation(kLUpLeg, 0, {-15, 0, -6});
      idle->AddRotation(kRUpLeg, 0, {-15, 0, 6});
      idle->AddRotation(kLLeg, 0, {25, 0, 0});
      idle->AddRotation(kRLeg, 0, {25, 0, 0});
      idle->AddRotation(kLArm, 0, {-20, 0, -35.f - 10.f * float(i)});
      idle->AddRotation(kRArm, 0, {-20, 0, 35.f + 10.f * float(i)});
      c->Add(name, idle);
    }
    for (const char* zone : {"LeftDown", "LeftMid", "LeftUp", "MidDown", "MidMid", "MidUp",
                             "RightDown", "RightMid", "RightUp"})
      c->Add(zone, Dive(zone));
    c->defaultState = "Idle-0";
    return c;
  }();
  return ctrl;
}

AnimatorControllerPtr ResultModelController() {
  static AnimatorControllerPtr ctrl = [] {
    auto c = std::make_shared<AnimatorController>();
    c->Add("Idle-0", Idle("Idle-0", 2));
    c->Add("Win", Joy(3));
    c->Add("Lose", Sulk("Lose"));
    c->defaultState = "Idle-0";
    return c;
  }();
  return ctrl;
}

// [SECTION] Defenders

MeshPtr DefenderMesh(int shirtCell, int shortsCell, int skinCell, float armsUp) {
  auto m = std::make_shared<Mesh>();
  m->name = "Defender";
  MeshBuilder mb(*m);
  auto part = [&](int cell, Vec3 c, Vec3 s) {
    mb.SetFixedUv(PaletteUv(cell));
    mb.SetColor(PaletteColor(cell));
    mb.Box(c, s);
  };
  part(skinCell, {-0.1f, 0.27f, 0}, {0.12f, 0.5f, 0.13f});  // legs
  part(skinCell, {0.1f, 0.27f, 0}, {0.12f, 0.5f, 0.13f});
  part(shirtCell, {-0.1f, 0.12f, 0}, {0.13f, 0.24f, 0.14f});  // socks
  part(shirtCell, {0.1f, 0.12f, 0}, {0.13f, 0.24f, 0.14f});
  part(4, {-0.1f, 0.04f, 0.05f}, {0.12f, 0.08f, 0.26f});  // boots
  part(4, {0.1f, 0.04f, 0.05f}, {0.12f, 0.08f, 0.26f});
  part(shortsCell, {0, 0.88f, 0}, {0.36f, 0.26f, 0.21f});
  part(shirtCell, {0, 1.25f, 0}, {0.44f, 0.5f, 0.24f});
  part(skinCell, {0, 1.55f, 0}, {0.1f, 0.1f, 0.1f});
  part(skinCell, {0, 1.71f, 0}, {0.21f, 0.25f, 0.23f});
  part(4, {0, 1.82f, -0.01f}, {0.22f, 0.07f, 0.24f});  // hair
  // Arms: hands crossed in front (armsUp 0) or raised to block (1).
  float y = 1.05f + 0.45f * armsUp;
  part(shirtCell, {-0.27f, 1.3f, 0}, {0.12f, 0.28f, 0.12f});
  part(shirtCell, {0.27f, 1.3f, 0}, {0.12f, 0.28f, 0.12f});
  part(skinCell, {-0.12f, y, 0.14f}, {0.3f, 0.09f, 0.09f});
  part(skinCell, {0.12f, y, 0.14f}, {0.3f, 0.09f, 0.09f});
  return m;
}

}  // namespace sk::content
