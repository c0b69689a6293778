// The Bullet world behind Rigidbody, the colliders and Cloth. The engine calls Step then
// DeliverEvents once per fixed step; components register themselves when attached.
//
// One Step(dt): the world first catches up with the scene (components added, removed,
// enabled or disabled; layers; scripts that moved objects), then runs 8 substeps of dt / 8.
// After every substep the touching pairs are compared with the previous substep's, and fast
// bodies are swept against triggers, so each contact or trigger entry is noted once. Dynamic
// bodies then write their pose back to their Transform, and cloths update their vertices.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/math.h"

namespace sk {

class Collider;
class Rigidbody;
class Cloth;
struct RaycastHit;

class PhysicsWorld {
 public:
  /// Substeps of a step while any body with continuous collision moves fast, or a kinematic
  /// body moves; otherwise the step runs kCoarseSubsteps.
  static constexpr int kSubsteps = 8;
  static constexpr int kCoarseSubsteps = 2;
  static constexpr int kClothSubsteps = 2;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One fixed step of `dt` seconds, with kSubsteps or kCoarseSubsteps substeps inside.
  void Step(float dt);
  /// The substeps the next step of `dt` seconds runs.
  int SubstepsFor(float dt) const;
  /// Delivers the contact and trigger enter events gathered during the last Step.
  void DeliverEvents();

  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
               bool hitTriggers);
  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // Component hooks.
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& r);
  void Remove(Rigidbody& r);
  void Add(Cloth& c);
  void Remove(Cloth& c);
  /// Something changed which colliders belong where (enabled, active, trigger, shape, mass).
  void MarkDirty() { dirty_ = true; }
  /// Applies the refit shape of a collider that is already in the world.
  void ShapeRefit(Collider& c);
  /// Cloths are only for looks: a run that never shows a picture leaves them hanging at rest
  /// (false) and saves their solver. Nothing else in the world changes.
  void SetClothsStep(bool step) { clothsStep_ = step; }
  bool clothsStep() const { return clothsStep_; }

  struct State;

 private:
  void Reconcile();
  void SyncPoses(bool forStep);
  void PreSubstep();
  /// Refits the trees of lazily refit meshes: all of them, or only those with anything that may
  /// pair with them within `reach` metres of their bounds.
  void FinishMeshRefits(bool onlyNear, float reach);
  void PostSubstep();
  void CreateCloth(Cloth& c);
  /// Whether the nodes moved.
  bool StepCloth(Cloth& c, float dt);
  void PlaceClothPins(Cloth& c);
  void ReadClothVertices(Cloth& c);

  std::unique_ptr<State> s_;
  Vec3 gravity_{0, -9.81f, 0};
  bool dirty_ = true;
  bool clothsStep_ = true;
};

}  // namespace sk
