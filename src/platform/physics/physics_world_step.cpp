// The Bullet world's step and its substeps: kinematic motion, contact pairs, trigger sweeps.
//
// [SECTION] The step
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
using Mode = Collider::Impl::Mode;
}  // namespace

// [SECTION] The step

namespace {
// How far, in inner radii, a coarse substep may carry a body that asks for continuous
// collision before the step goes to the full rate (under 5 m/s for the ball).
constexpr float kCoarseReach = 0.5f;
}  // namespace

int PhysicsWorld::SubstepsFor(float dt) const {
  const State& s = *s_;
  for (const Rigidbody::Impl* ri : s.kinematicBodies)
    if (ri->kinematicMoving) return kSubsteps;
  // A body that asks for continuous collision gets the full rate while a coarse substep would
  // carry it more than half its inner radius: its rebounds and its trigger entries stay exact.
  const float coarse = dt / float(kCoarseSubsteps);
  for (const Rigidbody::Impl* ri : s.dynamicBodies) {
    if (!ri->desc.continuousCollision || !ri->body->isActive() || ri->colliders.empty()) continue;
    const float reach = kCoarseReach * ri->innerRadius / coarse;
    if (ri->body->getLinearVelocity().length2() > reach * reach) return kSubsteps;
  }
  return kCoarseSubsteps;
}

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0)) return;
  State& s = *s_;
  Reconcile();
  SyncPoses(true);
  s.substep = 0;
  if (!s.staleMeshes.empty()) {
    // How far anything can go in this step: a mesh with nothing nearer than that cannot be
    // touched before the next frame's bake, so its triangle tree can wait.
    btScalar move = 0;
    for (Rigidbody::Impl* ri : s.dynamicBodies)
      move = std::max(move, ri->body->getLinearVelocity().length() * dt);
    for (Rigidbody::Impl* ri : s.kinematicBodies) {
      btVector3 center;
      btScalar radius;
      ri->body->getCollisionShape()->getBoundingSphere(center, radius);
      btScalar turn = ri->stepStart.getRotation().angleShortestPath(ri->stepTarget.getRotation());
      move = std::max(move, (ri->stepTarget.getOrigin() - ri->stepStart.getOrigin()).length() +
                                turn * (radius + center.length()));
    }
    FinishMeshRefits(/*onlyNear=*/true, 1 + 2 * move);
  }
  // dt / 8 and dt / 2 are exact in binary, so Bullet's clock never drifts and every step runs
  // exactly the substeps asked for.
  s.substeps = SubstepsFor(dt);
  s.world.stepSimulation(dt, s.substeps, dt / float(s.substeps));

  for (Rigidbody::Impl* ri : s.dynamicBodies) {
    const btTransform& x = ri->body->getWorldTransform();
    Transform& t = ri->owner->transform();
    t.SetPosition(ToVec3(x.getOrigin()));
    t.SetRotation(ToQuat(x.getRotation()));
    ri->lastPos = t.position();
    ri->lastRot = t.rotation();
  }
  for (Rigidbody::Impl* ri : s.kinematicBodies) {
    ri->body->setWorldTransform(ri->stepTarget);
    ri->stepStart = ri->stepTarget;
    if (ri->hasMovePos || ri->hasMoveRot) {
      Transform& t = ri->owner->transform();
      if (ri->hasMovePos) t.SetPosition(ri->movePos);
      if (ri->hasMoveRot) t.SetRotation(ri->moveRot);
      ri->hasMovePos = ri->hasMoveRot = false;
    }
  }
  for (Cloth* c : s.cloths) {
    if (!c->impl_->inWorld || !clothsStep_) continue;
    if (!StepCloth(*c, dt)) continue;
    c->impl_->stepped = true;
    ReadClothVertices(*c);
    ++c->moves_;
  }
  s.aabbsStale = true;
}

namespace {

/// Whether the broadphase holds anything within `reach` of `o` that may form a pair with it.
struct PairNear : btBroadphaseAabbCallback {
  const btCollisionObject* self = nullptr;
  const uint32_t* masks = nullptr;
  bool found = false;
  bool process(const btBroadphaseProxy* p) override {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o != self && PairAllowed(ProxyOf(self), ProxyOf(o), masks)) found = true;
    return !found;
  }
};

}  // namespace

void PhysicsWorld::FinishMeshRefits(bool onlyNear, float reachBy) {
  State& s = *s_;
  size_t keep = 0;
  for (size_t i = 0; i < s.staleMeshes.size(); ++i) {
    Collider* c = s.staleMeshes[i];
    Collider::Impl& ci = *c->impl();
    btCollisionObject* o = nullptr;
    Rigidbody::Impl* ri = nullptr;
    if (ci.mode == Mode::Own && ci.inWorld) {
      o = ci.object.get();
    } else if (ci.mode == Mode::InBody && ci.inBody && ci.inBody->impl()->inWorld) {
      ri = ci.inBody->impl();
      o = ri->body.get();
    }
    bool refit = ci.treeStale && !onlyNear;
    if (ci.treeStale && onlyNear && o && o->getBroadphaseHandle()) {
      const btBroadphaseProxy* h = o->getBroadphaseHandle();
      const btVector3 reach(reachBy, reachBy, reachBy);
      const btVector3 lo = h->m_aabbMin - reach, hi = h->m_aabbMax + reach;
      const PhysicsProxy* self = ProxyOf(o);
      if (self && !self->dynamic) {
        // Only bodies (and triggers riding them) pair with a mesh that is not itself
        // simulated: a handful to look at, rather than the whole broadphase.
        auto near = [&](const btCollisionObject* other) {
          const btBroadphaseProxy* oh = other ? other->getBroadphaseHandle() : nullptr;
          return oh && other != o && PairAllowed(self, ProxyOf(other), s.layerMasks) &&
                 TestAabbAgainstAabb2(lo, hi, oh->m_aabbMin, oh->m_aabbMax);
        };
        for (Rigidbody::Impl* b : s.dynamicBodies) refit = refit || near(b->body.get());
        for (Rigidbody::Impl* b : s.kinematicBodies) refit = refit || near(b->body.get());
        for (Collider::Impl* other : s.ownObjects)
          refit = refit || (other->proxy.rigidbody && near(other->object.get()));
      } else {
        PairNear near;
        near.self = o;
        near.masks = s.layerMasks;
        s.broadphase.aabbTest(lo, hi, near);
        refit = near.found;
      }
    }
    if (refit) {
      FinishMeshRefit(ci);
      // The exact bounds, as the eager refit would have given them.
      if (ri) {
        if (ri->compound)
          ri->compound->updateChildTransform(ci.childIndex,
                                             ri->compound->getChildTransform(ci.childIndex));
        s.world.updateSingleAabb(ri->body.get());
      } else if (o) {
        s.world.updateSingleAabb(o);
      }
    }
    if (ci.treeStale) {
      s.staleMeshes[keep++] = c;
    } else {
      ci.staleListed = false;
    }
  }
  s.staleMeshes.resize(keep);
}

void PhysicsWorld::PreSubstep() {
  State& s = *s_;
  float t = float(s.substep + 1) / float(s.substeps);
  for (Rigidbody::Impl* ri : s.kinematicBodies) {
    if (!ri->kinematicMoving) continue;
    btVector3 p = ri->stepStart.getOrigin().lerp(ri->stepTarget.getOrigin(), t);
    btQuaternion q = ri->stepStart.getRotation().slerp(ri->stepTarget.getRotation(), t);
    ri->body->setWorldTransform(btTransform(q, p));
  }
  for (Rigidbody::Impl* ri : s.dynamicBodies) {
    ri->subStart = ri->body->getWorldTransform();
    ri->subVelocity = ri->body->getLinearVelocity();
  }
}

namespace {

Vec3 VelocityOf(const Collider& c) {
  const Collider::Impl& ci = *c.impl();
  Rigidbody* r = ci.mode == Mode::InBody ? ci.inBody : ci.proxy.body;
  if (!r) return Vec3(0);
  const Rigidbody::Impl& ri = *r->impl();
  return ToVec3(ri.desc.isKinematic ? ri.body->getLinearVelocity() : ri.subVelocity);
}

/// Notes whether a shape swept from one pose to another passes through one trigger.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
  bool hit = false;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
    hit = true;
    return m_closestHitFraction;
  }
};

}  // namespace

void PhysicsWorld::PostSubstep() {
  State& s = *s_;
  ++s.substep;
  // Triggers riding a body follow it substep by substep.
  for (Collider::Impl* ci : s.riders) {
    const btTransform& x = ci->proxy.body->impl()->body->getWorldTransform();
    btTransform local(btQuaternion::getIdentity(), ToBt(ci->owner->center() * ci->builtScale));
    ci->object->setWorldTransform(x * local);
  }

  // A pair begins touching when one of its points reaches distance 0 or the solver pushed on
  // it (a fast ball is often turned back by a contact still a few millimetres off), and stays
  // touching while its manifold keeps any point, so a resting contact does not flicker.
  s.next.clear();
  s.beganThisSubstep = s.began.size();
  auto note = [&](Collider* a, Collider* b, const btManifoldPoint* pt, bool aIsBody0) {
    PairKey key = KeyOf(a, b);
    bool was = std::binary_search(s.touching.begin(), s.touching.end(), key);
    if (!was && pt && pt->getDistance() > 0 && !(pt->getAppliedImpulse() > 0)) return;
    s.next.push_back(key);
    if (was) return;
    State::Began* e = nullptr;
    for (size_t i = s.beganThisSubstep; i < s.began.size(); ++i)
      if (s.began[i].key == key) e = &s.began[i];
    if (!e) {
      e = &s.began.emplace_back();
      e->key = key;
      e->a = Ref<Collider>(a);
      e->b = Ref<Collider>(b);
      e->trigger = a->isTrigger() || b->isTrigger();
      e->velocityA = VelocityOf(*a);
      e->velocityB = VelocityOf(*b);
    }
    if (pt) {
      Vec3 n = ToVec3(pt->m_normalWorldOnB);
      Vec3 p = 0.5f * (ToVec3(pt->getPositionWorldOnA()) + ToVec3(pt->getPositionWorldOnB()));
      e->contacts.push_back({p, aIsBody0 ? n : -n, pt->getDistance()});
    }
  };
  int manifolds = s.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* a = ColliderAt(m->getBody0(), pt.m_index0);
      Collider* b = ColliderAt(m->getBody1(), pt.m_index1);
      if (a && b && a != b) note(a, b, &pt, true);
    }
  }

  // Fast bodies are swept against triggers, which Bullet's own continuous collision ignores:
  // a ball crossing a thin goal-line trigger within one substep still enters it.
  for (Rigidbody::Impl* ri : s.dynamicBodies) {
    if (ri->colliders.empty() || !ri->body->isActive()) continue;
    const btTransform& to = ri->body->getWorldTransform();
    btVector3 move = to.getOrigin() - ri->subStart.getOrigin();
    if (move.length2() <= ri->innerRadius * ri->innerRadius) continue;
    for (size_t k = 0; k < ri->colliders.size(); ++k) {
      Collider* c = ri->colliders[k];
      btCollisionShape* shape = c->impl()->shape.get();
      auto* convex = dynamic_cast<btConvexShape*>(shape);
      btTransform local = btTransform::getIdentity();
      if (ri->compound) local = ri->compound->getChildTransform(int(k));
      // A triangle mesh is swept as its bounding sphere.
      btVector3 center(0, 0, 0);
      btScalar radius = 0;
      if (!convex) shape->getBoundingSphere(center, radius);
      btSphereShape bounds(radius);
      if (!convex) {
        local = local * btTransform(btQuaternion::getIdentity(), center);
        convex = &bounds;
      }
      // Against the few triggers directly, rather than a sweep through the whole broadphase:
      // the path's bounds (the shape's bounds at its start, turned as it turns, stretched
      // along the path) against each trigger's, then the exact sweep for those it may cross.
      const btTransform from = ri->subStart * local, end = to * local;
      btVector3 linVel, angVel, castMin, castMax;
      btTransformUtil::calculateVelocity(from, end, 1, linVel, angVel);
      btTransform turn = btTransform::getIdentity();
      turn.setRotation(from.getRotation());
      convex->calculateTemporalAabb(turn, btVector3(0, 0, 0), angVel, 1, castMin, castMax);
      btVector3 pathMin = from.getOrigin(), pathMax = from.getOrigin();
      pathMin.setMin(end.getOrigin());
      pathMax.setMax(end.getOrigin());
      pathMin += castMin;
      pathMax += castMax;
      for (Collider::Impl* ti : s.triggers) {
        const btCollisionObject* o = ti->object.get();
        const btBroadphaseProxy* h = o ? o->getBroadphaseHandle() : nullptr;
        if (!h) continue;
        // Riders move every substep without their broadphase bounds following.
        btVector3 lo = h->m_aabbMin, hi = h->m_aabbMax;
        if (ti->rider) o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        if (!TestAabbAgainstAabb2(pathMin, pathMax, lo, hi)) continue;
        if (!PairAllowed(&ri->proxy, &ti->proxy, s.layerMasks)) continue;
        AabbExpand(lo, hi, castMin, castMax);
        btScalar lambda = 1;
        btVector3 normal;
        if (!btRayAabb(from.getOrigin(), end.getOrigin(), lo, hi, lambda, normal)) continue;
        TriggerSweep sweep;
        btCollisionWorld::objectQuerySingle(convex, from, end, const_cast<btCollisionObject*>(o),
                                            o->getCollisionShape(), o->getWorldTransform(), sweep,
                                            /*allowedPenetration=*/0);
        if (sweep.hit) note(c, ti->owner, nullptr, true);
      }
    }
  }

  std::sort(s.next.begin(), s.next.end());
  s.next.erase(std::unique(s.next.begin(), s.next.end()), s.next.end());
  s.touching.swap(s.next);
}

}  // namespace sk
