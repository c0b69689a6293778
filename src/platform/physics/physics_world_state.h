// The Bullet world's own state and the helpers its parts share: set-up and membership
// (physics_world.cpp), reconciling bodies and poses (physics_world_reconcile.cpp), the step
// (physics_world_step.cpp), events and queries (physics_world_events.cpp) and the cloth
// (cloth.cpp). Private to the physics code.
#pragma once

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace sk {

/// The collider a contact point or ray hit stands for. `index` is the child of a compound body.
inline Collider* ColliderAt(const btCollisionObject* o, int index) {
  const PhysicsProxy* p = ProxyOf(o);
  if (!p) return nullptr;
  if (p->kind == PhysicsProxy::Kind::Collider) return p->collider;
  if (p->kind != PhysicsProxy::Kind::Body) return nullptr;
  const auto& list = p->body->impl()->colliders;
  if (list.empty()) return nullptr;
  if (p->body->impl()->compound && index >= 0 && index < int(list.size())) return list[index];
  return list[0];
}

inline bool LayersCollide(const uint32_t* masks, int a, int b) {
  return (masks[a] >> b) & 1u;
}

/// Whether two collision objects may touch at all. Static pairs never do; a pair without a
/// simulated body only counts when a trigger meets a rigid body (a kinematic keeper's hand).
inline bool PairAllowed(const PhysicsProxy* a, const PhysicsProxy* b, const uint32_t* masks) {
  if (!a || !b) return true;
  if (!LayersCollide(masks, a->layer, b->layer)) return false;
  if (a->body && a->body == b->body) return false;  // parts of one rigid body
  bool aCloth = a->kind == PhysicsProxy::Kind::Cloth, bCloth = b->kind == PhysicsProxy::Kind::Cloth;
  if (aCloth || bCloth) {
    if (aCloth && bCloth) return false;
    const PhysicsProxy* other = aCloth ? b : a;
    return !other->trigger && !other->mesh;  // cloth nodes meet solid primitives only
  }
  if (a->dynamic || b->dynamic) return true;
  return (a->trigger || b->trigger) && (a->rigidbody || b->rigidbody);
}

struct PairFilter : btOverlapFilterCallback {
  const uint32_t* masks = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return PairAllowed(ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                       ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject)), masks);
  }
};

inline uint64_t Pack(ObjectId id) {
  return (uint64_t(id.index) << 32) | id.generation;
}

/// A touching pair of colliders, lower id first.
struct PairKey {
  uint64_t a = 0, b = 0;
  auto operator<=>(const PairKey&) const = default;
};

inline PairKey KeyOf(const Collider* x, const Collider* y) {
  uint64_t a = Pack(x->id()), b = Pack(y->id());
  return a < b ? PairKey{a, b} : PairKey{b, a};
}

/// Bullet's continuous collision does two things: it stops a fast body where its swept sphere
/// first touches, and it adds a "predictive" contact ahead of it. The predictive contact has no
/// restitution, so a ball fired at a post would come back dead; we keep only the stop, and the
/// real contact in the next substep gives the rebound.
class SoftRigidWorld : public btSoftRigidDynamicsWorld {
 public:
  using btSoftRigidDynamicsWorld::btSoftRigidDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

/// Bullet's pools for contact manifolds and pair algorithms. A match holds a few dozen of
/// each at most; Bullet's default of 4096 apiece is megabytes written through at start-up.
/// Past the pool Bullet allocates from the heap, which changes nothing but where they live.
inline btDefaultCollisionConstructionInfo CollisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

struct PhysicsWorld::State {
  btSoftBodyRigidBodyCollisionConfiguration config{CollisionPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SoftRigidWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  uint32_t layerMasks[32];
  // Spheres meet boxes (the ball and the ground, posts, triggers) through the closed-form
  // test rather than GJK and EPA.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;

  // Registered components, in registration order (which keeps Bullet's insertion order, and
  // so the simulation, the same from run to run).
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<Cloth*> cloths;

  // Rebuilt by Reconcile.
  std::vector<Rigidbody::Impl*> dynamicBodies, kinematicBodies;
  std::vector<Collider::Impl*> ownObjects;  // colliders with their own object in the world
  std::vector<Collider::Impl*> riders;      // the triggers among them riding a dynamic body
  std::vector<Collider::Impl*> triggers;    // every trigger among them, for the sweeps
  bool readdAll = false;

  int substep = 0;
  int substeps = kSubsteps;
  bool aabbsStale = false;

  // Contacts: pairs touching after the last substep, and the beginnings of this step.
  struct Began {
    PairKey key;
    Ref<Collider> a, b;  // a is the manifold's first object
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // normals towards a
    Vec3 velocityA{0}, velocityB{0};
  };
  std::vector<PairKey> touching, next;
  std::vector<Began> began;
  size_t beganThisSubstep = 0;

  /// Wakes the sleeping bodies that touch any of `objects` (sorted): what they rest on moved,
  /// changed shape or is about to leave.
  void WakeTouching(const std::vector<const btCollisionObject*>& objects) {
    if (objects.empty()) return;
    auto listed = [&](const btCollisionObject* o) {
      return std::binary_search(objects.begin(), objects.end(), o);
    };
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (listed(m->getBody0())) Wake(m->getBody1());
      if (listed(m->getBody1())) Wake(m->getBody0());
    }
  }
  static void Wake(const btCollisionObject* o) {
    auto* r = const_cast<btRigidBody*>(btRigidBody::upcast(o));
    if (r && !r->isStaticOrKinematicObject() && !r->isActive()) r->activate(true);
  }
  void RemoveObject(btCollisionObject* o) {
    WakeTouching({o});
    world.removeCollisionObject(o);
  }
  void RemoveBody(btRigidBody* b) {
    WakeTouching({b});
    world.removeRigidBody(b);
  }
  std::vector<const btCollisionObject*> moved;  // scratch for SyncPoses
  std::vector<Collider*> staleMeshes;           // meshes whose triangle tree waits for a refit
};

}  // namespace sk
