// The Bullet world: set-up and membership. Its other parts are physics_world_reconcile.cpp
// (which collision objects exist, where each collider lives, poses), physics_world_step.cpp
// (the step and its substeps), physics_world_events.cpp (events, queries and settings) and,
// for the goal net, cloth.cpp.
//
// [SECTION] Bullet set-up: materials, the pair filter
// [SECTION] Membership: components joining and leaving the world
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

// [SECTION] Bullet set-up

namespace {

/// Contact materials combine by average (unless one asks for another rule), so that a post's
/// and a ball's bounciness of 0.6 give a rebound at 0.6 of the speed (Bullet's own rule
/// multiplies them).
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
  Collider* a = ColliderAt(w0->getCollisionObject(), index0);
  Collider* b = ColliderAt(w1->getCollisionObject(), index1);
  if (!a || !b) return false;
  PhysicMaterial ma = a->material(), mb = b->material();
  switch (std::max(ma.bounceCombine, mb.bounceCombine)) {
    case BounceCombine::Average:
      cp.m_combinedRestitution = 0.5f * (ma.bounciness + mb.bounciness);
      break;
    case BounceCombine::Minimum:
      cp.m_combinedRestitution = std::min(ma.bounciness, mb.bounciness);
      break;
    case BounceCombine::Multiply:
      cp.m_combinedRestitution = ma.bounciness * mb.bounciness;
      break;
    case BounceCombine::Maximum:
      cp.m_combinedRestitution = std::max(ma.bounciness, mb.bounciness);
      break;
  }
  cp.m_combinedFriction = 0.5f * (ma.friction + mb.friction);
  cp.m_combinedRollingFriction = 0.5f * (ma.rollingFriction + mb.rollingFriction);
  return true;
}

}  // namespace

btTransform Collider::Impl::WorldPose(Vec3 pos, Quat rot, Vec3 scale) const {
  Vec3 offset = rot * (owner->center() * scale);
  return ToBt(pos + offset, rot);
}

bool Rigidbody::Impl::live() const {
  return owner->enabled() && owner->gameObject().activeInHierarchy();
}

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<State>()) {
  State& s = *s_;
  for (uint32_t& m : s.layerMasks) m = ~0u;
  s.filter.masks = s.layerMasks;
  s.world.getPairCache()->setOverlapFilterCallback(&s.filter);
  btGImpactCollisionAlgorithm::registerAlgorithm(&s.dispatcher);
  s.boxSphere.m_swapped = true;
  s.dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &s.sphereBox);
  s.dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           &s.boxSphere);
  gContactAddedCallback = &CombineMaterials;
  // Static objects are moved by hand (updateSingleAabb); only awake bodies are refreshed.
  s.world.setForceUpdateAllAabbs(false);
  // Push overlaps apart by position only: with 2.5 ms substeps, Bullet's default of turning
  // shallow overlaps into velocity would throw a ball off a post 2 m/s faster than it came.
  s.world.getSolverInfo().m_splitImpulse = true;
  s.world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  s.world.setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar) {
        static_cast<PhysicsWorld*>(w->getWorldUserInfo())->PreSubstep();
      },
      this, true);
  s.world.setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar) {
        static_cast<PhysicsWorld*>(w->getWorldUserInfo())->PostSubstep();
      },
      this, false);
  SetGravity(gravity_);
}

PhysicsWorld::~PhysicsWorld() {
  // Components leave before the engine drops the world; anything left is only unlinked here.
  State& s = *s_;
  for (Collider* c : s.colliders) {
    Collider::Impl& ci = *c->impl();
    if (ci.inWorld) s.RemoveObject(ci.object.get());
    ci.inWorld = false;
  }
  for (Rigidbody* r : s.bodies) {
    if (r->impl()->inWorld) s.RemoveBody(r->impl()->body.get());
    r->impl()->inWorld = false;
  }
  for (Cloth* c : s.cloths) c->impl_->inWorld = false;
}

// [SECTION] Membership

void PhysicsWorld::Add(Collider& c) {
  s_->colliders.push_back(&c);
  MarkDirty();
}

void PhysicsWorld::Remove(Collider& c) {
  State& s = *s_;
  Collider::Impl& ci = *c.impl();
  FinishMeshRefit(ci);  // it may come back; its tree is then current
  if (ci.staleListed) std::erase(s.staleMeshes, &c);
  ci.staleListed = false;
  if (ci.inWorld) s.RemoveObject(ci.object.get());
  ci.inWorld = false;
  if (ci.mode == Mode::InBody && ci.inBody) {
    // The body's shape holds ours, which is about to go: give the body nothing to hold.
    Rigidbody::Impl& ri = *ci.inBody->impl();
    if (ri.inWorld) s.RemoveBody(ri.body.get());
    ri.inWorld = false;
    ri.body->setCollisionShape(&ri.emptyShape);
    ri.compound.reset();
    std::erase(ri.colliders, &c);
    ri.rebuild = true;
  }
  ci.mode = Mode::Off;
  ci.inBody = nullptr;
  std::erase(s.colliders, &c);
  MarkDirty();
}

void PhysicsWorld::Add(Rigidbody& r) {
  s_->bodies.push_back(&r);
  MarkDirty();
}

void PhysicsWorld::Remove(Rigidbody& r) {
  State& s = *s_;
  Rigidbody::Impl& ri = *r.impl();
  if (ri.inWorld) s.RemoveBody(ri.body.get());
  ri.inWorld = false;
  for (Collider* c : ri.colliders) {
    c->impl()->mode = Mode::Off;
    c->impl()->inBody = nullptr;
  }
  ri.colliders.clear();
  ri.body->setCollisionShape(&ri.emptyShape);
  ri.compound.reset();
  std::erase(s.bodies, &r);
  MarkDirty();
}

void PhysicsWorld::ShapeRefit(Collider& c) {
  Collider::Impl& ci = *c.impl();
  if (ci.treeStale && !ci.staleListed) {
    ci.staleListed = true;
    s_->staleMeshes.push_back(&c);
  }
  if (ci.mode == Mode::Own) {
    ci.aabbDirty = true;
  } else if (ci.mode == Mode::InBody && ci.inBody) {
    Rigidbody::Impl& ri = *ci.inBody->impl();
    if (ri.compound)
      ri.compound->updateChildTransform(ci.childIndex,
                                        ri.compound->getChildTransform(ci.childIndex));
    if (ri.inWorld) s_->world.updateSingleAabb(ri.body.get());
  }
}

}  // namespace sk
