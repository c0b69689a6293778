// The striker and the keeper: figures on the humanoid rig, their state tables and their clips.
//
// Clips are authored as poses at times: a pose turns bones away from rest (Euler degrees) and
// moves the hips by an offset; every bone a clip uses is keyed at every frame, so a pose says
// everything about the figure at its time. Side-specific clips are authored once and mirrored.
//
// Angles on this rig (see platform/humanoid.h): a negative x turn swings a leg or an arm
// forwards, a positive x turn bends a knee back or leans the spine forwards; a negative z
// turn lifts the left arm sideways (positive for the right arm) and rolls the hips towards
// the figure's right (+x).
//
// [SECTION] Run-up geometry
// [SECTION] Pose authoring
// [SECTION] Striker clips
// [SECTION] Keeper clips
// [SECTION] Building the figures
// [SECTION] Defenders

#include "content/figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/hair.h"
#include "content/meshes.h"
#include "content/textures.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk::content {

using namespace pitch;

using pitch::kBallRadius;
using pitch::kGoalHeight;
using pitch::kGoalWidth;

// [SECTION] Run-up geometry

namespace {

constexpr float kRad = 0.017453292519943295f;

// The horizontal distance from the figure's origin to the ball's centre at the kick: the
// kicking foot swings through about this far in front of the hips' line.
constexpr float kContactReach = 0.40f;

// The run from the spot to the ball, as the match moves it (straight at the ball's centre,
// so the figure also rises by the ball's radius over the whole distance).
float RunDistanceFlat() {
  return std::sqrt(kRunUpBack * kRunUpBack + kRunUpSide * kRunUpSide);
}
float RunDistance3D() {
  const float h = RunDistanceFlat();
  return std::sqrt(h * h + kBallRadius * kBallRadius);
}

}  // namespace

Vec3 StrikerStartPos(Vec3 ballSpot, bool rightSide) {
  // The goal is towards -z, so the striker's left is +x and "behind the ball" is +z.
  return Vec3(ballSpot.x + (rightSide ? -kRunUpSide : kRunUpSide), 0, ballSpot.z + kRunUpBack);
}

float StrikerStartYaw(bool rightSide) {
  const float side = rightSide ? kRunUpSide : -kRunUpSide;
  return std::atan2(side, -kRunUpBack) / kRad;
}

void FreekickStrikerSpot(Vec3 ballPos, float ballYaw, Vec3& position, float& yaw) {
  // A penalty ball "faces" yaw 180; turn the penalty run-up by the difference.
  const float turn = ballYaw - 180.f;
  const Quat q = EulerToQuat(Vec3(0, turn, 0));
  Vec3 offset = StrikerStartPos(Vec3(0), false);
  position = Vec3(ballPos.x, 0, ballPos.z) + q * offset;
  yaw = StrikerStartYaw(false) + turn;
}

float KickEventTime(float distance) {
  // The foot must be at the ball when the remaining run equals the reach. The run climbs by
  // the ball's radius (the match aims at the ball's centre), which stretches both a little.
  const float run = std::sqrt(distance * distance + kBallRadius * kBallRadius);
  const float remaining = kContactReach * run / std::fmax(distance, 1e-3f);
  return std::fmax(0.2f, (run - remaining) / kRunUpSpeed);
}

float KickEventTime() {
  return KickEventTime(RunDistanceFlat());
}

float DropBallEventTime() {
  return 0.85f;
}

namespace {

// [SECTION] Pose authoring

struct Pose {
  std::map<std::string, Vec3> rot;
  Vec3 hips{0};

  Pose& R(const std::string& bone, Vec3 euler) {
    rot[bone] = euler;
    return *this;
  }
  Pose& Add(const std::string& bone, Vec3 euler) {
    rot[bone] += euler;
    return *this;
  }
  Pose& H(Vec3 offset) {
    hips = offset;
    return *this;
  }
  // Both legs bent so the hips sink by `drop` (metres on a 1.8 m figure, times `scale`)
  // with the feet flat under them.
  Pose& Squat(float drop, float scale = 1) {
    const float leg = 0.42f * scale;
    float c = std::fmin(std::fmax((2 * leg - drop) / (2 * leg), -1.f), 1.f);
    float a = std::acos(c) / kRad;
    for (const char* side : {"Left", "Right"}) {
      R(std::string(side) + "UpperLeg", {-a, 0, 0});
      R(std::string(side) + "LowerLeg", {2 * a, 0, 0});
      R(std::string(side) + "Foot", {-a, 0, 0});
    }
    hips.y -= drop;
    return *this;
  }
};

struct Frame {
  float t;
  Pose pose;
  Ease ease = Ease::InOutSine;
};

struct ClipPlan {
  std::string name;
  std::vector<Frame> frames;
  bool loop = false;
  float length = 0;
  std::vector<std::pair<float, std::string>> events;
};

std::string MirrorName(const std::string& bone) {
  if (bone.rfind("Left", 0) == 0) return "Right" + bone.substr(4);
  if (bone.rfind("Right", 0) == 0) return "Left" + bone.substr(5);
  return bone;
}

Pose Mirrored(const Pose& p) {
  Pose m;
  for (auto& [bone, e] : p.rot) m.rot[MirrorName(bone)] = Vec3(e.x, -e.y, -e.z);
  m.hips = Vec3(-p.hips.x, p.hips.y, p.hips.z);
  return m;
}

AnimationClipPtr Make(const BoneMap& bones, ClipPlan plan, bool mirror = false,
                      const std::string& mirroredName = {}) {
  if (mirror) {
    for (Frame& f : plan.frames) f.pose = Mirrored(f.pose);
    plan.name = mirroredName;
  }
  ClipBuilder b(bones, plan.name);
  b.Loop(plan.loop);
  std::vector<std::string> used;
  bool movesHips = false;
  for (const Frame& f : plan.frames) {
    for (auto& [bone, e] : f.pose.rot)
      if (std::find(used.begin(), used.end(), bone) == used.end()) used.push_back(bone);
    if (glm::length(f.pose.hips) > 1e-6f) movesHips = true;
  }
  for (const Frame& f : plan.frames) {
    for (const std::string& bone : used) {
      auto it = f.pose.rot.find(bone);
      b.Rotate(bone, f.t, it == f.pose.rot.end() ? Vec3(0) : it->second, f.ease);
    }
    if (movesHips) b.Offset("Hips", f.t, f.pose.hips, f.ease);
  }
  for (auto& [t, name] : plan.events) b.Event(t, name);
  if (plan.length > 0) b.Length(plan.length);
  return b.Build();
}

// Arms hanging loosely, a little away from the body.
Pose Relaxed() {
  Pose p;
  p.R("LeftUpperArm", {0, 0, -7}).R("RightUpperArm", {0, 0, 7});
  p.R("LeftLowerArm", {-12, 0, 0}).R("RightLowerArm", {-12, 0, 0});
  return p;
}

// One side of a gait cycle: `lead` is the leg in front. `stride` scales the swing, `run`
// bends the arms and the swinging knee more.
Pose Gait(bool leftLeads, bool passing, float stride, bool run) {
  Pose p = Relaxed();
  const std::string lead = leftLeads ? "Left" : "Right", back = leftLeads ? "Right" : "Left";
  if (!passing) {
    p.R(lead + "UpperLeg", {-stride, 0, 0}).R(lead + "LowerLeg", {run ? 15.f : 5.f, 0, 0});
    p.R(back + "UpperLeg", {stride * 0.8f, 0, 0}).R(back + "LowerLeg", {run ? 60.f : 22.f, 0, 0});
    p.R(lead + "Foot", {-10, 0, 0}).R(back + "Foot", {15, 0, 0});
    p.H({0, -0.025f, 0});
  } else {
    // The back leg swings through bent under the hips.
    p.R(lead + "UpperLeg", {stride * 0.2f, 0, 0}).R(lead + "LowerLeg", {8, 0, 0});
    p.R(back + "UpperLeg", {-stride * 0.5f, 0, 0}).R(back + "LowerLeg", {run ? 90.f : 45.f, 0, 0});
    p.H({0, run ? 0.03f : 0.01f, 0});
  }
  // Arms swing against the legs.
  const float arm = passing ? 0.f : stride * (run ? 1.1f : 0.8f);
  const std::string leadArm = leftLeads ? "Right" : "Left", backArm = leftLeads ? "Left" : "Right";
  p.Add(leadArm + "UpperArm", {-arm, 0, 0}).Add(backArm + "UpperArm", {arm, 0, 0});
  if (run)
    p.Add("LeftLowerArm", {-65, 0, 0}).Add("RightLowerArm", {-65, 0, 0}).R("Spine", {8, 0, 0});
  return p;
}

ClipPlan GaitCycle(const std::string& name, float period, float stride, bool run) {
  ClipPlan c{name, {}, true, period, {}};
  c.frames = {{0, Gait(true, false, stride, run)},
              {period * 0.25f, Gait(true, true, stride, run)},
              {period * 0.5f, Gait(false, false, stride, run)},
              {period * 0.75f, Gait(false, true, stride, run)},
              {period, Gait(true, false, stride, run)}};
  return c;
}

// [SECTION] Striker clips

ClipPlan StrikerIdle() {
  Pose a = Relaxed(), b = Relaxed();
  b.Add("Chest", {-2, 0, 0}).Add("LeftUpperArm", {0, 0, -3}).Add("RightUpperArm", {0, 0, 3});
  b.R("Head", {-2, 4, 0}).H({0, 0.008f, 0});
  return {"Idle-0", {{0, a}, {1.3f, b}, {2.6f, a}}, true, 2.6f, {}};
}

ClipPlan WalkBackward() {
  ClipPlan c = GaitCycle("Walk Backward", 0.8f, 22, false);
  // Played backwards, a walk steps back.
  for (Frame& f : c.frames) f.t = c.length - f.t;
  std::reverse(c.frames.begin(), c.frames.end());
  for (Frame& f : c.frames) f.pose.Add("Spine", {-4, 0, 0});
  return c;
}

ClipPlan DropBall() {
  Pose hold = Relaxed();
  hold.R("LeftUpperArm", {-40, 0, 8}).R("RightUpperArm", {-40, 0, -8});
  hold.R("LeftLowerArm", {-45, 0, 0}).R("RightLowerArm", {-45, 0, 0});
  Pose bend;
  bend.Squat(0.25f).R("Spine", {30, 0, 0}).R("Chest", {15, 0, 0}).R("Head", {15, 0, 0});
  bend.R("LeftUpperArm", {-55, 0, 6}).R("RightUpperArm", {-55, 0, -6});
  bend.R("LeftLowerArm", {-10, 0, 0}).R("RightLowerArm", {-10, 0, 0});
  Pose up = bend;
  up.R("LeftUpperArm", {-30, 0, -10}).R("RightUpperArm", {-30, 0, 10});
  const float e = DropBallEventTime();
  return {"DropBall",
          {{0, hold}, {0.55f, bend}, {e, bend}, {1.25f, up}, {1.767f, Relaxed()}},
          false,
          1.767f,
          {{e, kDropBallEvent}}};
}

// The right-footed run-up from the left spot. The match carries the figure to the ball, so
// the clip only moves the limbs; the hips sink as the figure is carried up onto the ball's
// height, so the feet stay on the grass.
ClipPlan RunUpRightFoot() {
  const float te = KickEventTime();
  const float rise = 2 * kBallRadius / RunDistance3D();  // metres of climb per second of run
  auto sink = [&](float t) { return -rise * std::fmin(t, te); };
  auto at = [&](Pose p, float t) {
    p.hips.y += sink(t);
    return p;
  };
  Pose start = Relaxed();
  start.R("Spine", {5, 0, 0});
  // The last long step plants the left foot beside the ball while the right leg swings back.
  Pose plant;
  plant.R("LeftUpperLeg", {-30, 0, -4}).R("LeftLowerLeg", {12, 0, 0}).R("LeftFoot", {-8, 0, 0});
  plant.R("RightUpperLeg", {40, 0, 0}).R("RightLowerLeg", {95, 0, 0}).R("RightFoot", {35, 0, 0});
  plant.R("Spine", {-6, -10, 0}).R("Chest", {0, -8, 0});
  plant.R("LeftUpperArm", {-20, 0, -55}).R("RightUpperArm", {25, 0, 25});
  plant.R("LeftLowerArm", {-30, 0, 0}).R("RightLowerArm", {-30, 0, 0});
  plant.H({-0.05f, -0.05f, 0});
  // Contact: the left foot holds beside the ball, the right foot sweeps through it with the
  // toes down (an instep drive); the hips lean over to bring the right foot into line.
  Pose contact;
  contact.R("LeftUpperLeg", {-22, 0, -8}).R("LeftLowerLeg", {22, 0, 0}).R("LeftFoot", {0, 0, 0});
  contact.R("RightUpperLeg", {-28, 0, 8}).R("RightLowerLeg", {16, 0, 0}).R("RightFoot", {35, 0, 0});
  contact.R("Spine", {-4, 12, 0}).R("Chest", {0, 6, 0}).R("Head", {18, 0, 0});
  contact.R("LeftUpperArm", {-35, 0, -65}).R("RightUpperArm", {30, 0, 30});
  contact.R("LeftLowerArm", {-20, 0, 0}).R("RightLowerArm", {-25, 0, 0});
  contact.H({-0.1f, -0.07f, 0.02f});
  Pose follow = contact;
  follow.R("RightUpperLeg", {-75, 0, 4}).R("RightLowerLeg", {10, 0, 0}).R("RightFoot", {25, 0, 0});
  follow.R("Spine", {-10, 18, 0}).R("Head", {8, 0, 0});
  follow.H({-0.08f, -0.05f, 0.12f});
  Pose recover = Relaxed();
  recover.R("RightUpperLeg", {-15, 0, 0}).R("RightLowerLeg", {20, 0, 0}).R("Spine", {4, 0, 0});
  recover.H({-0.03f, -0.03f, 0.2f});
  Pose settle = Relaxed();
  settle.H({0, 0, 0.2f});

  // Running steps from the first push to the plant, about a third of a second each, the last
  // one on the right foot so the left can plant.
  const float t0 = 0.08f, tPlant = te - 0.15f;
  const int steps = std::max(1, int(std::lround((tPlant - t0) / 0.34f)));
  const float step = (tPlant - t0) / float(steps);
  ClipPlan c{"LRun", {}, false, te + 1.4f, {{te, kKickEvent}}};
  c.frames.push_back({0, at(start, 0)});
  for (int k = 0; k < steps; ++k) {
    const bool leftLeads = (steps - 1 - k) % 2 == 1;
    const float t = t0 + step * float(k);
    c.frames.push_back({t, at(Gait(leftLeads, false, 32, true), t)});
    c.frames.push_back({t + step * 0.5f, at(Gait(leftLeads, true, 32, true), t + step * 0.5f)});
  }
  c.frames.push_back({tPlant, at(plant, tPlant)});
  c.frames.push_back({te, at(contact, te), Ease::OutQuad});
  c.frames.push_back({te + 0.22f, at(follow, te + 0.22f)});
  c.frames.push_back({te + 0.75f, at(recover, te + 0.75f)});
  c.frames.push_back({te + 1.4f, at(settle, te + 1.4f)});
  return c;
}

ClipPlan Joy(int n) {
  const std::string name = "Joy" + std::to_string(n);
  switch (n) {
    case 0: {  // jumps with both fists in the air
      Pose down;
      down.Squat(0.12f).R("LeftUpperArm", {0, 0, -150}).R("RightUpperArm", {0, 0, 150});
      down.R("LeftLowerArm", {-30, 0, 0}).R("RightLowerArm", {-30, 0, 0});
      Pose up;
      up.R("LeftUpperArm", {-10, 0, -165}).R("RightUpperArm", {-10, 0, 165}).H({0, 0.22f, 0});
      up.R("LeftFoot", {30, 0, 0}).R("RightFoot", {30, 0, 0}).R("Head", {-15, 0, 0});
      return {name, {{0, down}, {0.35f, up}, {0.7f, down}}, true, 0.7f, {}};
    }
    case 1: {  // the aeroplane: arms out, banking from side to side
      Pose l, r;
      l.R("LeftUpperArm", {0, 0, -88}).R("RightUpperArm", {0, 0, 88}).R("Hips", {0, 20, 12});
      l.R("Spine", {10, 0, 8}).R("LeftUpperLeg", {-20, 0, 0}).R("LeftLowerLeg", {40, 0, 0});
      r = Mirrored(l);
      return {name, {{0, l}, {1, r}, {2, l}}, true, 2, {}};
    }
    case 2: {  // fist pumps with the right arm, a knee lift each time
      Pose a = Relaxed(), b = Relaxed();
      a.R("RightUpperArm", {-40, 0, 60}).R("RightLowerArm", {-110, 0, 0}).R("Spine", {-5, 0, 0});
      b = a;
      b.R("RightUpperArm", {-20, 0, 25}).R("RightLowerArm", {-140, 0, 0});
      b.R("LeftUpperLeg", {-55, 0, 0}).R("LeftLowerLeg", {70, 0, 0}).R("Spine", {15, 0, 0});
      b.R("Head", {10, 0, 0}).H({0, -0.02f, 0});
      return {name, {{0, a}, {0.3f, b}, {0.6f, a}}, true, 0.6f, {}};
    }
    case 3: {  // a slide on the knees, arms flung wide, leaning back
      Pose kneel;
      kneel.R("LeftUpperLeg", {-5, 0, -6}).R("RightUpperLeg", {-5, 0, 6});
      kneel.R("LeftLowerLeg", {95, 0, 0}).R("RightLowerLeg", {95, 0, 0});
      kneel.R("LeftFoot", {60, 0, 0}).R("RightFoot", {60, 0, 0});
      kneel.R("Spine", {-25, 0, 0}).R("Chest", {-10, 0, 0}).R("Head", {-20, 0, 0});
      kneel.R("LeftUpperArm", {0, 0, -130}).R("RightUpperArm", {0, 0, 130});
      kneel.H({0, -0.42f, 0.35f});
      Pose roar = kneel;
      roar.R("LeftUpperArm", {-20, 0, -150})
          .R("RightUpperArm", {-20, 0, 150})
          .R("Head", {-35, 0, 0});
      return {name, {{0, Relaxed()}, {0.45f, kneel}, {1.2f, roar}, {2.5f, kneel}}, false, 2.5f, {}};
    }
    default: {  // points to the sky with one hand, then the other
      Pose l = Relaxed();
      l.R("LeftUpperArm", {-20, 0, -170}).R("RightUpperArm", {-30, 0, 40}).R("Head", {-25, 0, 0});
      l.R("Hips", {0, 15, 0}).H({0, 0.03f, 0});
      Pose r = Mirrored(l);
      return {name, {{0, l}, {0.6f, r}, {1.2f, l}}, true, 1.2f, {}};
    }
  }
}

ClipPlan NotHappy() {
  Pose head;
  head.R("LeftUpperArm", {-30, 0, -150}).R("RightUpperArm", {-30, 0, 150});
  head.R("LeftLowerArm", {-120, 0, 0}).R("RightLowerArm", {-120, 0, 0});
  head.R("Head", {20, 0, 0}).R("Spine", {8, 0, 0});
  Pose turn = head;
  turn.R("Hips", {0, 25, 0}).R("Head", {30, 0, 0});
  Pose slump = Relaxed();
  slump.R("Head", {35, 0, 0}).R("Spine", {15, 0, 0}).R("Chest", {10, 0, 0});
  return {"NotHappy-0",
          {{0, Relaxed()}, {0.4f, head}, {1.4f, turn}, {2.4f, head}, {3.2f, slump}},
          false,
          3.2f,
          {}};
}

ClipPlan Win() {
  Pose down;
  down.Squat(0.08f).R("LeftUpperArm", {-20, 0, -150}).R("RightUpperArm", {-20, 0, 150});
  Pose up;
  up.R("LeftUpperArm", {-10, 0, -170}).R("RightUpperArm", {-10, 0, 170}).H({0, 0.15f, 0});
  up.R("LeftFoot", {25, 0, 0}).R("RightFoot", {25, 0, 0}).R("Head", {-20, 0, 0});
  return {"Win", {{0, down}, {0.4f, up}, {0.8f, down}}, true, 0.8f, {}};
}

ClipPlan Lose() {
  Pose a;
  a.R("LeftUpperArm", {10, 0, -35}).R("RightUpperArm", {10, 0, 35});
  a.R("LeftLowerArm", {-95, 0, 0}).R("RightLowerArm", {-95, 0, 0});  // hands on the hips
  a.R("Head", {35, 0, 0}).R("Spine", {12, 0, 0}).R("Chest", {8, 0, 0});
  Pose b = a;
  b.R("Head", {38, -15, 0}).H({0, -0.01f, 0});
  Pose c = a;
  c.R("Head", {38, 15, 0});
  return {"Lose", {{0, a}, {1.2f, b}, {2.4f, c}, {3.6f, a}}, true, 3.6f, {}};
}

// [SECTION] Keeper clips

constexpr float kKeeperScale = kKeeperHeight / 1.8f;

// The keeper's stance: knees bent, weight forward, gloves out in front.
Pose Ready(float drop = 0.09f) {
  Pose p;
  p.Squat(drop * kKeeperScale, kKeeperScale).R("Spine", {14, 0, 0}).R("Head", {-10, 0, 0});
  p.R("LeftUpperArm", {-28, 0, -28}).R("RightUpperArm", {-28, 0, 28});
  p.R("LeftLowerArm", {-45, 0, 0}).R("RightLowerArm", {-45, 0, 0});
  return p;
}

ClipPlan KeeperIdle(int n) {
  const std::string name = "Idle-" + std::to_string(n);
  if (n == 0) {  // bouncing on the toes
    return {name, {{0, Ready()}, {0.45f, Ready(0.13f)}, {0.9f, Ready()}}, true, 0.9f, {}};
  }
  if (n == 1) {  // shuffling along the line
    Pose l = Ready(), r = Ready();
    l.H(l.hips + Vec3(0.1f, 0, 0)).Add("LeftUpperLeg", {0, 0, -6}).Add("RightUpperLeg", {0, 0, -6});
    r.H(r.hips + Vec3(-0.1f, 0, 0)).Add("LeftUpperLeg", {0, 0, 6}).Add("RightUpperLeg", {0, 0, 6});
    return {name, {{0, l}, {0.8f, r}, {1.6f, l}}, true, 1.6f, {}};
  }
  // Arms spread wide to fill the goal, a slow sway.
  Pose a = Ready(0.07f), b = Ready(0.1f);
  for (Pose* p : {&a, &b}) {
    p->R("LeftUpperArm", {-10, 0, -70}).R("RightUpperArm", {-10, 0, 70});
    p->R("LeftLowerArm", {-20, 0, 0}).R("RightLowerArm", {-20, 0, 0});
  }
  b.Add("Spine", {0, 0, 4}).Add("Head", {0, 8, 0});
  return {name, {{0, a}, {1.1f, b}, {2.2f, a}}, true, 2.2f, {}};
}

// Degrees each arm leans in from straight overhead, bringing the gloves together.
constexpr float kGloveTilt = 19;

struct RigMeasures {
  float hipsY;        // hips above the feet at rest
  float hipsToHands;  // hips to the middle of the gloves with the arms straight overhead
};

RigMeasures Measure(const BoneMap& bones) {
  auto y = [&](const char* n) {
    const BoneMap::Entry* e = bones.Find(n);
    return e ? e->restPosition : Vec3(0);
  };
  // Rest positions are local: sum up the chain to figure space.
  Vec3 hips = y("Hips");
  Vec3 shoulder = hips + y("Spine") + y("Chest") + y("RightShoulder") + y("RightUpperArm");
  float arm = glm::length(y("RightLowerArm")) + glm::length(y("RightHand"));
  RigMeasures m;
  m.hipsY = hips.y;
  m.hipsToHands = (shoulder.y - hips.y) + arm * std::cos(kGloveTilt * kRad) + 0.085f * kKeeperScale;
  return m;
}

// Zones as the striker sees them: "Left" is +x (the keeper's right), rows from the grass up.
struct Zone {
  const char* name;
  int column;  // +1 left, 0 middle, -1 right
  int row;     // 0 down, 1 mid, 2 up
};
const Zone kZones[9] = {{"LeftDown", 1, 0},   {"LeftMid", 1, 1},   {"LeftUp", 1, 2},
                        {"MidDown", 0, 0},    {"MidMid", 0, 1},    {"MidUp", 0, 2},
                        {"RightDown", -1, 0}, {"RightMid", -1, 1}, {"RightUp", -1, 2}};

Vec2 ZoneCentre(int column, int row) {
  return {float(column) * kGoalWidth / 3, (float(row) + 0.5f) * kGoalHeight / 3};
}

// How far past a side zone's centre, towards the post, a side dive carries the gloves' middle.
// Lying along the line, the body then covers the zone from its inner edge to the glove tips,
// so a shot placed in the zone meets the dive; one bent past the gloves, or tucked in by the
// post, beats it.
constexpr float kSideDiveOutward = 0.5f;

// Where a dive aims the gloves' middle, relative to the keeper's feet.
Vec2 DiveAim(const Zone& z) {
  return ZoneCentre(z.column, z.row) + Vec2(float(z.column) * kSideDiveOutward, 0);
}

// A dive to the side: the keeper springs off, lies out along the line with both gloves
// overhead and reaches its aim in the zone at kDiveReachSeconds, then sinks and lands on the
// grass: stretched out, the keeper has nothing left to push off with.
ClipPlan SideDive(const Zone& z, const RigMeasures& m) {
  const float s = float(z.column);
  const Vec2 target = DiveAim(z);
  // Degrees from upright, by row: low and middle dives fly flat at the zone's height, so the
  // body covers the row from the feet to the gloves; high ones stretch up at a slant.
  const float lean[3] = {86, 88, 55};
  const float phi = lean[z.row];
  const float reach = m.hipsToHands;
  // Hips where the gloves' middle meets the target.
  Vec2 hips = target - reach * Vec2(std::sin(phi * kRad) * s, std::cos(phi * kRad));
  Vec3 offset(hips.x, hips.y - m.hipsY, 0.05f);

  auto stretched = [&](float roll) {
    Pose p;
    p.R("Hips", {0, 0, -s * roll});
    // Both arms overhead and leaning in, so the gloves close together: a ball aimed between
    // them meets them instead of slipping through.
    p.R("LeftUpperArm", {-8, 0, -180 - kGloveTilt}).R("RightUpperArm", {-8, 0, 180 + kGloveTilt});
    p.R("LeftLowerArm", {-8, 0, 0}).R("RightLowerArm", {-8, 0, 0});
    p.R("Head", {0, 0, s * 10});
    // The spring leg (the far one) trails straight, the near knee tucks a little.
    const std::string nearLeg = s > 0 ? "Right" : "Left", farLeg = s > 0 ? "Left" : "Right";
    p.R(nearLeg + "UpperLeg", {-25, 0, 0}).R(nearLeg + "LowerLeg", {40, 0, 0});
    p.R(farLeg + "UpperLeg", {5, 0, 0}).R(farLeg + "LowerLeg", {10, 0, 0});
    return p;
  };
  Pose load = Ready(0.16f);
  load.H(load.hips + Vec3(s * 0.08f, 0, 0)).R("Hips", {0, 0, -s * 6});
  Pose out = stretched(phi);
  out.H(offset);
  Pose further = stretched(std::fmin(phi + 8, 90));
  further.H(offset + Vec3(0, -0.1f, 0.05f));
  Pose landed = stretched(88);
  landed.H(Vec3(offset.x + s * 0.45f, 0.3f * kKeeperScale - m.hipsY, 0.1f));

  return {z.name,
          {{0, Ready()},
           // The spring gathers pace as it goes: the gloves are late for a hard shot.
           {0.15f, load, Ease::InQuad},
           {kDiveReachSeconds, out},
           {kDiveReachSeconds + 0.45f, further, Ease::InQuad},
           {kDiveReachSeconds + 0.95f, landed},
           {2.2f, landed}},
          false,
          2.2f,
          {}};
}

ClipPlan MiddleDive(const Zone& z) {
  if (z.row == 2) {  // springs straight up, gloves over the bar
    Pose load = Ready(0.18f);
    Pose up;
    // The arms open in a V, so the gloves span the zone under the bar, not only its middle.
    constexpr float kOpen = 25;
    up.R("LeftUpperArm", {-12, 0, -180 + kOpen}).R("RightUpperArm", {-12, 0, 180 - kOpen});
    up.R("LeftFoot", {30, 0, 0}).R("RightFoot", {30, 0, 0}).R("Head", {-15, 0, 0});
    up.H({0, 0.2f, 0.05f});
    Pose hang = up;
    hang.H({0, 0.14f, 0.05f});
    return {z.name,
            {{0, Ready()},
             {0.1f, load, Ease::OutQuad},
             {kDiveReachSeconds - 0.05f, up},
             {0.8f, hang},
             {1.15f, Ready(0.12f)},
             {1.8f, Ready()}},
            false,
            1.8f,
            {}};
  }
  if (z.row == 1) {  // stands up to it, arms open across the zone, and gathers it at the chest
    Pose catchIt = Ready(0.05f);
    catchIt.R("LeftUpperArm", {-62, 0, -45}).R("RightUpperArm", {-62, 0, 45});
    catchIt.R("LeftLowerArm", {-25, 0, 0}).R("RightLowerArm", {-25, 0, 0}).R("Spine", {10, 0, 0});
    Pose hug = catchIt;
    hug.R("LeftUpperArm", {-62, 0, -8}).R("RightUpperArm", {-62, 0, 8});
    hug.R("LeftLowerArm", {-95, 0, 0}).R("RightLowerArm", {-95, 0, 0}).R("Spine", {22, 0, 0});
    return {z.name,
            {{0, Ready()}, {0.3f, catchIt}, {0.8f, catchIt}, {1.3f, hug}, {1.8f, hug}},
            false,
            1.8f,
            {}};
  }
  // Down the middle: drops onto the knees and smothers the ball with both gloves, spread to
  // cover the grass either side of the knees.
  Pose smother;
  smother.R("LeftUpperLeg", {-30, 0, -12}).R("RightUpperLeg", {-30, 0, 12});
  smother.R("LeftLowerLeg", {115, 0, 0}).R("RightLowerLeg", {115, 0, 0});
  smother.R("LeftFoot", {40, 0, 0}).R("RightFoot", {40, 0, 0});
  smother.R("Spine", {38, 0, 0}).R("Chest", {12, 0, 0}).R("Head", {-20, 0, 0});
  smother.R("LeftUpperArm", {-35, 0, -40}).R("RightUpperArm", {-35, 0, 40});
  smother.R("LeftLowerArm", {-10, 0, 0}).R("RightLowerArm", {-10, 0, 0});
  smother.H({0, -0.5f * kKeeperScale, 0.12f});
  return {z.name,
          {{0, Ready()}, {0.1f, Ready(0.14f), Ease::OutQuad}, {0.42f, smother}, {1.8f, smother}},
          false,
          1.8f,
          {}};
}

// [SECTION] Building the figures

// A figure whose bones the clips are authored against (never shown, no animator).
BoneMap ReferenceBones(float height) {
  Scene scratch("figure-reference");
  GameObject& root = scratch.CreateObject("Reference");
  HumanoidOptions o;
  o.height = height;
  o.addAnimator = false;
  return BuildHumanoid(root, o).bones;
}

AnimatorControllerPtr BuildStrikerController() {
  BoneMap bones = ReferenceBones(kStrikerHeight);
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Idle-0";
  c->fadeSeconds = 0.15f;
  auto add = [&](AnimationClipPtr clip) { c->Add(clip->name, clip); };
  add(Make(bones, StrikerIdle()));
  add(Make(bones, GaitCycle("Walk", 0.8f, 22, false)));  // about 1.6 m/s, the walk-in's pace
  add(Make(bones, WalkBackward()));
  add(Make(bones, DropBall()));
  add(Make(bones, RunUpRightFoot()));
  add(Make(bones, RunUpRightFoot(), true, "RRun"));
  for (int n = 0; n < 5; ++n) add(Make(bones, Joy(n)));
  add(Make(bones, NotHappy()));
  add(Make(bones, Win()));
  add(Make(bones, Lose()));
  return c;
}

AnimatorControllerPtr BuildKeeperController() {
  BoneMap bones = ReferenceBones(kKeeperHeight);
  const RigMeasures m = Measure(bones);
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Idle-0";
  c->fadeSeconds = 0.08f;  // dives must start at once
  auto add = [&](AnimationClipPtr clip) { c->Add(clip->name, clip); };
  add(Make(bones, GaitCycle("Walk", 1.5f, 18, false)));  // the keeper strolls to the line
  // In the stance the keeper stands: a keeper who was not sent to a dive does not reach out of
  // it with his hands at a ball passing beside him, whatever zone his last dive went to. (A
  // low ball beside him still meets the foot he puts out.)
  for (int n = 0; n < 3; ++n) {
    AnimationClipPtr idle = Make(bones, KeeperIdle(n));
    idle->handIkWeight = 0;
    add(idle);
  }
  for (const Zone& z : kZones) add(Make(bones, z.column == 0 ? MiddleDive(z) : SideDive(z, m)));
  return c;
}

// A padded glove: a box a little larger than the hand, palm and fingers in one.
MeshPtr GloveMesh() {
  static const MeshPtr mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "Glove";
    const Vec3 mn(-0.032f, -0.185f, -0.056f), mx(0.032f, 0.015f, 0.056f);
    const Vec3 c = (mn + mx) * 0.5f;
    m->submeshes.resize(1);
    for (int axis = 0; axis < 3; ++axis)
      for (float sign : {-1.f, 1.f}) {
        Vec3 n(0);
        n[axis] = sign;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        Vec3 corner[4];
        for (int k = 0; k < 4; ++k) {
          Vec3 p = c;
          p[axis] = sign > 0 ? mx[axis] : mn[axis];
          p[u] = (k == 1 || k == 2) ? mx[u] : mn[u];
          p[v] = (k >= 2) ? mx[v] : mn[v];
          corner[k] = p;
        }
        const uint32_t base = uint32_t(m->vertices.size());
        for (const Vec3& p : corner) {
          m->vertices.push_back(p);
          m->normals.push_back(n);
          m->uv.push_back(Vec2(0.5f));
        }
        // Wound so the face looks along its normal.
        const bool flip = glm::dot(glm::cross(corner[1] - corner[0], corner[2] - corner[0]), n) < 0;
        const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; k += 3) {
          m->submeshes[0].push_back(base + tri[k]);
          m->submeshes[0].push_back(base + (flip ? tri[k + 2] : tri[k + 1]));
          m->submeshes[0].push_back(base + (flip ? tri[k + 1] : tri[k + 2]));
        }
      }
    return m;
  }();
  return mesh;
}

MaterialPtr GloveMaterial() {
  static const MaterialPtr mat = [] {
    auto m = std::make_shared<Material>("Lit");
    m->name = "Glove";
    m->SetColor(Color::Hex(0xf5f5f5));
    return m;
  }();
  return mat;
}

Figure BuildFigure(Scene& scene, const FigureOptions& options, float height,
                   const AnimatorControllerPtr& controller) {
  GameObject& root = scene.CreateObject(options.name, options.parent);
  root.transform().SetPosition(options.position);
  root.transform().SetEulerAngles(Vec3(0, options.yaw, 0));
  HumanoidOptions h;
  h.height = height;
  h.seed = options.seed;
  h.skin = options.skin;
  // White cloth: the outfit textures carry the colour.
  h.shirt = h.sleeves = h.collar = h.shorts = h.shoes = h.socks = Color::White();
  Figure f;
  f.root = Ref<GameObject>(root);
  f.rig = BuildHumanoid(root, h);
  if (Transform* hair = f.rig.hair.get()) {
    BuildHairModels(scene, *hair, height / 1.8f);
    ShowHair(*hair, options.hair);
  }
  if (f.rig.animator) f.rig.animator->controller = controller;
  return f;
}

}  // namespace

AnimatorControllerPtr StrikerController() {
  static const AnimatorControllerPtr c = BuildStrikerController();
  return c;
}

AnimatorControllerPtr KeeperController() {
  static const AnimatorControllerPtr c = BuildKeeperController();
  return c;
}

Vec2 DiveTarget(const std::string& zone) {
  for (const Zone& z : kZones)
    if (zone == z.name) return DiveAim(z);
  return Vec2(0);
}

Figure BuildStriker(Scene& scene, const FigureOptions& options) {
  Figure f = BuildFigure(scene, options, kStrikerHeight, StrikerController());
  // No script sets the striker's IK goals: his clips alone pose him.
  if (f.rig.animator) f.rig.animator->ikPass = false;
  if (f.rig.body) DressFigure(*f.rig.body, options.outfit);
  return f;
}

Figure BuildKeeper(Scene& scene, const FigureOptions& options) {
  FigureOptions o = options;
  if (o.name == FigureOptions{}.name) o.name = "GoalKeeper";
  Figure f = BuildFigure(scene, o, kKeeperHeight, KeeperController());
  if (SkinnedMeshRenderer* body = f.rig.body.get()) {
    DressFigure(*body, o.outfit);
    auto& mats = body->materials();
    for (size_t slot = 1; slot <= 4 && slot < mats.size(); ++slot)
      mats[slot]->SetMainTexture(KeeperKitTexture());
  }
  // Gloves over the hands, riding the hand bones (the body's own hands stay the collider).
  for (const char* hand : {"LeftHand", "RightHand"}) {
    Transform* bone = f.rig.Bone(hand);
    if (!bone) continue;
    GameObject& glove = scene.CreateObject("Glove", bone);
    glove.SetLayer(f.root->layer());
    glove.transform().SetLocalScale(Vec3(kKeeperScale));
    auto& r = glove.AddComponent<MeshRenderer>();
    r.mesh = GloveMesh();
    r.sharedMaterials = {GloveMaterial()};
  }
  return f;
}

SkinnedMeshRenderer* KeeperCollisionBody(GameObject& keeperRoot) {
  Transform* t = Child(&keeperRoot.transform(), {0, 1});
  return t ? t->gameObject().GetComponent<SkinnedMeshRenderer>() : nullptr;
}

GameObject& BuildFigure(Scene& scene, const std::string& name, Transform* parent, FigureRole role) {
  FigureOptions o;
  o.name = name;
  o.parent = parent;
  Figure f = role == FigureRole::Keeper ? BuildKeeper(scene, o) : BuildStriker(scene, o);
  return *f.root;
}

AnimatorControllerPtr ControllerFor(FigureRole role) {
  return role == FigureRole::Keeper ? KeeperController() : StrikerController();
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
