// The match's figures on the content rig (platform/humanoid.h), dressed in the outfit
// textures, with hair models and the animation states the scripts play.
//
// [SECTION] Skeleton and body
// [SECTION] Hair models
// [SECTION] Clips
// [SECTION] Defenders
#include "content/figures.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/meshes.h"
#include "content/outfits.h"
#include "content/textures.h"
#include "platform/game_object.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/skinned_mesh_renderer.h"

#include "platform/humanoid.h"

namespace sk::content {

// [SECTION] Skeleton and body

namespace {

void BuildSkeletonAndBody(GameObject& root, FigureRole role) {
  HumanoidOptions opt;
  // White, so the outfit textures show their own colours.
  opt.skin = opt.shirt = opt.sleeves = opt.collar = opt.shorts = opt.shoes = opt.socks =
      Color::White();
  opt.build = role == FigureRole::Keeper ? 1.1f : 1.0f;
  opt.addAnimator = false;
  HumanoidRig rig = BuildHumanoid(root, opt);
  const OutfitTextures& o = Outfits();
  const bool keeper = role == FigureRole::Keeper;
  auto& mats = rig.body->sharedMaterials;
  const TexturePtr slots[8] = {o.skin,
                               keeper ? o.keeperKit : o.uniforms[0],
                               keeper ? o.keeperKit : o.uniforms[0],
                               keeper ? o.keeperKit : o.uniforms[0],
                               keeper ? o.keeperKit : o.uniforms[0],
                               keeper ? o.shorts[3] : o.shorts[0],
                               o.shoes[0],
                               keeper ? o.socks[3] : o.socks[0]};
  for (size_t i = 0; i < mats.size() && i < 8; ++i) {
    // Each figure owns its slot materials, so dressing one never dresses another.
    mats[i] = std::make_shared<Material>(*mats[i]);
    mats[i]->SetMainTexture(slots[i]);
  }
}

// Bone name -> (path below the figure root, rest position), read off a built figure.
struct Skeleton {
  std::map<std::string, std::pair<std::string, Vec3>, std::less<>> bones;
  void Collect(const Transform& t, const std::string& prefix) {
    for (Transform* c : t.children()) {
      const std::string& name = c->gameObject().name;
      std::string path = prefix.empty() ? name : prefix + "/" + name;
      bones.emplace(name, std::make_pair(path, c->localPosition()));
      Collect(*c, path);
    }
  }
  std::string Path(std::string_view name) const {
    auto it = bones.find(name);
    return it == bones.end() ? std::string(name) : it->second.first;
  }
  Vec3 Rest(std::string_view name) const {
    auto it = bones.find(name);
    return it == bones.end() ? Vec3(0) : it->second.second;
  }
};

}  // namespace

// [SECTION] Hair models

namespace {

MeshPtr HairMesh(int i) {
  // In the hair container's space: its origin sits at the base of the head, whose widest part
  // is about 0.12 up (0.1 across, 0.11 deep) and whose crown is at about 0.22.
  auto m = std::make_shared<Mesh>();
  m->name = "Hair" + std::to_string(i);
  MeshBuilder mb(*m);
  auto cap = [&](float fraction) {
    mb.Sphere(Vec3(0), 1, 12, 6, Trs({0, 0.125f, -0.008f}, Vec3(0), {0.108f, 0.105f, 0.118f}),
              fraction);
  };
  switch (i % 10) {
    case 0:
      cap(0.5f);
      break;  // crop
    case 1:
      cap(0.5f);
      mb.Box({0, 0.19f, 0.095f}, {0.16f, 0.045f, 0.05f});
      break;  // fringe
    case 2:
      mb.Box({0, 0.22f, -0.01f}, {0.04f, 0.09f, 0.22f});
      cap(0.3f);
      break;  // mohawk
    case 3:
      mb.Sphere(Vec3(0), 1, 12, 7, Trs({0, 0.15f, -0.02f}, Vec3(0), {0.15f, 0.14f, 0.155f}), 0.62f);
      break;  // afro
    case 4:
      cap(0.55f);
      mb.Box({0, 0.06f, -0.095f}, {0.2f, 0.2f, 0.05f});
      break;  // long
    case 5:   // spikes
      cap(0.5f);
      for (int k = 0; k < 5; ++k)
        mb.Box(Vec3(0), {0.03f, 0.07f, 0.03f},
               Trs({-0.06f + 0.03f * float(k), 0.225f, 0.02f - 0.015f * float(k % 2)},
                   {0, 0, (float(k) - 2) * 14.f}));
      break;
    case 6:
      cap(0.5f);
      mb.Cylinder(0.028f, 0.16f, 6, Trs({0, 0.17f, -0.115f}, {155, 0, 0}));
      break;  // ponytail
    case 7:
      cap(0.5f);
      mb.Sphere({0, 0.22f, -0.075f}, 0.05f, 8, 5);
      break;  // bun
    case 8:
      cap(0.5f);
      mb.Box({0.045f, 0.215f, 0}, {0.09f, 0.035f, 0.2f});
      break;  // side part
    default:
      cap(0.45f);
      mb.Box({0, 0.2f, -0.005f}, {0.19f, 0.07f, 0.21f});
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

// [SECTION] Clips

namespace {

Skeleton gSkeleton;  // read off the first figure built; every figure shares its layout

// Keys by bone name: rotations are turns away from rest, offsets move a bone from its rest.
struct Keys {
  AnimationClip& c;
  void Rot(std::string_view bone, float t, Vec3 e, Ease ease = Ease::InOutSine) {
    c.AddRotation(gSkeleton.Path(bone), t, e, ease);
  }
  void Off(std::string_view bone, float t, Vec3 d, Ease ease = Ease::InOutSine) {
    c.AddPosition(gSkeleton.Path(bone), t, gSkeleton.Rest(bone) + d, ease);
  }
};

AnimationClipPtr NewClip(const std::string& name, float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  return c;
}

// Arms hang slightly away from the body at rest.
void RestArms(Keys k, float t) {
  k.Rot("LeftUpperArm", t, {0, 0, -8});
  k.Rot("RightUpperArm", t, {0, 0, 8});
  k.Rot("LeftLowerArm", t, {-10, 0, 0});
  k.Rot("RightLowerArm", t, {-10, 0, 0});
}

// A gait from t0 to t1 with steps of half a `period`; legs swing by `swing` degrees
// (a negative x turn swings a leg forwards).
void Gait(Keys k, float t0, float t1, float period, float swing, bool backwards) {
  float dir = backwards ? -1.f : 1.f;
  int steps = std::max(1, int(std::round((t1 - t0) / (period * 0.5f))));
  for (int i = 0; i <= steps; ++i) {
    float t = t0 + float(i) * period * 0.5f;
    float s = (i % 2 ? 1.f : -1.f) * swing * dir;
    k.Rot("LeftUpperLeg", t, {s, 0, 0});
    k.Rot("RightUpperLeg", t, {-s, 0, 0});
    k.Rot("LeftLowerLeg", t, {s < 0 ? 5.f : swing * 0.9f, 0, 0});
    k.Rot("RightLowerLeg", t, {s < 0 ? swing * 0.9f : 5.f, 0, 0});
    k.Rot("LeftUpperArm", t, {-s * 0.7f, 0, -8});
    k.Rot("RightUpperArm", t, {s * 0.7f, 0, 8});
    k.Off("Hips", t, {0, i % 2 ? 0.02f : -0.01f, 0});
  }
}

AnimationClipPtr Idle(const std::string& name, float sway) {
  auto c = NewClip(name, 2.f, true);
  Keys k{*c};
  k.Rot("Spine", 0, {0, 0, 0});
  k.Rot("Spine", 1, {sway, 0, 0});
  k.Rot("Spine", 2, {0, 0, 0});
  k.Off("Hips", 0, Vec3(0));
  for (const char* b : {"LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg"})
    k.Rot(b, 0, Vec3(0));
  RestArms(k, 0);
  return c;
}

AnimationClipPtr RunUp(const std::string& name, bool rightFoot) {
  const float kick = KickEventTime(kRunUpDistance);
  auto c = NewClip(name, kick + 0.6f, false);
  Keys k{*c};
  Gait(k, 0, kick - 0.3f, 0.5f, 35, false);
  const char* leg = rightFoot ? "RightUpperLeg" : "LeftUpperLeg";
  const char* knee = rightFoot ? "RightLowerLeg" : "LeftLowerLeg";
  // Back-swing, strike, follow-through.
  k.Rot(leg, kick - 0.15f, {45, 0, 0});
  k.Rot(knee, kick - 0.15f, {80, 0, 0});
  k.Rot(leg, kick, {-30, 0, 0}, Ease::OutQuad);
  k.Rot(knee, kick, {5, 0, 0});
  k.Rot(leg, kick + 0.3f, {-65, 0, 0});
  k.Rot(leg, kick + 0.6f, {-10, 0, 0});
  k.Rot("Spine", kick - 0.15f, {-8, 0, 0});
  k.Rot("Spine", kick + 0.3f, {10, 0, 0});
  c->AddEvent(kick, "ShootBall");
  return c;
}

AnimationClipPtr Joy(const std::string& name, int n) {
  auto c = NewClip(name, 1.2f, true);
  Keys k{*c};
  float lift = 150.f + 8.f * float(n);
  k.Rot("LeftUpperArm", 0, {0, 0, -lift});
  k.Rot("RightUpperArm", 0, {0, 0, lift});
  k.Rot("LeftUpperArm", 0.6f, {n % 2 ? -20.f : 0.f, 0, -lift + 30});
  k.Rot("RightUpperArm", 0.6f, {n % 2 ? 20.f : 0.f, 0, lift - 30});
  k.Rot("LeftUpperArm", 1.2f, {0, 0, -lift});
  k.Rot("RightUpperArm", 1.2f, {0, 0, lift});
  k.Off("Hips", 0, Vec3(0));
  k.Off("Hips", 0.3f, {0, n >= 2 ? 0.25f : 0.1f, 0});
  k.Off("Hips", 0.6f, Vec3(0));
  k.Rot("Spine", 0, {-10.f * float(n % 3), 0, 0});
  return c;
}

AnimationClipPtr Sulk(const std::string& name) {
  auto c = NewClip(name, 2.f, true);
  Keys k{*c};
  k.Rot("Spine", 0, {20, 0, 0});
  k.Rot("Head", 0, {25, 0, 0});
  k.Rot("LeftUpperArm", 0, {-40, 0, -150});
  k.Rot("RightUpperArm", 0, {-40, 0, 150});
  k.Rot("LeftLowerArm", 0, {-100, 0, 0});
  k.Rot("RightLowerArm", 0, {-100, 0, 0});
  k.Rot("Head", 1, {30, 15, 0});
  k.Rot("Head", 2, {25, 0, 0});
  return c;
}

// A dive towards a zone. The keeper faces +z, so the striker's left ("Left...") is the keeper's
// right, +x; a negative z turn of the hips leans the body towards +x.
AnimationClipPtr Dive(const std::string& zone) {
  float side = zone.rfind("Left", 0) == 0 ? 1.f : zone.rfind("Right", 0) == 0 ? -1.f : 0.f;
  bool down = zone.find("Down") != std::string::npos;
  bool up = zone.size() >= 2 && zone.compare(zone.size() - 2, 2, "Up") == 0;
  float height = down ? 0.3f : up ? 1.45f : 0.85f;
  auto c = NewClip(zone, 1.4f, false);
  Keys k{*c};
  k.Off("Hips", 0, Vec3(0));
  k.Off("Hips", 0.15f, {0, -0.15f, 0});
  if (side != 0) {
    Vec3 rest = gSkeleton.Rest("Hips");
    k.Off("Hips", 0.55f, Vec3(side * 1.5f, height, 0) - rest, Ease::OutQuad);
    k.Off("Hips", 1.4f, Vec3(side * 1.7f, 0.2f, 0) - rest);
    k.Rot("Hips", 0, Vec3(0));
    k.Rot("Hips", 0.55f, {0, 0, -side * (up ? 55.f : 75.f)});
    k.Rot("Hips", 1.4f, {0, 0, -side * 88.f});
    // The arm on the diving side stretches towards the ball, the other follows over the head.
    k.Rot("LeftUpperArm", 0.45f, {0, 0, side > 0 ? -170.f : -(up ? 170.f : 120.f)});
    k.Rot("RightUpperArm", 0.45f, {0, 0, side > 0 ? (up ? 170.f : 120.f) : 170.f});
  } else {
    float rise = up ? 0.5f : down ? -0.35f : 0.05f;
    k.Off("Hips", 0.5f, {0, rise, 0}, Ease::OutQuad);
    k.Off("Hips", 1.4f, {0, down ? -0.35f : 0.f, 0});
    float arm = up ? 170.f : down ? 30.f : 80.f;
    k.Rot("LeftUpperArm", 0.4f, {down ? -40.f : -60.f, 0, -arm});
    k.Rot("RightUpperArm", 0.4f, {down ? -40.f : -60.f, 0, arm});
    if (down) {
      k.Rot("LeftUpperLeg", 0.5f, {-70, 0, -20});
      k.Rot("RightUpperLeg", 0.5f, {-70, 0, 20});
      k.Rot("LeftLowerLeg", 0.5f, {110, 0, 0});
      k.Rot("RightLowerLeg", 0.5f, {110, 0, 0});
    }
  }
  return c;
}

AnimatorControllerPtr gStriker, gKeeper, gResult;

void MakeControllers() {
  auto striker = std::make_shared<AnimatorController>();
  striker->Add("Idle-0", Idle("Idle-0", 3));
  auto walk = NewClip("Walk", 1.f, true);
  Gait(Keys{*walk}, 0, 1, 1, 25, false);
  striker->Add("Walk", walk);
  auto back = NewClip("Walk Backward", 1.f, true);
  Gait(Keys{*back}, 0, 1, 1, 20, true);
  striker->Add("Walk Backward", back);
  // Bend down, let go of the ball near the bottom of the bend, stand up again.
  auto drop = NewClip("DropBall", 1.767f, false);
  Keys d{*drop};
  d.Rot("Spine", 0, Vec3(0));
  d.Rot("Spine", 0.8f, {40, 0, 0});
  d.Rot("Spine", 1.767f, Vec3(0));
  d.Rot("LeftUpperArm", 0.8f, {-70, 0, -10});
  d.Rot("RightUpperArm", 0.8f, {-70, 0, 10});
  d.Rot("LeftUpperArm", 1.767f, {0, 0, -8});
  d.Rot("RightUpperArm", 1.767f, {0, 0, 8});
  d.Off("Hips", 0, Vec3(0));
  d.Off("Hips", 0.8f, {0, -0.2f, 0});
  d.Off("Hips", 1.767f, Vec3(0));
  drop->AddEvent(0.85f, "DropBall");
  striker->Add("DropBall", drop);
  striker->Add("LRun", RunUp("LRun", true));
  striker->Add("RRun", RunUp("RRun", false));
  for (int n = 0; n < 5; ++n)
    striker->Add("Joy" + std::to_string(n), Joy("Joy" + std::to_string(n), n));
  striker->Add("NotHappy-0", Sulk("NotHappy-0"));
  striker->Add("Win", Joy("Win", 0));
  striker->Add("Lose", Sulk("Lose"));
  striker->defaultState = "Idle-0";
  gStriker = striker;

  auto keeper = std::make_shared<AnimatorController>();
  auto kwalk = NewClip("Walk", 1.f, true);
  Gait(Keys{*kwalk}, 0, 1, 1, 22, false);
  keeper->Add("Walk", kwalk);
  for (int i = 0; i < 3; ++i) {
    std::string name = "Idle-" + std::to_string(i);
    auto idle = NewClip(name, 1.6f + 0.3f * float(i), true);
    Keys k{*idle};
    // The ready stance: knees bent, arms out, a little bounce.
    k.Off("Hips", 0, {0, -0.08f, 0});
    k.Off("Hips", idle->length * 0.5f, {0, -0.1f - 0.03f * float(i), 0});
    k.Off("Hips", idle->length, {0, -0.08f, 0});
    k.Rot("Spine", 0, {12, 0, 0});
    k.Rot("LeftUpperLeg", 0, {-15, 0, -6});
    k.Rot("RightUpperLeg", 0, {-15, 0, 6});
    k.Rot("LeftLowerLeg", 0, {25, 0, 0});
    k.Rot("RightLowerLeg", 0, {25, 0, 0});
    k.Rot("LeftUpperArm", 0, {-20, 0, -35.f - 10.f * float(i)});
    k.Rot("RightUpperArm", 0, {-20, 0, 35.f + 10.f * float(i)});
    keeper->Add(name, idle);
  }
  for (const char* zone : {"LeftDown", "LeftMid", "LeftUp", "MidDown", "MidMid", "MidUp",
                           "RightDown", "RightMid", "RightUp"})
    keeper->Add(zone, Dive(zone));
  keeper->defaultState = "Idle-0";
  gKeeper = keeper;

  auto result = std::make_shared<AnimatorController>();
  result->Add("Idle-0", Idle("Idle-0", 2));
  result->Add("Win", Joy("Win", 3));
  result->Add("Lose", Sulk("Lose"));
  result->defaultState = "Idle-0";
  gResult = result;
}

}  // namespace

float KickEventTime(float distance) {
  // The hips stop 0.45 m short of the ball's centre when the striking foot reaches it.
  return std::max(0.2f, (distance - 0.45f) / 2.f);
}

AnimatorControllerPtr ControllerFor(FigureRole role) {
  switch (role) {
    case FigureRole::Striker:
      return gStriker;
    case FigureRole::Keeper:
      return gKeeper;
    case FigureRole::ResultModel:
      return gResult;
  }
  return nullptr;
}

GameObject& BuildFigure(Scene& scene, const std::string& name, Transform* parent, FigureRole role) {
  GameObject& root = scene.CreateObject(name, parent);
  BuildSkeletonAndBody(root, role);

  // The hair models hang in the hair container, all hidden until the outfit picks one.
  Transform* hairBox = Child(&root.transform(), {1, 0, 2, 0, 1, 0});
  const auto& hairs = HairMeshes();
  for (int i = 0; hairBox && i < kHairCount; ++i) {
    GameObject& h = scene.CreateObject("Hair" + std::to_string(i), hairBox);
    auto& r = h.AddComponent<MeshRenderer>();
    r.mesh = hairs[size_t(i)];
    auto mat = std::make_shared<Material>("Lit");
    mat->name = "Hair";
    mat->SetMainTexture(WhiteTexture());
    mat->SetColor(HairColor(i));
    r.sharedMaterials.push_back(mat);
    h.SetActive(false);
  }

  if (!gStriker) {
    gSkeleton.Collect(root.transform(), "");
    MakeControllers();
  }
  auto& animator = root.AddComponent<Animator>();
  animator.controller = ControllerFor(role);
  IKRig& ik = animator.ikRig;
  auto p = [](const char* bone) { return gSkeleton.Path(bone); };
  ik.leftUpperArm = p("LeftUpperArm"), ik.leftLowerArm = p("LeftLowerArm"),
  ik.leftHand = p("LeftHand");
  ik.rightUpperArm = p("RightUpperArm"), ik.rightLowerArm = p("RightLowerArm"),
  ik.rightHand = p("RightHand");
  ik.leftUpperLeg = p("LeftUpperLeg"), ik.leftLowerLeg = p("LeftLowerLeg"),
  ik.leftFoot = p("LeftFoot");
  ik.rightUpperLeg = p("RightUpperLeg"), ik.rightLowerLeg = p("RightLowerLeg"),
  ik.rightFoot = p("RightFoot");
  ik.head = p("Head");
  return root;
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
