// The Bullet world, reconciling: which collision objects exist and where each collider lives,
// and the poses from the scene to Bullet before a step and back after it.
//
// [SECTION] Membership: reconciling colliders and bodies with the world
// [SECTION] Poses: the scene to Bullet before a step, Bullet to the scene after it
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

void BuildColliderShape(Collider& c, Vec3 scale);  // physics.cpp

namespace {

bool ColliderActive(const Collider& c) {
  if (!c.enabled() || !c.gameObject().activeInHierarchy()) return false;
  return !c.impl()->isMesh || c.impl()->hasMesh;
}

Rigidbody* LiveBodyOf(const Collider& c) {
  Rigidbody* r = c.gameObject().GetComponent<Rigidbody>();
  return r && r->impl()->live() ? r : nullptr;
}

void EnsureShape(Collider& c) {
  Collider::Impl& ci = *c.impl();
  Vec3 scale = c.transform().lossyScale();
  if (ci.shapeDirty || !ci.shape || scale != ci.builtScale) BuildColliderShape(c, scale);
}

}  // namespace

void PhysicsWorld::Reconcile() {
  State& s = *s_;
  // Scale, layer and mesh changes are found by looking; everything else marks us dirty.
  for (Collider* c : s.colliders) {
    Collider::Impl& ci = *c->impl();
    if (ci.mode == Mode::Off) continue;
    // The scale can only have changed if the world pose did.
    const uint64_t version = c->transform().worldVersion();
    if (version != ci.scaleCheckedVersion) {
      if (c->transform().lossyScale() != ci.builtScale) {
        ci.shapeDirty = true;
        dirty_ = true;
      } else {
        ci.scaleCheckedVersion = version;
      }
    }
    if (ci.proxy.layer != c->gameObject().layer()) dirty_ = true;
    if (!ci.hasMesh && ci.isMesh) dirty_ = true;  // a mesh collider left without a mesh
  }
  for (Rigidbody* r : s.bodies)
    if (r->impl()->inWorld && r->impl()->proxy.layer != r->gameObject().layer()) dirty_ = true;
  for (Cloth* c : s.cloths)
    if (c->impl_->inWorld && c->impl_->proxy.layer != c->gameObject().layer()) dirty_ = true;
  if (!dirty_) return;
  dirty_ = false;
  bool readdAll = s.readdAll;
  s.readdAll = false;

  // 1. Rigid bodies take the solid colliders of their own object, in component order.
  s.dynamicBodies.clear();
  s.kinematicBodies.clear();
  for (Rigidbody* r : s.bodies) {
    Rigidbody::Impl& ri = *r->impl();
    bool live = ri.live();
    std::vector<Collider*> list;
    if (live) {
      for (const auto& comp : r->gameObject().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && !c->isTrigger() && c->impl() && ColliderActive(*c)) list.push_back(c);
      }
    }
    bool changed =
        ri.rebuild || readdAll || list != ri.colliders || ri.proxy.layer != r->gameObject().layer();
    for (Collider* c : list) {
      Vec3 scale = c->transform().lossyScale();
      if (c->impl()->shapeDirty || !c->impl()->shape || scale != c->impl()->builtScale)
        changed = true;
    }
    if (!live) {
      if (ri.inWorld) s.RemoveBody(ri.body.get());
      ri.inWorld = false;
      for (Collider* c : ri.colliders) {
        c->impl()->mode = Mode::Off;
        c->impl()->inBody = nullptr;
      }
      ri.colliders.clear();
      continue;
    }
    if (changed) {
      bool wasIn = ri.inWorld;
      if (ri.inWorld) s.RemoveBody(ri.body.get());
      ri.inWorld = false;
      for (Collider* c : ri.colliders) {
        c->impl()->mode = Mode::Off;
        c->impl()->inBody = nullptr;
      }
      for (Collider* c : list) EnsureShape(*c);
      std::unique_ptr<btCompoundShape> compound;
      btCollisionShape* shape = &ri.emptyShape;
      float inner = 0;
      if (list.size() == 1 && list[0]->center() == Vec3(0)) {
        shape = list[0]->impl()->shape.get();
        list[0]->impl()->childIndex = -1;
        inner = list[0]->impl()->innerRadius;
      } else if (!list.empty()) {
        compound = std::make_unique<btCompoundShape>(true, int(list.size()));
        inner = 1e9f;
        for (size_t i = 0; i < list.size(); ++i) {
          Collider::Impl& ci = *list[i]->impl();
          btTransform local(btQuaternion::getIdentity(), ToBt(list[i]->center() * ci.builtScale));
          compound->addChildShape(local, ci.shape.get());
          ci.childIndex = int(i);
          inner = std::min(inner, ci.innerRadius);
        }
        shape = compound.get();
      }
      ri.body->setCollisionShape(shape);
      ri.compound = std::move(compound);
      ri.colliders = list;
      ri.innerRadius = inner;
      ri.proxy.layer = r->gameObject().layer();
      ri.ApplyMassAndFlags();
      if (!wasIn) {
        // A body entering the world starts where its object stands.
        Transform& t = r->transform();
        ri.lastPos = t.position();
        ri.lastRot = t.rotation();
        btTransform x = ToBt(ri.lastPos, ri.lastRot);
        ri.body->setWorldTransform(x);
        ri.body->setInterpolationWorldTransform(x);
        ri.stepStart = ri.stepTarget = ri.lastPose = x;
      }
      s.world.addRigidBody(ri.body.get(), -1, -1);
      if (!ri.desc.useGravity || ri.desc.isKinematic) ri.body->setGravity(btVector3(0, 0, 0));
      ri.inWorld = true;
      ri.rebuild = false;
    }
    for (Collider* c : ri.colliders) {
      c->impl()->mode = Mode::InBody;
      c->impl()->inBody = r;
    }
    (ri.desc.isKinematic ? s.kinematicBodies : s.dynamicBodies).push_back(&ri);
  }

  // 2. Every other active collider has its own object: static, trigger, or riding a body.
  s.ownObjects.clear();
  s.riders.clear();
  s.triggers.clear();
  for (Collider* c : s.colliders) {
    Collider::Impl& ci = *c->impl();
    bool active = ColliderActive(*c);
    Rigidbody* body = active ? LiveBodyOf(*c) : nullptr;
    if (active && body && !c->isTrigger()) {
      // Its body holds the shape now (placed above); its own object leaves.
      if (ci.inWorld) s.RemoveObject(ci.object.get());
      ci.inWorld = false;
      continue;
    }
    if (!active) {
      if (ci.inWorld) s.RemoveObject(ci.object.get());
      ci.inWorld = false;
      ci.mode = Mode::Off;
      ci.inBody = nullptr;
      continue;
    }
    bool rider = body && !body->impl()->desc.isKinematic;
    PhysicsProxy want = ci.proxy;
    want.layer = c->gameObject().layer();
    want.trigger = c->isTrigger();
    want.dynamic = false;
    want.rigidbody = body != nullptr;
    want.body = body;
    want.mesh = ci.isMesh;
    bool reshape = ci.shapeDirty || !ci.shape || c->transform().lossyScale() != ci.builtScale;
    bool readd = readdAll || reshape || !ci.inWorld || want.layer != ci.proxy.layer ||
                 want.trigger != ci.proxy.trigger || want.rigidbody != ci.proxy.rigidbody ||
                 want.body != ci.proxy.body || rider != ci.rider;
    if (readd) {
      if (ci.inWorld) s.RemoveObject(ci.object.get());
      ci.inWorld = false;
      if (reshape) EnsureShape(*c);
      if (!ci.object) ci.object = std::make_unique<btCollisionObject>();
      ci.proxy = want;
      ci.object->setUserPointer(&ci.proxy);
      ci.object->setCollisionShape(ci.shape.get());
      int flags =
          btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
      if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      ci.object->setCollisionFlags(flags);
      PhysicMaterial m = c->material();
      ci.object->setRestitution(m.bounciness);
      ci.object->setFriction(m.friction);
      ci.object->setRollingFriction(m.rollingFriction);
      // Static objects sleep so Bullet leaves their bounds alone; riders move every substep.
      ci.object->forceActivationState(rider ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      // Solid primitives answer only points that touch. A point still a few millimetres off
      // would have the solver slow the ball to just reach the surface, and the bounce would then
      // start from that slower speed: a slow ball died on a post. Thin triangle meshes (the
      // keeper) keep the points ahead of the surface, which stop a fast ball before it passes.
      if (!ci.isMesh) ci.object->setContactProcessingThreshold(0);
      ci.rider = rider;
      Transform& t = c->transform();
      ci.lastPos = t.position();
      ci.lastRot = t.rotation();
      ci.object->setWorldTransform(ci.WorldPose(ci.lastPos, ci.lastRot, ci.builtScale));
      s.world.addCollisionObject(ci.object.get(), -1, -1);
      ci.inWorld = true;
      ci.aabbDirty = false;
    }
    ci.mode = Mode::Own;
    ci.inBody = nullptr;
    ci.childIndex = -1;
    s.ownObjects.push_back(&ci);
    if (c->isTrigger()) s.triggers.push_back(&ci);
    if (rider) s.riders.push_back(&ci);
  }

  // 3. Cloths.
  for (Cloth* c : s.cloths) {
    Cloth::Impl& ki = *c->impl_;
    bool live = c->enabled() && c->gameObject().activeInHierarchy();
    bool readd = readdAll || ki.proxy.layer != c->gameObject().layer();
    if (ki.inWorld && (!live || readd)) ki.inWorld = false;
    if (live && !ki.inWorld) {
      if (!ki.body) CreateCloth(*c);
      ki.proxy.layer = c->gameObject().layer();
      ki.inWorld = true;
    }
  }
}

void Rigidbody::Impl::ApplyMassAndFlags() {
  btRigidBody& b = *body;
  int flags = (b.getCollisionFlags() &
               ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT)) |
              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  proxy.kind = PhysicsProxy::Kind::Body;
  proxy.body = owner;
  proxy.rigidbody = true;
  proxy.dynamic = !desc.isKinematic;
  if (desc.isKinematic) {
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(0, btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
    b.setCcdMotionThreshold(0);
  } else {
    b.setCollisionFlags(flags);
    float mass = desc.mass;
    if (!(mass > 0)) {
      Log::ErrorOnce("rigidbody-mass", "a rigid body's mass must be above 0; using 1e-4 kg");
      mass = 1e-4f;
    }
    btVector3 inertia(0, 0, 0);
    if (colliders.empty()) {
      float i = 0.4f * mass * 0.25f;  // a 0.5 m sphere, for a body with nothing to collide with
      inertia.setValue(i, i, i);
    } else {
      b.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    b.setMassProps(mass, inertia);
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
    if (desc.continuousCollision && innerRadius > 0) {
      // A safety net: the substeps already give true rebounds below the inner radius per
      // substep (44 m/s for the ball); beyond that the body is swept and stopped at the hit.
      b.setCcdMotionThreshold(innerRadius);
      b.setCcdSweptSphereRadius(innerRadius * 0.9f);
    } else {
      b.setCcdMotionThreshold(0);
    }
  }
  b.updateInertiaTensor();
  // No gyroscopic term: a ball has none, and for tumbling props it is not worth its cost in
  // every substep.
  int bodyFlags = b.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  b.setFlags(desc.useGravity ? (bodyFlags & ~BT_DISABLE_WORLD_GRAVITY)
                             : (bodyFlags | BT_DISABLE_WORLD_GRAVITY));
  // Drag is a fraction of speed lost per second, e^-drag kept.
  b.setDamping(1.f - std::exp(-std::max(0.f, desc.drag)),
               1.f - std::exp(-std::max(0.f, desc.angularDrag)));
  b.setSleepingThresholds(0.1f, 0.1f);
  if (!colliders.empty()) {
    PhysicMaterial m = colliders[0]->material();
    b.setRestitution(m.bounciness);
    b.setFriction(m.friction);
    b.setRollingFriction(m.rollingFriction);
  }
}

// [SECTION] Poses

namespace {

bool SamePose(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

/// A kinematic pose change too large to be motion within one step: more than 2 m (100 m/s)
/// or a quarter turn.
bool IsTeleport(const btTransform& from, const btTransform& to) {
  if ((to.getOrigin() - from.getOrigin()).length2() > 4.f) return true;
  return from.getRotation().angleShortestPath(to.getRotation()) > SIMD_HALF_PI;
}

}  // namespace

void PhysicsWorld::SyncPoses(bool forStep) {
  State& s = *s_;
  for (Rigidbody::Impl* ri : s.dynamicBodies) {
    Transform& t = ri->owner->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p != ri->lastPos || q != ri->lastRot) {
      // A script moved the object since we last wrote it: the body jumps there.
      btTransform x = ToBt(p, q);
      ri->body->setWorldTransform(x);
      ri->body->setInterpolationWorldTransform(x);
      ri->body->activate(true);
      s.world.updateSingleAabb(ri->body.get());
      ri->lastPos = p;
      ri->lastRot = q;
    }
  }
  for (Rigidbody::Impl* ri : s.kinematicBodies) {
    Transform& t = ri->owner->transform();
    Vec3 p = ri->hasMovePos ? ri->movePos : t.position();
    Quat q = ri->hasMoveRot ? ri->moveRot : t.rotation();
    btTransform target = ToBt(p, q);
    if (forStep && ri->desc.leadsPose && !ri->hasMovePos && !ri->hasMoveRot) {
      // From the drawn pose on by the last step's motion; a jump is set down, not led.
      const btTransform drawn = target;
      if (!IsTeleport(ri->lastPose, drawn)) {
        const btVector3 move = drawn.getOrigin() - ri->lastPose.getOrigin();
        const btQuaternion turn = drawn.getRotation() * ri->lastPose.getRotation().inverse();
        target = btTransform((turn * drawn.getRotation()).normalized(), drawn.getOrigin() + move);
      }
      ri->lastPose = drawn;
      ri->stepStart = drawn;
      ri->body->setInterpolationWorldTransform(drawn);
    }
    if (forStep) {
      ri->stepTarget = target;
      ri->kinematicMoving = !SamePose(ri->stepStart, target);
      if (ri->kinematicMoving && !ri->hasMovePos && !ri->hasMoveRot &&
          IsTeleport(ri->stepStart, target)) {
        // Set down somewhere else (between shots, say), not swept there through the ball.
        ri->stepStart = target;
        ri->body->setInterpolationWorldTransform(target);
        ri->kinematicMoving = false;
      }
      // At the target for the whole step's velocity (Bullet derives it once per step from the
      // last step's pose); the substeps then place it part of the way.
      ri->body->setWorldTransform(target);
    } else if (!SamePose(ri->body->getWorldTransform(), target)) {
      ri->body->setWorldTransform(target);
      s.world.updateSingleAabb(ri->body.get());
    }
  }
  s.moved.clear();
  for (Collider::Impl* ci : s.ownObjects) {
    Transform& t = ci->owner->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p != ci->lastPos || q != ci->lastRot || ci->aabbDirty) {
      ci->object->setWorldTransform(ci->WorldPose(p, q, ci->builtScale));
      s.world.updateSingleAabb(ci->object.get());
      ci->lastPos = p;
      ci->lastRot = q;
      ci->aabbDirty = false;
      s.moved.push_back(ci->object.get());
    }
  }
  std::sort(s.moved.begin(), s.moved.end());
  s.WakeTouching(s.moved);
  for (Cloth* c : s.cloths) PlaceClothPins(*c);
  if (!forStep && s.aabbsStale) {
    // Bullet refreshes bounds before each substep's collision pass, so after a step the
    // moving bodies' bounds are one substep behind; queries need them current.
    s.world.updateAabbs();
    s.aabbsStale = false;
  }
}

}  // namespace sk
