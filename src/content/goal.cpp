#include "content/goal.h"

#include <string>

#include "actors/goal_net.h"
#include "content/meshes.h"
#include "content/scene_util.h"
#include "content/sounds.h"
#include "content/textures.h"
#include "match/offline.h"
#include "match/pitch.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"

namespace sk::content {

using namespace pitch;

namespace {

constexpr int kGoalfieldLayer = 8;

GameObject& Trigger(Scene& scene, std::string name, Transform* parent, Vec3 center, Vec3 size,
                    const char* tag) {
  GameObject& g = Obj(scene, std::move(name), parent, center);
  g.tag = tag;
  g.AddComponent<BoxCollider>(size).SetTrigger(true);
  return g;
}

void Pole(Scene& scene, Transform& parent, Vec3 base, bool crossbar) {
  // Posts and bar share a name: the ball rings whichever it strikes.
  const float length = crossbar ? kGoalWidth + 4 * kPostRadius : kGoalHeight + kPostRadius;
  GameObject& pole = Obj(scene, "pole0", &parent, base, crossbar ? Vec3(0, 0, 90) : Vec3(0));
  static MeshPtr postMesh = CylinderMesh(kPostRadius, kGoalHeight + kPostRadius, 12);
  static MeshPtr barMesh = [] {
    auto m = std::make_shared<Mesh>();
    MeshBuilder(*m).Cylinder(kPostRadius, kGoalWidth + 4 * kPostRadius, 12,
                             Trs({0, -(kGoalWidth + 4 * kPostRadius) * 0.5f, 0}));
    return m;
  }();
  AddMesh(pole, crossbar ? barMesh : postMesh,
          LitMaterial(WhiteTexture(), Color(0.97f, 0.97f, 0.97f), "Post"));
  auto& c = pole.AddComponent<CapsuleCollider>(kPostRadius, length);
  c.SetCenter(crossbar ? Vec3(0) : Vec3(0, length * 0.5f, 0));
  c.SetMaterial({0.55f, 0.3f, 0});
  auto& ring = pole.AddComponent<AudioSource>();
  ring.clip = Sounds().post;
  ring.volume = mix::kPost;
}

}  // namespace

int GoalfieldLayer() {
  Layers::Define(kGoalfieldLayer, "Goalfield");
  return kGoalfieldLayer;
}

GoalParts BuildGoal(Scene& scene) {
  GoalParts parts;
  const int layer = GoalfieldLayer();
  GameObject& root = scene.CreateObject("Goal");
  parts.root = Ref<Transform>(root.transform());
  Transform* r = &root.transform();

  const float hw = kGoalWidth * 0.5f;
  const float postX = hw + kPostRadius, postZ = kGoalLineZ - kPostRadius;
  Pole(scene, *r, {postX, 0, postZ}, false);
  Pole(scene, *r, {-postX, 0, postZ}, false);
  Pole(scene, *r, {0, kGoalHeight + kPostRadius, postZ}, true);

  // The net: white mesh on the sides and roof (the back is cloth, content/goal_net), with
  // solid panels behind it that stop the ball (the net itself is only for looks).
  const float backZ = kGoalLineZ - kNetDepth - 0.1f;
  const float netH = kGoalHeight + 0.05f;
  auto net = std::make_shared<Mesh>();
  net->name = "Net";
  MeshBuilder nb(*net);
  const float tile = 0.15f;  // one net cell
  auto uv = [&](float a, float b) { return Vec2(a / tile, b / tile); };
  // The drawn sides and roof end where the cloth back hangs, in front of the solid back.
  const float netBackZ = backZ + kNetClothRoom;
  Vec3 bl{-postX, 0, netBackZ}, br{postX, 0, netBackZ}, tl{-postX, netH, netBackZ},
      tr{postX, netH, netBackZ};
  Vec3 fbl{-postX, 0, postZ}, fbr{postX, 0, postZ}, ftl{-postX, netH, postZ},
      ftr{postX, netH, postZ};
  float w = 2 * postX, d = postZ - backZ, drawnD = postZ - netBackZ;
  // Each panel twice, once per side, so the net reads from both cameras.
  for (Vec3 n : {Vec3(1, 0, 0), Vec3(-1, 0, 0)}) {
    nb.Quad(bl, fbl, ftl, tl, n, uv(0, 0), uv(drawnD, 0), uv(drawnD, netH), uv(0, netH));
    nb.Quad(br, fbr, ftr, tr, n, uv(0, 0), uv(drawnD, 0), uv(drawnD, netH), uv(0, netH));
  }
  for (Vec3 n : {Vec3(0, 1, 0), Vec3(0, -1, 0)})
    nb.Quad(tl, tr, ftr, ftl, n, uv(0, 0), uv(w, 0), uv(w, drawnD), uv(0, drawnD));
  // Stanchions at the back corners.
  nb.Cylinder(0.03f, netH, 6, Trs(bl));
  nb.Cylinder(0.03f, netH, 6, Trs(br));
  GameObject& netObj = Obj(scene, "Net", r);
  AddMesh(netObj, net, TransparentMaterial(NetTexture(), Color::White(), "Net"));

  // A net takes the ball's pace and drops it: the panels give no rebound whatever the ball's
  // own bounciness, and grip it hard so it does not run along them and back out.
  GameObject& backing = Obj(scene, "NetBacking", r);
  PhysicMaterial netMaterial{0, 1, 0.2f, BounceCombine::Minimum};
  auto solid = [&](const char* name, Vec3 c, Vec3 s) {
    GameObject& g = Obj(scene, name, &backing.transform(), c);
    g.AddComponent<BoxCollider>(s).SetMaterial(netMaterial);
  };
  solid("NetBack", {0, netH * 0.5f, backZ - 0.1f}, {w + 0.4f, netH + 0.2f, 0.2f});
  solid("NetLeft", {postX + 0.1f, netH * 0.5f, (backZ + postZ) * 0.5f}, {0.2f, netH + 0.2f, d});
  solid("NetRight", {-postX - 0.1f, netH * 0.5f, (backZ + postZ) * 0.5f}, {0.2f, netH + 0.2f, d});
  solid("NetRoof", {0, netH + 0.1f, (backZ + postZ) * 0.5f - 0.1f}, {w + 0.4f, 0.2f, d});

  // The nine goal zones, a 3 x 3 grid over the mouth. Left and right are the striker's, who
  // looks along -z: "Left…" is at +x.
  GameObject& zones = Obj(scene, "GoalZones", r);
  parts.zones = Ref<Transform>(zones.transform());
  GameObject& marks = Obj(scene, "GoalSides", r);
  parts.keeperMarks = Ref<Transform>(marks.transform());
  const float cw = kZoneGridWidth / 3, ch = kZoneGridTop / 3;
  const float markW = kGoalWidth / 3, markH = kGoalHeight / 3;
  for (int i = 0; i < 9; ++i) {
    const std::string zone = kGoalZones[i];
    float col = zone.rfind("Left", 0) == 0 ? 1.f : zone.rfind("Right", 0) == 0 ? -1.f : 0.f;
    float row = zone.find("Down") != std::string::npos     ? 0.f
                : zone.find("Mid", 3) != std::string::npos ? 1.f
                                                           : 2.f;
    Vec3 c{col * cw, ch * (row + 0.5f), kZoneCentreZ};
    GameObject& t = Trigger(scene, zone, &zones.transform(), c, {cw, ch, kZoneDepth}, "Goalfield");
    t.SetLayer(layer);
    // The keeper's marker for the zone stands on the goal line at the zone's centre.
    Obj(scene, zone, &marks.transform(), {col * markW, markH * (row + 0.5f), kGoalLineZ + 0.3f});
  }

  // The net trigger: inside the goal, behind the line.
  const float netFront = kGoalLineZ - 0.25f;
  const Vec3 netSize{kGoalWidth - 0.05f, kGoalHeight - 0.03f, netFront - backZ};
  GameObject& netTrigger = Trigger(
      scene, "GoalNet", r, {0, kGoalHeight * 0.5f, (netFront + backZ) * 0.5f}, netSize, "GoalNet");
  parts.netTrigger = Ref<Transform>(netTrigger.transform());
  // The net holds what is in it. Its pocket is the trigger's own box, grown towards the line
  // by a ball's radius: the ball slows only once it touches the trigger, so the goal has been
  // seen, and a ball that barely rolls over the line still counts.
  GoalNet& pocket = netTrigger.AddComponent<GoalNet>();
  pocket.size = netSize + Vec3(0, 0, kBallRadius);
  pocket.center = Vec3(0, 0, 0.5f * kBallRadius);
  pocket.drag = 6;

  // Out triggers: beside and above the goal past the line, and behind the net.
  GameObject& outs = Obj(scene, "OutTriggers", r);
  parts.outTriggers = Ref<Transform>(outs.transform());
  const float outFront = kGoalLineZ - 0.15f, outBack = kGoalLineZ - 7.f;
  const float oz = (outFront + outBack) * 0.5f, od = outFront - outBack;
  const float side0 = postX + kPostRadius + 0.15f, side1 = 30;
  Trigger(scene, "OutLeft", &outs.transform(), {(side0 + side1) * 0.5f, 7.5f, oz},
          {side1 - side0, 15, od}, "Out");
  Trigger(scene, "OutRight", &outs.transform(), {-(side0 + side1) * 0.5f, 7.5f, oz},
          {side1 - side0, 15, od}, "Out");
  const float top0 = kGoalHeight + 2 * kPostRadius + 0.15f;
  Trigger(scene, "OutTop", &outs.transform(), {0, (top0 + 15) * 0.5f, oz},
          {2 * side0, 15 - top0, od}, "Out");
  Trigger(scene, "OutBehind", &outs.transform(), {0, top0 * 0.5f, (backZ - 0.4f + outBack) * 0.5f},
          {2 * side0, top0, backZ - 0.4f - outBack}, "Out");
  return parts;
}

}  // namespace sk::content
