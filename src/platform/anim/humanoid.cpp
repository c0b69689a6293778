// The humanoid figure: skeleton layout, the body and collision meshes, and clip authoring.
//
// [SECTION] Bone names and clip authoring
// [SECTION] Mesh building blocks
// [SECTION] Skeleton
// [SECTION] Body and collision meshes
// [SECTION] BuildHumanoid

#include "platform/anim/humanoid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk {

// [SECTION] Bone names and clip authoring

BoneMap BoneMap::FromHierarchy(const Transform& root) {
  BoneMap map;
  std::function<void(const Transform&, const std::string&)> walk = [&](const Transform& t,
                                                                       const std::string& prefix) {
    for (Transform* c : t.children()) {
      const std::string& n = c->gameObject().name;
      std::string path = prefix.empty() ? n : prefix + "/" + n;
      if (!map.entries_.count(n))
        map.entries_[n] = Entry{path, c->localPosition(), c->localRotation()};
      walk(*c, path);
    }
  };
  walk(root, "");
  return map;
}

const BoneMap::Entry* BoneMap::Find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string BoneMap::Path(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->path : std::string();
}

Transform* HumanoidRig::Bone(std::string_view name) const {
  GameObject* r = root.get();
  const BoneMap::Entry* e = bones.Find(name);
  return r && e ? r->transform().Find(e->path) : nullptr;
}

ClipBuilder::ClipBuilder(const HumanoidRig& rig, std::string name)
    : ClipBuilder(rig.bones, std::move(name)) {}

ClipBuilder::ClipBuilder(BoneMap bones, std::string name) : bones_(std::move(bones)) {
  clip_.name = std::move(name);
  clip_.length = 0;
}

ClipBuilder& ClipBuilder::Name(std::string name) {
  clip_.name = std::move(name);
  return *this;
}

ClipBuilder& ClipBuilder::Length(float seconds) {
  length_ = std::max(0.f, seconds);
  return *this;
}

ClipBuilder& ClipBuilder::Loop(bool loop) {
  clip_.loop = loop;
  return *this;
}

const BoneMap::Entry* ClipBuilder::Resolve(std::string_view bone) const {
  const BoneMap::Entry* e = bones_.Find(bone);
  if (!e)
    Log::ErrorOnce("clip-bone:" + clip_.name + ":" + std::string(bone),
                   "clip '" + clip_.name + "' names unknown bone '" + std::string(bone) + "'");
  return e;
}

ClipBuilder& ClipBuilder::Rotate(std::string_view bone, float time, Vec3 euler, Ease ease) {
  if (const BoneMap::Entry* e = Resolve(bone))
    clip_.AddRotation(e->path, time, e->restRotation * EulerToQuat(euler), ease);
  return *this;
}

ClipBuilder& ClipBuilder::Move(std::string_view bone, float time, Vec3 p, Ease ease) {
  if (const BoneMap::Entry* e = Resolve(bone)) clip_.AddPosition(e->path, time, p, ease);
  return *this;
}

ClipBuilder& ClipBuilder::Offset(std::string_view bone, float time, Vec3 delta, Ease ease) {
  if (const BoneMap::Entry* e = Resolve(bone))
    clip_.AddPosition(e->path, time, e->restPosition + delta, ease);
  return *this;
}

ClipBuilder& ClipBuilder::Event(float time, std::string name) {
  clip_.AddEvent(time, std::move(name));
  return *this;
}

AnimationClipPtr ClipBuilder::Build() const {
  auto clip = std::make_shared<AnimationClip>(clip_);
  if (length_ > 0) clip->length = length_;
  if (clip->length <= 0) clip->length = 1;  // a clip of one pose still has a length
  return clip;
}

// [SECTION] Mesh building blocks

namespace {

constexpr float kPi = 3.14159265358979f;

// Bone indices of the skinned meshes (the renderer's bones list, in this order).
enum BoneIndex : int {
  kHips,
  kSpine,
  kChest,
  kNeck,
  kHead,
  kLShoulder,
  kLUpperArm,
  kLLowerArm,
  kLHand,
  kRShoulder,
  kRUpperArm,
  kRLowerArm,
  kRHand,
  kLUpperLeg,
  kLLowerLeg,
  kLFoot,
  kRUpperLeg,
  kRLowerLeg,
  kRFoot,
  kBoneCount
};

BoneWeight W(int bone) {
  BoneWeight w;
  w.bone = {bone, 0, 0, 0};
  w.weight = {1, 0, 0, 0};
  return w;
}

// `a` with weight 1 - t and `b` with weight t.
BoneWeight W(int a, int b, float t) {
  BoneWeight w;
  w.bone = {a, b, 0, 0};
  w.weight = {1 - t, t, 0, 0};
  return w;
}

struct Ring {
  Vec3 center;
  float rx, rz;  // radii across (x) and front to back (z)
  BoneWeight weight;
};

// Appends parts of one mesh; every part is closed where it shows and wound so that
// cross(b - a, c - a) points out of the surface.
class PartBuilder {
 public:
  explicit PartBuilder(Mesh& mesh) : mesh_(mesh) {}

  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv, const BoneWeight& w) {
    mesh_.vertices.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.uv.push_back(uv);
    mesh_.boneWeights.push_back(w);
    return uint32_t(mesh_.vertices.size() - 1);
  }

  void Triangle(int slot, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 pa = mesh_.vertices[a], pb = mesh_.vertices[b], pc = mesh_.vertices[c];
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    auto& s = Submesh(slot);
    s.push_back(a);
    s.push_back(b);
    s.push_back(c);
  }

  // A vertical-ish tube through the rings, bottom to top, with `sides` faces around. Caps
  // close the ends where asked; a top cap may rise into a dome by `topDome`.
  void Tube(int slot, const std::vector<Ring>& rings, int sides, bool capBottom, bool capTop,
            float topDome = 0) {
    const size_t nr = rings.size();
    std::vector<uint32_t> first(nr);
    for (size_t i = 0; i < nr; ++i) {
      const Ring& r = rings[i];
      // Slope of the radius along the tube tilts the normals, for a rounder shading.
      const Ring& lo = rings[i == 0 ? 0 : i - 1];
      const Ring& hi = rings[std::min(i + 1, nr - 1)];
      float dy = hi.center.y - lo.center.y;
      float slope = std::fabs(dy) > 1e-6f ? ((hi.rx + hi.rz) - (lo.rx + lo.rz)) * 0.5f / dy : 0;
      first[i] = uint32_t(mesh_.vertices.size());
      for (int j = 0; j <= sides; ++j) {  // one extra column closes the UV seam
        float u = float(j) / float(sides);
        float th = kPi - 2 * kPi * u;  // u = 0 on the left side, 0.25 at the front
        Vec3 radial(std::cos(th), 0, std::sin(th));
        Vec3 p = r.center + Vec3(radial.x * r.rx, 0, radial.z * r.rz);
        Vec3 n = glm::normalize(Vec3(radial.x / r.rx, 0, radial.z / r.rz));
        n = glm::normalize(n - Vec3(0, slope, 0));
        float v = nr > 1 ? float(i) / float(nr - 1) : 0.f;
        Vertex(p, n, {u, v}, r.weight);
      }
    }
    for (size_t i = 0; i + 1 < nr; ++i) {
      Vec3 axis = (rings[i].center + rings[i + 1].center) * 0.5f;
      for (int j = 0; j < sides; ++j) {
        uint32_t a = first[i] + uint32_t(j), b = a + 1;
        uint32_t c = first[i + 1] + uint32_t(j), d = c + 1;
        Vec3 mid =
            (mesh_.vertices[a] + mesh_.vertices[b] + mesh_.vertices[c] + mesh_.vertices[d]) * 0.25f;
        Vec3 out = mid - Vec3(axis.x, mid.y, axis.z);
        Triangle(slot, a, c, d, out);
        Triangle(slot, a, d, b, out);
      }
    }
    if (capBottom) Cap(slot, rings.front(), sides, Vec3(0, -1, 0), 0);
    if (capTop) Cap(slot, rings.back(), sides, Vec3(0, 1, 0), topDome);
  }

  void Cap(int slot, const Ring& r, int sides, Vec3 normal, float dome) {
    uint32_t centre = Vertex(r.center + normal * dome, normal, {0.5f, 0.5f}, r.weight);
    uint32_t base = uint32_t(mesh_.vertices.size());
    for (int j = 0; j < sides; ++j) {
      float th = kPi - 2 * kPi * float(j) / float(sides);
      Vec3 p = r.center + Vec3(std::cos(th) * r.rx, 0, std::sin(th) * r.rz);
      Vec3 n =
          glm::normalize(normal + Vec3(std::cos(th), 0, std::sin(th)) * (dome > 0 ? 0.6f : 0.f));
      Vertex(p, n, {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)}, r.weight);
    }
    for (int j = 0; j < sides; ++j) {
      uint32_t a = base + uint32_t(j), b = base + uint32_t((j + 1) % sides);
      Triangle(slot, centre, a, b, normal);
    }
  }

  // An axis-aligned box with flat faces, each face's UVs 0..1.
  void Box(int slot, Vec3 mn, Vec3 mx, const BoneWeight& w) {
    const Vec3 c = (mn + mx) * 0.5f;
    const std::array<Vec3, 6> normals = {Vec3(1, 0, 0),  Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                         Vec3(0, -1, 0), Vec3(0, 0, 1),  Vec3(0, 0, -1)};
    for (Vec3 n : normals) {
      // Two axes spanning the face.
      Vec3 s = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
      Vec3 t = glm::cross(n, s);
      Vec3 half = (mx - mn) * 0.5f;
      Vec3 fc = c + n * glm::dot(glm::abs(n), half);
      Vec3 hs = s * glm::dot(glm::abs(s), half), ht = t * glm::dot(glm::abs(t), half);
      uint32_t a = Vertex(fc - hs - ht, n, {0, 0}, w);
      uint32_t b = Vertex(fc + hs - ht, n, {1, 0}, w);
      uint32_t cc = Vertex(fc + hs + ht, n, {1, 1}, w);
      uint32_t d = Vertex(fc - hs + ht, n, {0, 1}, w);
      Triangle(slot, a, b, cc, n);
      Triangle(slot, a, cc, d, n);
    }
  }

 private:
  std::vector<uint32_t>& Submesh(int slot) {
    if (int(mesh_.submeshes.size()) <= slot) mesh_.submeshes.resize(size_t(slot) + 1);
    return mesh_.submeshes[size_t(slot)];
  }
  Mesh& mesh_;
};

// [SECTION] Skeleton

struct NodeSpec {
  const char* name;
  const char* parent;  // null: the figure's bone root hangs from the figure root
  Vec3 position;       // figure space for a 1.8 m figure of average build
  int bone;            // index in the skinning bones, or -1 for sockets and containers
  int side;            // -1 left, +1 right, 0 centre: which width factor applies to x
};

// In creation order, which is child order under each parent (see the header's map).
constexpr float kL = -1, kR = 1;
const NodeSpec kNodes[] = {
    {"Hips", nullptr, {0, 0.98f, 0}, kHips, 0},
    {"Spine", "Hips", {0, 1.10f, 0}, kSpine, 0},
    {"FrontSocket", "Spine", {0, 1.12f, 0.11f}, -1, 0},
    {"BackSocket", "Spine", {0, 1.28f, -0.11f}, -1, 0},
    {"Chest", "Spine", {0, 1.26f, 0}, kChest, 0},
    {"Neck", "Chest", {0, 1.47f, 0}, kNeck, 0},
    {"CollarSocket", "Neck", {0, 1.47f, 0.07f}, -1, 0},
    {"Head", "Neck", {0, 1.58f, 0.005f}, kHead, 0},
    {"Hair", "Head", {0, 1.58f, 0.005f}, -1, 0},
    {"LeftShoulder", "Chest", {kL * 0.05f, 1.43f, 0}, kLShoulder, -1},
    {"LeftUpperArm", "LeftShoulder", {kL * 0.19f, 1.43f, 0}, kLUpperArm, -1},
    {"LeftLowerArm", "LeftUpperArm", {kL * 0.205f, 1.15f, -0.025f}, kLLowerArm, -1},
    {"LeftHand", "LeftLowerArm", {kL * 0.22f, 0.89f, 0}, kLHand, -1},
    {"RightShoulder", "Chest", {kR * 0.05f, 1.43f, 0}, kRShoulder, 1},
    {"RightUpperArm", "RightShoulder", {kR * 0.19f, 1.43f, 0}, kRUpperArm, 1},
    {"RightLowerArm", "RightUpperArm", {kR * 0.205f, 1.15f, -0.025f}, kRLowerArm, 1},
    {"RightHand", "RightLowerArm", {kR * 0.22f, 0.89f, 0}, kRHand, 1},
    {"LeftUpperLeg", "Hips", {kL * 0.095f, 0.93f, 0}, kLUpperLeg, -2},
    {"LeftLowerLeg", "LeftUpperLeg", {kL * 0.10f, 0.51f, 0.015f}, kLLowerLeg, -2},
    {"LeftFoot", "LeftLowerLeg", {kL * 0.10f, 0.09f, 0}, kLFoot, -2},
    {"RightUpperLeg", "Hips", {kR * 0.095f, 0.93f, 0}, kRUpperLeg, 2},
    {"RightLowerLeg", "RightUpperLeg", {kR * 0.10f, 0.51f, 0.015f}, kRLowerLeg, 2},
    {"RightFoot", "RightLowerLeg", {kR * 0.10f, 0.09f, 0}, kRFoot, 2},
};

// Figure-space scale of a built figure: heights follow the height, widths the build and the
// seed's small differences (arms follow the shoulders, legs the hips).
struct Proportions {
  float s = 1;          // height / 1.8
  float width = 1;      // build
  float shoulders = 1;  // seed
  float hips = 1;
  float head = 1;

  float SideFactor(int side) const {
    if (side == -1 || side == 1) return shoulders;
    if (side == -2 || side == 2) return hips;
    return 1;
  }
  Vec3 Place(Vec3 p, int side) const {
    float k = SideFactor(side);
    return {p.x * s * width * k, p.y * s, p.z * s * width};
  }
  float R(float r) const { return r * s * width; }
};

// [SECTION] Body and collision meshes

struct Joints {
  std::array<Vec3, kBoneCount> at;  // figure-space bone positions
  Vec3 Along(int a, int b, float f) const { return glm::mix(at[size_t(a)], at[size_t(b)], f); }
};

struct Side {
  int shoulder, upperArm, lowerArm, hand, upperLeg, lowerLeg, foot;
  int sleeveSlot;
};
const Side kSides[2] = {
    {kLShoulder, kLUpperArm, kLLowerArm, kLHand, kLUpperLeg, kLLowerLeg, kLFoot, 2},
    {kRShoulder, kRUpperArm, kRLowerArm, kRHand, kRUpperLeg, kRLowerLeg, kRFoot, 3},
};

Vec3 AtY(Vec3 p, float y) {
  return {p.x, y, p.z};
}

void BuildBody(Mesh& mesh, const Joints& j, const Proportions& k) {
  PartBuilder b(mesh);
  mesh.submeshes.resize(kHumanoidSlotCount);
  auto R = [&](float r) { return k.R(r); };
  auto Y = [&](float y) { return y * k.s; };
  const float head = k.head;
  const int skin = int(HumanoidSlot::Skin), shirt = int(HumanoidSlot::Shirt);

  // Torso: the shirt from the waist to the shoulders, closed on top.
  b.Tube(shirt,
         {{{0, Y(0.97f), 0}, R(0.168f), R(0.105f), W(kHips, kSpine, 0.5f)},
          {{0, Y(1.10f), 0}, R(0.160f), R(0.100f), W(kSpine)},
          {{0, Y(1.26f), 0}, R(0.175f * k.shoulders), R(0.110f), W(kSpine, kChest, 0.7f)},
          {{0, Y(1.40f), 0}, R(0.180f * k.shoulders), R(0.105f), W(kChest)},
          {{0, Y(1.47f), 0}, R(0.120f * k.shoulders), R(0.080f), W(kChest)}},
         8, false, true);
  // Pelvis: the shorts' seat, under the shirt's hem.
  b.Tube(int(HumanoidSlot::Shorts),
         {{{0, Y(0.84f), 0}, R(0.155f * k.hips), R(0.095f), W(kHips)},
          {{0, Y(1.01f), 0}, R(0.162f * k.hips), R(0.100f), W(kHips, kSpine, 0.3f)}},
         8, true, false);
  b.Tube(int(HumanoidSlot::Collar),
         {{AtY(j.at[kChest], Y(1.445f)), R(0.068f), R(0.062f), W(kChest, kNeck, 0.4f)},
          {AtY(j.at[kChest], Y(1.50f)), R(0.060f), R(0.056f), W(kChest, kNeck, 0.4f)}},
         8, false, false);
  b.Tube(skin,
         {{AtY(j.at[kChest], Y(1.43f)), R(0.052f), R(0.052f), W(kChest, kNeck, 0.5f)},
          {AtY(j.at[kNeck], Y(1.60f)), R(0.050f), R(0.050f), W(kNeck, kHead, 0.7f)}},
         6, false, false);
  // Head: an egg on the neck, domed on top.
  Vec3 hc = j.at[kHead] + Vec3(0, 0, R(0.005f));
  b.Tube(skin,
         {{AtY(hc, Y(1.56f)), R(0.060f) * head, R(0.065f) * head, W(kHead)},
          {AtY(hc, Y(1.62f)), R(0.088f) * head, R(0.098f) * head, W(kHead)},
          {AtY(hc, Y(1.70f)), R(0.098f) * head, R(0.108f) * head, W(kHead)},
          {AtY(hc, Y(1.77f)), R(0.082f) * head, R(0.092f) * head, W(kHead)}},
         8, true, true, Y(0.03f));

  for (const Side& s : kSides) {
    // Sleeve from above the shoulder joint to mid upper arm, closed on top.
    b.Tube(s.sleeveSlot,
           {{j.Along(s.upperArm, s.lowerArm, 0.45f), R(0.060f), R(0.060f), W(s.upperArm)},
            {j.Along(s.upperArm, s.lowerArm, -0.05f), R(0.068f), R(0.068f),
             W(s.shoulder, s.upperArm, 0.6f)}},
           6, false, true);
    // Bare arm from inside the sleeve to the wrist, bending at the elbow.
    b.Tube(skin,
           {{j.at[size_t(s.hand)], R(0.033f), R(0.033f), W(s.lowerArm, s.hand, 0.3f)},
            {j.at[size_t(s.lowerArm)], R(0.042f), R(0.042f), W(s.upperArm, s.lowerArm, 0.5f)},
            {j.Along(s.upperArm, s.lowerArm, 0.35f), R(0.046f), R(0.046f), W(s.upperArm)}},
           6, false, false);
    Vec3 h = j.at[size_t(s.hand)];
    b.Box(skin, h + Vec3(-R(0.022f), -Y(0.17f), -R(0.045f)),
          h + Vec3(R(0.022f), Y(0.01f), R(0.045f)), W(s.hand));

    // Shorts leg, then the bare thigh and knee, then the sock down to the ankle.
    b.Tube(int(HumanoidSlot::Shorts),
           {{j.Along(s.upperLeg, s.lowerLeg, 0.5f), R(0.074f), R(0.074f), W(s.upperLeg)},
            {j.at[size_t(s.upperLeg)], R(0.082f), R(0.082f), W(kHips, s.upperLeg, 0.7f)}},
           6, false, false);
    b.Tube(skin,
           {{j.Along(s.lowerLeg, s.foot, 0.12f), R(0.050f), R(0.050f), W(s.lowerLeg)},
            {j.at[size_t(s.lowerLeg)], R(0.052f), R(0.052f), W(s.upperLeg, s.lowerLeg, 0.5f)},
            {j.Along(s.upperLeg, s.lowerLeg, 0.45f), R(0.062f), R(0.062f), W(s.upperLeg)}},
           6, false, false);
    b.Tube(int(HumanoidSlot::Socks),
           {{j.at[size_t(s.foot)], R(0.038f), R(0.038f), W(s.lowerLeg, s.foot, 0.4f)},
            {j.Along(s.lowerLeg, s.foot, 0.45f), R(0.056f), R(0.056f), W(s.lowerLeg)},
            {j.Along(s.lowerLeg, s.foot, 0.10f), R(0.054f), R(0.054f), W(s.lowerLeg)}},
           6, false, false);
    Vec3 f = j.at[size_t(s.foot)];
    b.Box(int(HumanoidSlot::Shoes), Vec3(f.x - R(0.048f), 0, f.z - Y(0.07f)),
          Vec3(f.x + R(0.048f), Y(0.11f), f.z + Y(0.19f)), W(s.foot));
  }
}

// The collider's body: the same silhouette in fewer, closed pieces (one submesh).
void BuildCollision(Mesh& mesh, const Joints& j, const Proportions& k) {
  PartBuilder b(mesh);
  auto R = [&](float r) { return k.R(r); };
  auto Y = [&](float y) { return y * k.s; };
  b.Tube(0,
         {{{0, Y(0.84f), 0}, R(0.160f * k.hips), R(0.100f), W(kHips)},
          {{0, Y(1.12f), 0}, R(0.165f), R(0.105f), W(kSpine)},
          {{0, Y(1.45f), 0}, R(0.170f * k.shoulders), R(0.100f), W(kChest)}},
         6, true, true);
  Vec3 hc = j.at[kHead];
  b.Tube(0,
         {{AtY(hc, Y(1.56f)), R(0.075f) * k.head, R(0.080f) * k.head, W(kNeck, kHead, 0.8f)},
          {AtY(hc, Y(1.69f)), R(0.100f) * k.head, R(0.110f) * k.head, W(kHead)}},
         6, true, true, Y(0.10f));
  for (const Side& s : kSides) {
    b.Tube(0,
           {{j.at[size_t(s.lowerArm)], R(0.055f), R(0.055f), W(s.upperArm, s.lowerArm, 0.5f)},
            {j.Along(s.upperArm, s.lowerArm, -0.05f), R(0.065f), R(0.065f),
             W(s.shoulder, s.upperArm, 0.6f)}},
           6, false, true);
    Vec3 tip = j.at[size_t(s.hand)] - Vec3(0, Y(0.17f), 0);
    b.Tube(0,
           {{tip, R(0.040f), R(0.050f), W(s.hand)},
            {j.at[size_t(s.hand)], R(0.040f), R(0.045f), W(s.lowerArm, s.hand, 0.3f)},
            {j.at[size_t(s.lowerArm)], R(0.045f), R(0.045f), W(s.lowerArm)}},
           6, true, false);
    b.Tube(0,
           {{j.at[size_t(s.lowerLeg)], R(0.058f), R(0.058f), W(s.upperLeg, s.lowerLeg, 0.5f)},
            {j.at[size_t(s.upperLeg)], R(0.080f), R(0.080f), W(kHips, s.upperLeg, 0.7f)}},
           6, false, false);
    b.Tube(0,
           {{j.at[size_t(s.foot)], R(0.042f), R(0.042f), W(s.lowerLeg, s.foot, 0.4f)},
            {j.at[size_t(s.lowerLeg)], R(0.056f), R(0.056f), W(s.lowerLeg)}},
           6, false, false);
    Vec3 f = j.at[size_t(s.foot)];
    b.Box(0, Vec3(f.x - R(0.05f), 0, f.z - Y(0.07f)),
          Vec3(f.x + R(0.05f), Y(0.11f), f.z + Y(0.19f)), W(s.foot));
  }
}

MaterialPtr SlotMaterial(const char* name, Color c) {
  auto m = std::make_shared<Material>("Lit");
  m->name = name;
  m->SetColor(c);
  return m;
}

// Figures of the same proportions share their body and collision meshes: nothing writes a
// figure's meshes after the build, and a scene load builds four figures.
struct SharedFigureMeshes {
  Proportions k;
  MeshPtr body, collision;
};

// The shared meshes for these proportions. Once sixteen kinds of figure are kept (the game
// builds a handful), others get `scratch`, used once: odd seeds cannot grow it without end.
SharedFigureMeshes& FigureMeshesFor(const Proportions& k, SharedFigureMeshes& scratch) {
  constexpr size_t kMaxShared = 16;
  static std::vector<SharedFigureMeshes> cache;
  for (SharedFigureMeshes& m : cache)
    if (m.k.s == k.s && m.k.width == k.width && m.k.shoulders == k.shoulders &&
        m.k.hips == k.hips && m.k.head == k.head)
      return m;
  if (cache.size() >= kMaxShared) return scratch;
  cache.push_back({k, nullptr, nullptr});
  return cache.back();
}

// The shared mesh, made by `build` the first time, with this renderer's bind poses: the bones'
// rest pose relative to the mesh as the figure stands now. A figure built where those come
// out different (to the last bit) gets its own copy, so the skinning stays exactly as before.
template <class Build>
MeshPtr FigureMesh(MeshPtr& shared, SkinnedMeshRenderer& renderer, Build&& build) {
  if (!shared) {
    shared = build();
    renderer.ComputeBindposes(*shared);
    return shared;
  }
  Mesh probe;
  renderer.ComputeBindposes(probe);
  if (probe.bindposes == shared->bindposes) return shared;
  auto own = std::make_shared<Mesh>(*shared);
  own->bindposes = std::move(probe.bindposes);
  return own;
}

}  // namespace

// [SECTION] BuildHumanoid

HumanoidRig BuildHumanoid(GameObject& root, const HumanoidOptions& options) {
  Scene& scene = *root.scene();
  Transform& rootT = root.transform();
  HumanoidRig rig;
  rig.root = Ref<GameObject>(root);

  Proportions k;
  float height = options.height;
  if (!(height > 0.2f && height < 5.f)) {
    Log::ErrorOnce("humanoid-height", "humanoid height out of range; using 1.8 m");
    height = 1.8f;
  }
  rig.height = height;
  k.s = height / 1.8f;
  k.width = std::clamp(options.build, 0.6f, 1.6f);
  Random rng(options.seed);
  k.shoulders = 1 + rng.Range(-0.04f, 0.04f);
  k.hips = 1 + rng.Range(-0.03f, 0.03f);
  k.head = 1 + rng.Range(-0.03f, 0.03f);

  auto make = [&](const char* name, Transform* parent) -> GameObject& {
    GameObject& g = scene.CreateObject(name, parent);
    g.SetLayer(root.layer());
    return g;
  };

  // The mesh container first, so it is child 0 whatever the root already holds.
  GameObject& bodyRoot = make("Body", &rootT);
  bodyRoot.transform().SetSiblingIndex(0);
  GameObject& bodyObj = make("BodyMesh", &bodyRoot.transform());
  GameObject& collisionObj = make("CollisionMesh", &bodyRoot.transform());

  // Skeleton, each node placed in its parent's space (rest rotations are identity).
  std::map<std::string, std::pair<Transform*, Vec3>, std::less<>>
      nodes;  // name -> (node, figure pos)
  Joints joints;
  for (const NodeSpec& n : kNodes) {
    Vec3 p = k.Place(n.position, n.side);
    Transform* parent = &rootT;
    Vec3 parentPos(0);
    if (n.parent) {
      auto it = nodes.find(n.parent);
      parent = it->second.first;
      parentPos = it->second.second;
    }
    GameObject& g = make(n.name, parent);
    g.transform().SetLocalPosition(p - parentPos);
    nodes[n.name] = {&g.transform(), p};
    if (n.bone >= 0) joints.at[size_t(n.bone)] = p;
  }
  Transform* hips = nodes["Hips"].first;
  hips->SetSiblingIndex(1);
  rig.hips = Ref<Transform>(hips);
  rig.head = Ref<Transform>(nodes["Head"].first);
  rig.hair = Ref<Transform>(nodes["Hair"].first);

  std::vector<Ref<Transform>> bones(kBoneCount);
  for (const NodeSpec& n : kNodes)
    if (n.bone >= 0) bones[size_t(n.bone)] = Ref<Transform>(nodes[n.name].first);

  // Meshes are built in figure space; the mesh objects sit at the figure's origin, so that is
  // also their own space.
  SharedFigureMeshes scratch;
  SharedFigureMeshes& shared = FigureMeshesFor(k, scratch);
  auto& body = bodyObj.AddComponent<SkinnedMeshRenderer>();
  body.bones = bones;
  body.sharedMesh = FigureMesh(shared.body, body, [&] {
    auto m = std::make_shared<Mesh>();
    m->name = "HumanoidBody";
    BuildBody(*m, joints, k);
    return m;
  });
  body.sharedMaterials = {
      SlotMaterial("Skin", options.skin),          SlotMaterial("Shirt", options.shirt),
      SlotMaterial("LeftSleeve", options.sleeves), SlotMaterial("RightSleeve", options.sleeves),
      SlotMaterial("Collar", options.collar),      SlotMaterial("Shorts", options.shorts),
      SlotMaterial("Shoes", options.shoes),        SlotMaterial("Socks", options.socks),
  };
  rig.body = Ref<SkinnedMeshRenderer>(body);

  auto& collision = collisionObj.AddComponent<SkinnedMeshRenderer>();
  collision.bones = bones;
  collision.sharedMesh = FigureMesh(shared.collision, collision, [&] {
    auto m = std::make_shared<Mesh>();
    m->name = "HumanoidCollision";
    BuildCollision(*m, joints, k);
    return m;
  });
  collision.SetEnabled(false);
  rig.collision = Ref<SkinnedMeshRenderer>(collision);

  rig.bones = BoneMap::FromHierarchy(rootT);
  auto path = [&](const char* name) { return rig.bones.Path(name); };
  rig.ik.leftUpperArm = path("LeftUpperArm");
  rig.ik.leftLowerArm = path("LeftLowerArm");
  rig.ik.leftHand = path("LeftHand");
  rig.ik.rightUpperArm = path("RightUpperArm");
  rig.ik.rightLowerArm = path("RightLowerArm");
  rig.ik.rightHand = path("RightHand");
  rig.ik.leftUpperLeg = path("LeftUpperLeg");
  rig.ik.leftLowerLeg = path("LeftLowerLeg");
  rig.ik.leftFoot = path("LeftFoot");
  rig.ik.rightUpperLeg = path("RightUpperLeg");
  rig.ik.rightLowerLeg = path("RightLowerLeg");
  rig.ik.rightFoot = path("RightFoot");
  rig.ik.head = path("Head");
  // The hands hang with fingers down and palms facing the body; the feet already point their
  // toes forward, soles down. Columns: where the bone's x, y and z axes go.
  rig.ik.leftHandFrame = glm::quat_cast(glm::mat3(Vec3(0, -1, 0), Vec3(0, 0, -1), Vec3(1, 0, 0)));
  rig.ik.rightHandFrame = glm::quat_cast(glm::mat3(Vec3(0, 1, 0), Vec3(0, 0, -1), Vec3(-1, 0, 0)));

  if (options.addAnimator) {
    Animator* a = root.GetComponent<Animator>();
    if (!a) a = &root.AddComponent<Animator>();
    a->ikRig = rig.ik;
    rig.animator = Ref<Animator>(a);
  }
  return rig;
}

}  // namespace sk
