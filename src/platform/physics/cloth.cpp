#include "platform/physics/cloth.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_state.h"

namespace sk {

namespace {
constexpr int kMinNodes = 2, kMaxNodes = 128;

/// The grid laid out flat, for the time before the world makes the soft body.
std::vector<Vec3> RestGrid(const ClothDesc& d, int rx, int ry) {
  std::vector<Vec3> v;
  v.reserve(size_t(rx * ry));
  for (int y = 0; y < ry; ++y)
    for (int x = 0; x < rx; ++x)
      v.push_back(Vec3(-0.5f * d.width + d.width * float(x) / float(rx - 1),
                       d.height * float(y) / float(ry - 1), 0));
  return v;
}
}  // namespace

Cloth::Cloth(ClothDesc desc) : desc_(desc), impl_(std::make_unique<Impl>()) {
  vertices_ = RestGrid(desc_, columns(), rows());
}

Cloth::~Cloth() = default;

int Cloth::columns() const {
  return std::clamp(desc_.resolutionX, kMinNodes, kMaxNodes);
}
int Cloth::rows() const {
  return std::clamp(desc_.resolutionY, kMinNodes, kMaxNodes);
}

std::vector<uint32_t> Cloth::triangles() const {
  int rx = columns(), ry = rows();
  std::vector<uint32_t> t;
  t.reserve(size_t((rx - 1) * (ry - 1) * 6));
  for (int y = 0; y + 1 < ry; ++y) {
    for (int x = 0; x + 1 < rx; ++x) {
      uint32_t a = uint32_t(y * rx + x), b = a + 1, c = a + uint32_t(rx), d = c + 1;
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  }
  return t;
}

void Cloth::OnAttached() {
  Engine::Get().physics().Add(*this);
}
void Cloth::OnDetaching() {
  Engine::Get().physics().Remove(*this);
}
void Cloth::OnEnabledChanged() {
  Engine::Get().physics().MarkDirty();
}
void Cloth::OnHierarchyActiveChanged(bool) {
  Engine::Get().physics().MarkDirty();
}

// [SECTION] The cloth in the world: its soft body, its step and its pins

namespace {
using Kind = PhysicsProxy::Kind;
}  // namespace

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

bool PhysicsWorld::StepCloth(Cloth& c, float dt) {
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
  if (pushers.empty() && ki.settled) return false;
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
  return true;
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
