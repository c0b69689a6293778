// The Bullet world.
//
// [SECTION] Bullet set-up: materials, the pair filter, collider lookup
// [SECTION] Membership: which collision objects exist and where each collider lives
// [SECTION] Poses: the scene to Bullet before a step, Bullet to the scene after it
// [SECTION] The step and its substeps: kinematic motion, contact pairs, trigger sweeps
// [SECTION] Events
// [SECTION] Queries and settings
// [SECTION] Cloth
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

namespace sk {

// [SECTION] Bullet set-up

void BuildColliderShape(Collider& c, Vec3 scale);  // physics.cpp

namespace {

using Kind = PhysicsProxy::Kind;
using Mode = Collider::Impl::Mode;

/// The collider a contact point or ray hit stands for. `index` is the child of a compound body.
Collider* ColliderAt(const btCollisionObject* o, int index) {
  const PhysicsProxy* p = ProxyOf(o);
  if (!p) return nullptr;
  if (p->kind == Kind::Collider) return p->collider;
  if (p->kind != Kind::Body) return nullptr;
  const auto& list = p->body->impl()->colliders;
  if (list.empty()) return nullptr;
  if (p->body->impl()->compound && index >= 0 && index < int(list.size())) return list[index];
  return list[0];
}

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

bool LayersCollide(const uint32_t* masks, int a, int b) {
  return (masks[a] >> b) & 1u;
}

/// Whether two collision objects may touch at all. Static pairs never do; a pair without a
/// simulated body only counts when a trigger meets a rigid body (a kinematic keeper's hand).
bool PairAllowed(const PhysicsProxy* a, const PhysicsProxy* b, const uint32_t* masks) {
  if (!a || !b) return true;
  if (!LayersCollide(masks, a->layer, b->layer)) return false;
  if (a->body && a->body == b->body) return false;  // parts of one rigid body
  bool aCloth = a->kind == Kind::Cloth, bCloth = b->kind == Kind::Cloth;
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

uint64_t Pack(ObjectId id) {
  return (uint64_t(id.index) << 32) | id.generation;
}

/// A touching pair of colliders, lower id first.
struct PairKey {
  uint64_t a = 0, b = 0;
  auto operator<=>(const PairKey&) const = default;
};

PairKey KeyOf(const Collider* x, const Collider* y) {
  uint64_t a = Pack(x->id()), b = Pack(y->id());
  return a < b ? PairKey{a, b} : PairKey{b, a};
}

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

btTransform Collider::Impl::WorldPose(Vec3 pos, Quat rot, Vec3 scale) const {
  Vec3 offset = rot * (owner->center() * scale);
  return ToBt(pos + offset, rot);
}

bool Rigidbody::Impl::live() const {
  return owner->enabled() && owner->gameObject().activeInHierarchy();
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

struct PhysicsWorld::State {
  btSoftBodyRigidBodyCollisionConfiguration config;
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
    if (!c->impl_->inWorld) continue;
    StepCloth(*c, dt);
    c->impl_->stepped = true;
    ReadClothVertices(*c);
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

// [SECTION] Cloth

void PhysicsWorld::Add(Cloth& c) {
  s_->cloths.push_back(&c);
  MarkDirty();
}

void PhysicsWorld::Remove(Cloth& c) {
  c.impl_->inWorld = false;
  std::erase(s_->cloths, &c);
  MarkDirty();
}

void PhysicsWorld::CreateCloth(Cloth& c) {
  Cloth::Impl& ki = *c.impl_;
  const ClothDesc& d = c.desc_;
  int rx = c.columns(), ry = c.rows();
  Mat4 m = c.transform().localToWorldMatrix();
  auto world = [&](float x, float y) { return ToBt(Vec3(m * Vec4(x, y, 0, 1))); };
  float hw = 0.5f * d.width;
  ki.body.reset(btSoftBodyHelpers::CreatePatch(s_->world.getWorldInfo(), world(-hw, 0),
                                               world(hw, 0), world(-hw, d.height),
                                               world(hw, d.height), rx, ry, 0, true));
  btSoftBody& sb = *ki.body;
  sb.m_cfg.piterations = 2;  // twice per cloth substep: taut enough for a net
  sb.m_cfg.kDP = 0.02f;      // a little damping so the net settles
  sb.m_cfg.collisions = btSoftBody::fCollision::SDF_RS;
  sb.m_materials[0]->m_kLST = std::clamp(d.stiffness, 0.01f, 1.f);
  sb.setTotalMass(d.mass > 0 ? d.mass : 1.f, false);
  ki.pinned.clear();
  for (int y = 0; y < ry; ++y) {
    for (int x = 0; x < rx; ++x) {
      bool pin = (d.pinTop && y == ry - 1) || (d.pinBottom && y == 0) || (d.pinLeft && x == 0) ||
                 (d.pinRight && x == rx - 1);
      if (pin) ki.pinned.push_back(y * rx + x);
    }
  }
  ki.pinLocal.clear();
  for (int i : ki.pinned) {
    sb.setMass(i, 0);
    ki.pinLocal.push_back(Vec3(-hw + d.width * float(i % rx) / float(rx - 1),
                               d.height * float(i / rx) / float(ry - 1), 0));
  }
  ki.proxy.kind = Kind::Cloth;
  ki.proxy.cloth = &c;
  sb.setUserPointer(&ki.proxy);
  ki.lastMatrix = m;
  ReadClothVertices(c);
}

namespace {
constexpr float kClothMargin = 0.02f;  // how far nodes keep from a body's surface

struct Overlaps : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*> found;
  bool process(const btBroadphaseProxy* p) override {
    found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
    return true;
  }
};
}  // namespace

void PhysicsWorld::StepCloth(Cloth& c, float dt) {
  // The net is only for looks, so it is not stepped inside every rigid substep (that would
  // cost half a millisecond): it takes kClothSubsteps of its own after the rigid step. Moving
  // bodies push its nodes out of their bounding spheres (exact for the ball); nothing pushes
  // back, so the net can never catch or deflect the ball, and static colliders (posts, the
  // solid net back, markers that follow the nodes) are left alone.
  //
  // A shot crosses the net's plane in less than one step (0.5 m at 25 m/s), so a body is swept
  // from where it was at the end of the last step: nodes its sphere passed through are carried
  // along to the front of the sphere where the body is now, as a net is dragged by the ball.
  State& s = *s_;
  Cloth::Impl& ki = *c.impl_;
  btSoftBody& sb = *ki.body;
  struct Pusher {
    btVector3 from, to;
    btScalar radius;
  };
  std::vector<Pusher> pushers;
  std::vector<Cloth::Impl::PusherTrack> tracks;
  Overlaps near;
  // Far enough to see a body one step before it reaches the net (1 m at 50 m/s).
  btVector3 reach(1.f, 1.f, 1.f);
  s.broadphase.aabbTest(sb.m_bounds[0] - reach, sb.m_bounds[1] + reach, near);
  for (const btCollisionObject* o : near.found) {
    const PhysicsProxy* p = ProxyOf(o);
    if (!p || p->kind != Kind::Body || !p->dynamic || !PairAllowed(&ki.proxy, p, s.layerMasks))
      continue;
    Pusher push;
    o->getCollisionShape()->getBoundingSphere(push.to, push.radius);
    push.to = o->getWorldTransform() * push.to;
    push.radius += kClothMargin;
    push.from = push.to;
    for (const auto& t : ki.lastPushers)
      if (t.object == o) push.from = ToBt(t.center);
    tracks.push_back({o, ToVec3(push.to)});
    pushers.push_back(push);
  }
  ki.lastPushers = std::move(tracks);
  // A hanging net with no body near it does not move: most of a match costs nothing.
  if (pushers.empty() && ki.settled) return;
  float h = dt / kClothSubsteps;
  for (int k = 0; k < kClothSubsteps; ++k) {
    sb.predictMotion(h);
    for (const Pusher& push : pushers) {
      // This substep's share of the body's path.
      btVector3 from = push.from.lerp(push.to, btScalar(k) / kClothSubsteps);
      btVector3 to = push.from.lerp(push.to, btScalar(k + 1) / kClothSubsteps);
      btVector3 path = to - from;
      btScalar length = path.length();
      btVector3 dir = length > 1e-5f ? path / length : btVector3(0, 0, 0);
      btScalar r2 = push.radius * push.radius;
      for (int i = 0; i < sb.m_nodes.size(); ++i) {
        btSoftBody::Node& n = sb.m_nodes[i];
        if (n.m_im == 0) continue;
        if (length > 1e-5f) {
          btVector3 rel = n.m_x - from;
          btScalar along = rel.dot(dir);
          btVector3 perp = rel - dir * along;
          btScalar p2 = perp.length2();
          if (p2 < r2 && along >= 0) {
            btScalar front = btSqrt(r2 - p2);
            if (along < length + front) {
              n.m_x = to + perp + dir * front;  // swept over: carried to the sphere's front
              continue;
            }
          }
        }
        btVector3 d = n.m_x - to;
        btScalar dist2 = d.length2();
        if (dist2 >= r2) continue;
        btScalar dist = btSqrt(dist2);
        n.m_x = to + (dist > 1e-6f ? d / dist : btVector3(0, 0, 1)) * push.radius;
      }
    }
    sb.solveConstraints();
    sb.integrateMotion();
  }
  btScalar fastest2 = 0;
  for (int i = 0; i < sb.m_nodes.size(); ++i)
    fastest2 = std::max(fastest2, sb.m_nodes[i].m_v.length2());
  ki.settled = pushers.empty() && fastest2 < 1e-4f;  // under a centimetre a second
}

void PhysicsWorld::PlaceClothPins(Cloth& c) {
  Cloth::Impl& ki = *c.impl_;
  if (!ki.body || !ki.inWorld) return;
  Mat4 m = c.transform().localToWorldMatrix();
  if (m == ki.lastMatrix) return;
  ki.settled = false;
  btSoftBody& sb = *ki.body;
  if (!ki.stepped) {
    // Placed after it was made but before it ever moved: the whole cloth goes along.
    Mat4 delta = m * glm::inverse(ki.lastMatrix);
    for (int i = 0; i < sb.m_nodes.size(); ++i) {
      btVector3 x = ToBt(Vec3(delta * Vec4(ToVec3(sb.m_nodes[i].m_x), 1)));
      sb.m_nodes[i].m_x = sb.m_nodes[i].m_q = x;
    }
  } else {
    // The object moved: pinned nodes go with it; the rest follow through the cloth.
    for (size_t k = 0; k < ki.pinned.size(); ++k) {
      btVector3 x = ToBt(Vec3(m * Vec4(ki.pinLocal[k], 1)));
      btSoftBody::Node& n = sb.m_nodes[ki.pinned[k]];
      n.m_x = n.m_q = x;
      n.m_v.setZero();
    }
  }
  ki.lastMatrix = m;
}

void PhysicsWorld::ReadClothVertices(Cloth& c) {
  Cloth::Impl& ki = *c.impl_;
  if (!ki.body) return;
  Mat4 inv = glm::inverse(ki.lastMatrix);
  btSoftBody& sb = *ki.body;
  c.vertices_.resize(size_t(sb.m_nodes.size()));
  for (int i = 0; i < sb.m_nodes.size(); ++i)
    c.vertices_[size_t(i)] = Vec3(inv * Vec4(ToVec3(sb.m_nodes[i].m_x), 1));
  // Pinned nodes report exactly where they were pinned, free of the matrix round trip.
  for (size_t k = 0; k < ki.pinned.size(); ++k) c.vertices_[size_t(ki.pinned[k])] = ki.pinLocal[k];
}

}  // namespace sk
