// The Bullet world's events (contacts and triggers to the scripts), its queries and settings.
//
// [SECTION] Events
// [SECTION] Queries and settings
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world_state.h"

namespace sk {

namespace {
using Kind = PhysicsProxy::Kind;
}  // namespace

// [SECTION] Events

namespace {

template <class Fn>
void SendToScripts(GameObject& g, Fn&& fn) {
  if (g.pendingDestroy()) return;
  // By index: a script may add components while we walk.
  size_t n = g.components().size();
  for (size_t i = 0; i < n && i < g.components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(g.components()[i].get());
    if (b && b->isActiveAndEnabled()) fn(*b);
  }
}

}  // namespace

void PhysicsWorld::DeliverEvents() {
  std::vector<State::Began> events = std::move(s_->began);
  s_->began.clear();
  for (State::Began& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // A collider switched off by an earlier event of this step hears and causes no more.
    if (!a || !b || !a->enabled() || !b->enabled()) continue;
    if (e.trigger) {
      SendToScripts(a->gameObject(), [&](Behaviour& x) { x.OnTriggerEnter(*b); });
      if (!e.b.get() || !e.a.get()) continue;
      SendToScripts(b->gameObject(), [&](Behaviour& x) { x.OnTriggerEnter(*a); });
      continue;
    }
    Collision toA;
    toA.collider = b;
    toA.rigidbody = b->attachedRigidbody();
    toA.gameObject = &b->gameObject();
    toA.contacts = e.contacts;
    toA.relativeVelocity = e.velocityA - e.velocityB;
    SendToScripts(a->gameObject(), [&](Behaviour& x) { x.OnCollisionEnter(toA); });
    if (!e.b.get() || !e.a.get()) continue;
    Collision toB;
    toB.collider = a;
    toB.rigidbody = a->attachedRigidbody();
    toB.gameObject = &a->gameObject();
    toB.contacts = e.contacts;
    for (ContactPoint& p : toB.contacts) p.normal = -p.normal;
    toB.relativeVelocity = e.velocityB - e.velocityA;
    SendToScripts(b->gameObject(), [&](Behaviour& x) { x.OnCollisionEnter(toB); });
  }
}

// [SECTION] Queries and settings

namespace {

struct NearestRay : btCollisionWorld::RayResultCallback {
  int layerMask = ~0;
  bool hitTriggers = true;
  btVector3 normal{0, 0, 0};
  int index = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsProxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!p || p->kind == Kind::Cloth) return false;
    if (!((uint32_t(layerMask) >> p->layer) & 1u)) return false;
    return hitTriggers || !p->trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
  State& s = *s_;
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  Vec3 dir = direction / len;
  Reconcile();
  SyncPoses(false);
  FinishMeshRefits(/*onlyNear=*/false, 0);

  // A ray is only as long as the world is wide: a 1e6 m ray would leave hit points centimetres
  // out, as Bullet works with a fraction of the ray's length in single precision.
  btVector3 lo, hi;
  s.broadphase.getBroadphaseAabb(lo, hi);
  float tEnter = 0, tExit = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(dir[i]) < 1e-12f) {
      if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - origin[i]) / dir[i], t2 = (hi[i] - origin[i]) / dir[i];
    tEnter = std::max(tEnter, std::min(t1, t2));
    tExit = std::min(tExit, std::max(t1, t2));
  }
  if (tExit < tEnter) return false;
  float length = std::min(maxDistance, tExit + 0.01f);

  NearestRay cb;
  cb.layerMask = layerMask;
  cb.hitTriggers = hitTriggers;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  s.world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  Collider* c = ColliderAt(cb.m_collisionObject, cb.index);
  if (!c) return false;
  float distance = cb.m_closestHitFraction * length;
  if (distance > maxDistance) return false;
  hit.collider = c;
  hit.distance = distance;
  hit.point = origin + dir * distance;
  btVector3 n = cb.normal;
  hit.normal = n.length2() > 0 ? ToVec3(n.normalized()) : -dir;
  return true;
}

void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
  s_->world.setGravity(ToBt(g));
  s_->world.getWorldInfo().m_gravity = ToBt(g);
  // Bodies without gravity keep none (setGravity gives it to every body without the flag).
  for (Rigidbody* r : s_->bodies)
    if (r->impl()->desc.isKinematic || !r->impl()->desc.useGravity)
      r->impl()->body->setGravity(btVector3(0, 0, 0));
}

namespace {
bool ValidLayer(int l) {
  if (l >= 0 && l < 32) return true;
  Log::ErrorOnce("physics-layer-range", "layer index out of range 0-31");
  return false;
}
}  // namespace

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  uint32_t* m = s_->layerMasks;
  bool was = !LayersCollide(m, a, b);
  if (was == ignore) return;
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Bullet keeps pairs it has found; filtering afresh means adding every object again.
  s_->readdAll = true;
  MarkDirty();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return !LayersCollide(s_->layerMasks, a, b);
}

}  // namespace sk
