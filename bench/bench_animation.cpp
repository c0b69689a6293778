// Animation and skinning costs per frame: the keeper's pose bake and the animator update.
#include <benchmark/benchmark.h>

#include "platform/anim/animation.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/humanoid.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace sk {
namespace {

// A dive-like clip that keys every limb, so posing touches the whole skeleton.
AnimationClipPtr DiveClip(const HumanoidRig& rig) {
  ClipBuilder b(rig, "LeftUp");
  const char* bones[] = {"Spine",        "Chest",        "Neck",          "Head",
                         "LeftUpperArm", "LeftLowerArm", "RightUpperArm", "RightLowerArm",
                         "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg",
                         "LeftFoot",     "RightFoot",    "LeftHand",      "RightHand"};
  for (const char* bone : bones) {
    b.Rotate(bone, 0, {0, 0, 0});
    b.Rotate(bone, 0.6f, {-20, 10, -40});
    b.Rotate(bone, 1.2f, {10, -5, 20});
  }
  b.Offset("Hips", 0, {0, 0, 0}).Offset("Hips", 0.6f, {-0.8f, 0.4f, 0}).Loop();
  return b.Build();
}

struct Keeper {
  Engine engine;
  HumanoidRig rig;
  Keeper() {
    GameObject& root = engine.scenes().ActiveScene().CreateObject("GoalKeeper");
    rig = BuildHumanoid(root);
    auto controller = std::make_shared<AnimatorController>();
    controller->Add("LeftUp", DiveClip(rig));
    rig.animator->controller = controller;
    rig.animator->Play("LeftUp");
    engine.animation().Update(0.3f);
  }
};

// The keeper's per-frame collider source: its collision body baked into one reused mesh.
void BM_RigBake(benchmark::State& state) {
  Keeper k;
  Mesh colliderMesh;
  for (auto _ : state) {
    k.rig.collision->BakeMesh(colliderMesh);
    benchmark::DoNotOptimize(colliderMesh.vertices.data());
  }
  state.counters["triangles"] = double(colliderMesh.TriangleCount());
}
BENCHMARK(BM_RigBake);

// The same bake as the collider takes it: vertices only.
void BM_RigBakeVertices(benchmark::State& state) {
  Keeper k;
  Mesh colliderMesh;
  for (auto _ : state) {
    k.rig.collision->BakeMesh(colliderMesh, /*withNormals=*/false);
    benchmark::DoNotOptimize(colliderMesh.vertices.data());
  }
  state.counters["triangles"] = double(colliderMesh.TriangleCount());
}
BENCHMARK(BM_RigBakeVertices);

// The drawn body, baked the same way.
void BM_RigBakeBody(benchmark::State& state) {
  Keeper k;
  Mesh out;
  for (auto _ : state) {
    k.rig.body->BakeMesh(out);
    benchmark::DoNotOptimize(out.vertices.data());
  }
  state.counters["triangles"] = double(out.TriangleCount());
}
BENCHMARK(BM_RigBakeBody);

// The keeper's whole after-animation collider step: bake the collision body into the one mesh
// it keeps, then hand the collider none and that mesh so it refits. The arm swings between two
// poses so every refit sees new vertices. Arg 0: a plain collider; 1: with a kinematic body.
void BM_KeeperColliderUpdate(benchmark::State& state) {
  Keeper k;
  GameObject& keeper = *k.rig.root;
  if (state.range(0) == 1) {
    RigidbodyDesc d;
    d.isKinematic = true;
    keeper.AddComponent<Rigidbody>(d);
  }
  auto& collider = keeper.AddComponent<MeshCollider>();
  Mesh colliderMesh;
  k.rig.collision->BakeMesh(colliderMesh);
  collider.SetSharedMesh(&colliderMesh);
  k.engine.physics().Step(0.02f);
  Transform& arm = *k.rig.Bone("LeftUpperArm");
  const Quat poses[2] = {EulerToQuat({0, 0, -90}), EulerToQuat({0, 0, -20})};
  int n = 0;
  for (auto _ : state) {
    arm.SetLocalRotation(poses[++n & 1]);
    k.rig.collision->BakeMesh(colliderMesh, /*withNormals=*/false);
    collider.SetSharedMesh(nullptr);
    collider.SetSharedMesh(&colliderMesh);
  }
  state.counters["triangles"] = double(colliderMesh.TriangleCount());
}
BENCHMARK(BM_KeeperColliderUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

class ReachBothHands : public Behaviour {
 public:
  Vec3 ball{0.6f, 1.5f, 0.4f};
  void OnAnimatorIK(int) override {
    Animator* a = GetComponent<Animator>();
    for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      a->SetIKPosition(g, ball);
      a->SetIKRotation(g, LookRotation(ball));
      a->SetIKPositionWeight(g, 1);
      a->SetIKRotationWeight(g, 1);
    }
    a->SetLookAtPosition(ball);
    a->SetLookAtWeight(1);
  }
};

// One animation step of a figure: advance, pose every bone, IK for both hands and the head.
void BM_AnimatorUpdate(benchmark::State& state) {
  Keeper k;
  k.rig.root->AddComponent<ReachBothHands>();
  for (auto _ : state) k.engine.animation().Update(1.f / 60.f);
}
BENCHMARK(BM_AnimatorUpdate);

}  // namespace
}  // namespace sk
