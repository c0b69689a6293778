// Rigidbody, the colliders, their shapes, the Physics queries and the layer names.
//
// [SECTION] Rigidbody
// [SECTION] Colliders and their shapes
// [SECTION] MeshCollider
// [SECTION] Physics and Layers
#include "platform/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace sk {

namespace {
PhysicsWorld& World() {
  return Engine::Get().physics();
}
}  // namespace

// [SECTION] Rigidbody

Rigidbody::Impl::Impl(Rigidbody& r, const RigidbodyDesc& d) : owner(&r), desc(d) {
  btRigidBody::btRigidBodyConstructionInfo info(std::max(d.mass, 1e-4f), nullptr, &emptyShape);
  body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&proxy);
  proxy.kind = PhysicsProxy::Kind::Body;
  proxy.body = &r;
  proxy.rigidbody = true;
  stepStart = stepTarget = subStart = lastPose = btTransform::getIdentity();
}

Rigidbody::Rigidbody(RigidbodyDesc desc) : impl_(std::make_unique<Impl>(*this, desc)) {}
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnAttached() {
  World().Add(*this);
}
void Rigidbody::OnDetaching() {
  World().Remove(*this);
}
void Rigidbody::OnEnabledChanged() {
  World().MarkDirty();
}
void Rigidbody::OnHierarchyActiveChanged(bool) {
  World().MarkDirty();
}

float Rigidbody::mass() const {
  return impl_->desc.mass;
}

void Rigidbody::SetMass(float m) {
  if (m == impl_->desc.mass) return;
  impl_->desc.mass = m;
  if (!impl_->desc.isKinematic) {
    // Mass and inertia change in place; velocity is kept.
    impl_->ApplyMassAndFlags();
  }
}

bool Rigidbody::useGravity() const {
  return impl_->desc.useGravity;
}

void Rigidbody::SetUseGravity(bool on) {
  if (on == impl_->desc.useGravity) return;
  impl_->desc.useGravity = on;
  btRigidBody& b = *impl_->body;
  if (on) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (!impl_->desc.isKinematic) b.setGravity(ToBt(World().gravity()));
  } else {
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  b.activate(true);
}

bool Rigidbody::isKinematic() const {
  return impl_->desc.isKinematic;
}

void Rigidbody::SetKinematic(bool on) {
  if (on == impl_->desc.isKinematic) return;
  impl_->desc.isKinematic = on;
  if (on) {
    impl_->body->setLinearVelocity(btVector3(0, 0, 0));
    impl_->body->setAngularVelocity(btVector3(0, 0, 0));
  }
  impl_->rebuild = true;
  World().MarkDirty();
}

Vec3 Rigidbody::velocity() const {
  return ToVec3(impl_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (impl_->desc.isKinematic) return;
  impl_->body->setLinearVelocity(ToBt(v));
  if (v != Vec3(0)) impl_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return ToVec3(impl_->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (impl_->desc.isKinematic) return;
  impl_->body->setAngularVelocity(ToBt(w));
  if (w != Vec3(0)) impl_->body->activate(true);
}

Vec3 Rigidbody::position() const {
  return impl_->inWorld ? ToVec3(impl_->body->getWorldTransform().getOrigin())
                        : transform().position();
}

Quat Rigidbody::rotation() const {
  return impl_->inWorld ? ToQuat(impl_->body->getWorldTransform().getRotation())
                        : transform().rotation();
}

void Rigidbody::MovePosition(Vec3 p) {
  Impl& ri = *impl_;
  if (ri.desc.isKinematic) {
    ri.hasMovePos = true;
    ri.movePos = p;
    return;
  }
  transform().SetPosition(p);  // the next step sees the change and moves the body
}

void Rigidbody::MoveRotation(Quat q) {
  Impl& ri = *impl_;
  if (ri.desc.isKinematic) {
    ri.hasMoveRot = true;
    ri.moveRot = glm::normalize(q);
    return;
  }
  transform().SetRotation(q);
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  Impl& ri = *impl_;
  if (ri.desc.isKinematic) return;
  btRigidBody& b = *ri.body;
  switch (mode) {
    case ForceMode::Force:
      // Bullet keeps applied forces through every substep of the next step, then clears them.
      b.applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      b.applyCentralForce(ToBt(f * std::max(ri.desc.mass, 1e-4f)));
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      b.setLinearVelocity(b.getLinearVelocity() + ToBt(f));
      break;
  }
  if (f != Vec3(0)) b.activate(true);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  Impl& ri = *impl_;
  if (ri.desc.isKinematic) return;
  btRigidBody& b = *ri.body;
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(ToBt(t));
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(ToBt(t));
      break;
    case ForceMode::Acceleration:
      // An angular acceleration held for one step.
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(t * Engine::Get().fixedDeltaTime));
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(t));
      break;
  }
  if (t != Vec3(0)) b.activate(true);
}

void Rigidbody::SetContinuousCollision(bool on) {
  if (on == impl_->desc.continuousCollision) return;
  impl_->desc.continuousCollision = on;
  impl_->ApplyMassAndFlags();
}

void Rigidbody::Sleep() {
  impl_->body->setLinearVelocity(btVector3(0, 0, 0));
  impl_->body->setAngularVelocity(btVector3(0, 0, 0));
  if (!impl_->desc.isKinematic) impl_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  impl_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return !impl_->desc.isKinematic && impl_->body->getActivationState() == ISLAND_SLEEPING;
}

// [SECTION] Colliders and their shapes

Collider::Collider() : impl_(std::make_unique<Impl>(*this)) {}
Collider::~Collider() = default;

void Collider::OnAttached() {
  World().Add(*this);
}
void Collider::OnDetaching() {
  World().Remove(*this);
}
void Collider::OnEnabledChanged() {
  World().MarkDirty();
}
void Collider::OnHierarchyActiveChanged(bool) {
  World().MarkDirty();
}

void Collider::SetTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  if (Engine::Exists()) World().MarkDirty();
}

void Collider::SetMaterial(PhysicMaterial m) {
  material_ = m;
  // Contacts read the material as they are made; Bullet's copy is for cloth contacts.
  if (impl_->object) {
    impl_->object->setRestitution(m.bounciness);
    impl_->object->setFriction(m.friction);
    impl_->object->setRollingFriction(m.rollingFriction);
  }
}

void Collider::SetCenter(Vec3 c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  Rigidbody* r = gameObject().GetComponent<Rigidbody>();
  return r && r->enabled() ? r : nullptr;
}

void Collider::ShapeChanged() {
  impl_->shapeDirty = true;
  if (Engine::Exists()) World().MarkDirty();
}

void SphereCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void BoxCollider::SetSize(Vec3 s) {
  if (s == size_) return;
  size_ = s;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (h == height_) return;
  height_ = h;
  ShapeChanged();
}

namespace {

constexpr float kMinSize = 1e-4f;
constexpr float kMeshMargin = 0.01f;

float MaxAbs(Vec3 v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

void WriteScaledVertices(Collider::Impl& ci, Vec3 scale) {
  ci.meshScaled.resize(ci.meshLocal.size() * 3);
  if (scale == Vec3(1)) {
    // The usual case: times one is the vertex itself, so the floats are copied as they are.
    std::memcpy(ci.meshScaled.data(), ci.meshLocal.data(), ci.meshScaled.size() * sizeof(float));
  } else {
    for (size_t i = 0; i < ci.meshLocal.size(); ++i) {
      Vec3 v = ci.meshLocal[i] * scale;
      ci.meshScaled[3 * i] = v.x;
      ci.meshScaled[3 * i + 1] = v.y;
      ci.meshScaled[3 * i + 2] = v.z;
    }
  }
  btIndexedMesh& m = ci.meshArray->getIndexedMeshArray()[0];
  m.m_numVertices = int(ci.meshLocal.size());
  m.m_vertexBase = reinterpret_cast<const unsigned char*>(ci.meshScaled.data());
  m.m_numTriangles = int(ci.meshIndices.size() / 3);
  m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(ci.meshIndices.data());
}

/// True when the refit shape's box no longer holds every vertex.
bool MeshOutgrewShape(const Collider::Impl& ci) {
  const btAABB& box = ci.gimpact->getLocalBox();
  const float slack = 1e-3f + float(ci.gimpact->getMargin());
  // The vertices' own bounds (no vertex lies beyond them, and those that are not numbers lie
  // nowhere), against the box.
  float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  GrowBounds(ci.meshScaled.data(), ci.meshScaled.size() / 3, lo, hi);
  for (int k = 0; k < 3; ++k)
    if (lo[k] < float(box.m_min[k]) - slack || hi[k] > float(box.m_max[k]) + slack) return true;
  return false;
}

// GImpact quantizes its box tree within the bounds it was built with plus this much.
constexpr float kTreeBuildReach = 1.0f;
// A lazy refit is taken only while every vertex stays this far inside that range (twice the
// triangle margin): there the tree holds every triangle unclamped, so the eager refit would not
// have rebuilt it either.
constexpr float kLazyBand = 0.02f;

/// Notes the range the tree was just built for: the scaled vertices' bounds.
void NoteTreeRange(Collider::Impl& ci) {
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i : ci.meshIndices) {
    const float* v = &ci.meshScaled[3 * size_t(i)];
    btVector3 p(v[0], v[1], v[2]);
    lo.setMin(p);
    hi.setMax(p);
  }
  ci.treeBuiltMin = ToVec3(lo);
  ci.treeBuiltMax = ToVec3(hi);
}

/// Refits the mesh shape to the vertices and indices now in `ci` (same triangle count). Lazily,
/// only the outer bounds (what the broadphase reads) are updated at once; the vertices Bullet
/// reads and the tree wait for FinishMeshRefit.
void RefitMesh(Collider::Impl& ci, Vec3 scale, bool lazy) {
  Vec3 lo(BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT);
  if (lazy && ci.meshUsesAllVertices) {
    // The bounds of the vertices, taken before scaling: scaling by a positive factor keeps the
    // order of floats, a negative one swaps the ends, so these are exactly the bounds of the
    // scaled vertices.
    static_assert(sizeof(Vec3) == 3 * sizeof(float));  // the vertices are floats end to end
    GrowBounds(reinterpret_cast<const float*>(ci.meshLocal.data()), ci.meshLocal.size(),
               glm::value_ptr(lo), glm::value_ptr(hi));
    const Vec3 a = lo * scale, b = hi * scale;
    lo = glm::min(a, b);
    hi = glm::max(a, b);
    const float inside = kTreeBuildReach - kLazyBand;
    lazy = glm::all(glm::greaterThanEqual(lo, ci.treeBuiltMin - inside)) &&
           glm::all(glm::lessThanEqual(hi, ci.treeBuiltMax + inside));
  } else {
    lazy = false;
  }
  if (!lazy) {
    WriteScaledVertices(ci, scale);
    ci.verticesStale = false;
    ci.treeStale = true;
    FinishMeshRefit(ci);
    return;
  }
  const btVector3 margin(kMeshMargin, kMeshMargin, kMeshMargin);
  ci.gimpact->SetOuterBounds(ToBt(lo) - margin, ToBt(hi) + margin);
  ci.verticesStale = true;
  ci.treeStale = true;
}

void BuildMeshShape(Collider::Impl& ci, Vec3 scale) {
  ci.shape.reset();  // before the arrays it reads
  ci.gimpact = nullptr;
  ci.meshArray = std::make_unique<btTriangleIndexVertexArray>();
  btIndexedMesh part;
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_vertexStride = 3 * sizeof(float);
  ci.meshArray->addIndexedMesh(part, PHY_INTEGER);
  WriteScaledVertices(ci, scale);
  auto shape = std::make_unique<MeshShape>(ci.meshArray.get());
  shape->setMargin(kMeshMargin);
  shape->updateBound();
  ci.gimpact = shape.get();
  ci.shape = std::move(shape);
  ci.treeStale = ci.verticesStale = false;
  NoteTreeRange(ci);
}

}  // namespace

void FinishMeshRefit(Collider::Impl& ci) {
  if (!ci.treeStale) return;
  ci.treeStale = false;
  if (!ci.gimpact) return;
  if (ci.verticesStale) WriteScaledVertices(ci, ci.builtScale);  // lazy refits keep the scale
  ci.verticesStale = false;
  ci.gimpact->postUpdate();
  ci.gimpact->updateBound();
  if (!MeshOutgrewShape(ci)) return;
  // GImpact's quantized box tree cannot grow past the bounds it was built with (plus a
  // metre), so a keeper diving further than that would leave its collider behind: the tree
  // is built again round the new pose, in the same shape.
  ci.gimpact->RebuildTrees();
  ci.gimpact->postUpdate();
  ci.gimpact->updateBound();
  NoteTreeRange(ci);
}

/// (Re)builds the collider's shape for its size at `scale`. A mesh keeps its one shape while
/// its triangle count holds.
void BuildColliderShape(Collider& c, Vec3 scale) {
  Collider::Impl& ci = *c.impl();
  Vec3 s = glm::abs(scale);
  if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
    float r = std::max(kMinSize, std::abs(sphere->radius()) * MaxAbs(s));
    ci.shape = std::make_unique<btSphereShape>(r);
    ci.innerRadius = r;
  } else if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    Vec3 h = glm::max(Vec3(kMinSize), glm::abs(box->size()) * s * 0.5f);
    btVector3 half = ToBt(h);
    auto shape = std::make_unique<btBoxShape>(half);
    float minHalf = std::min({h.x, h.y, h.z});
    // Bullet's convex margin lies inside a box's faces; keep it well inside thin boxes (a 5 cm
    // post, a 1 cm goal-line trigger) so that their size stays what it says.
    shape->setMargin(std::min(0.04f, 0.2f * minHalf));
    ci.shape = std::move(shape);
    ci.innerRadius = minHalf;
  } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
    float r = std::max(kMinSize, std::abs(capsule->radius()) * std::max(s.x, s.z));
    float h = std::abs(capsule->height()) * s.y;
    ci.shape = std::make_unique<btCapsuleShape>(r, std::max(0.f, h - 2 * r));
    ci.innerRadius = r;
  } else if (dynamic_cast<MeshCollider*>(&c)) {
    size_t tris = ci.meshIndices.size() / 3;
    bool sameTopology = ci.gimpact && ci.meshArray &&
                        ci.meshArray->getIndexedMeshArray()[0].m_numTriangles == int(tris);
    if (sameTopology) {
      RefitMesh(ci, scale, /*lazy=*/false);
    } else {
      BuildMeshShape(ci, scale);
    }
    ci.innerRadius = 0;  // thin: always swept when moving
  }
  ci.builtScale = scale;
  ci.shapeDirty = false;
}

// [SECTION] MeshCollider

MeshCollider::MeshCollider() {
  impl()->isMesh = true;
}

namespace {
/// Copies the triangles of every submesh; a triangle naming a missing vertex is dropped.
void CopyMeshTriangles(Collider::Impl& ci, const Mesh& m) {
  const Mesh* mesh = &m;
  size_t before = ci.meshIndices.size();
  ci.meshIndices.clear();
  ci.meshIndices.reserve(before);
  uint32_t n = uint32_t(mesh->vertices.size());
  for (const auto& sub : mesh->submeshes) {
    for (size_t i = 0; i + 2 < sub.size(); i += 3) {
      if (sub[i] >= n || sub[i + 1] >= n || sub[i + 2] >= n) {
        Log::ErrorOnce("mesh-collider-index",
                       "mesh collider: a triangle names a vertex the mesh does not have; dropped");
        continue;
      }
      ci.meshIndices.push_back(int(sub[i]));
      ci.meshIndices.push_back(int(sub[i + 1]));
      ci.meshIndices.push_back(int(sub[i + 2]));
    }
  }
  ci.meshSourceSubmeshes = mesh->submeshes;
  ci.meshSourceVertexCount = mesh->vertices.size();
  std::vector<bool> used(mesh->vertices.size(), false);
  for (int i : ci.meshIndices) used[size_t(i)] = true;
  ci.meshUsesAllVertices = std::find(used.begin(), used.end(), false) == used.end();
}
}  // namespace

void MeshCollider::SetSharedMesh(const Mesh* mesh) {
  mesh_ = mesh;
  Impl& ci = *impl();
  if (!mesh) {
    // Not marked dirty: the keeper hands the new mesh over at once, every frame. A collider
    // still without one at the next step is found then and leaves the world.
    ci.hasMesh = false;
    return;
  }
  ci.meshLocal = mesh->vertices;
  // A re-baked pose has the triangles it had last time: those need no second copy.
  const bool sameTriangles = ci.meshSourceVertexCount == mesh->vertices.size() &&
                             ci.meshSourceSubmeshes == mesh->submeshes;
  if (!sameTriangles) CopyMeshTriangles(ci, *mesh);
  ci.hasMesh = !ci.meshIndices.empty();
  if (!ci.hasMesh) return;
  Vec3 scale = transform().lossyScale();
  bool refit =
      ci.gimpact && !ci.shapeDirty && scale == ci.builtScale &&
      ci.meshArray->getIndexedMeshArray()[0].m_numTriangles == int(ci.meshIndices.size() / 3);
  if (refit) {
    // The per-frame path: the one shape is refit in place, its tree when it is needed.
    RefitMesh(ci, scale, /*lazy=*/true);
    World().ShapeRefit(*this);
  } else {
    ci.shapeDirty = true;
  }
  // Out of the world for want of a mesh, or a new shape: the next step puts it right.
  if (ci.mode == Impl::Mode::Off || ci.shapeDirty) World().MarkDirty();
}

// [SECTION] Physics and Layers

Transform& Collision::transform() const {
  return gameObject->transform();
}
Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

namespace Physics {

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers) {
  return World().Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, hitTriggers);
}

Vec3 gravity() {
  return World().gravity();
}
void SetGravity(Vec3 g) {
  World().SetGravity(g);
}
void IgnoreLayerCollision(int a, int b, bool ignore) {
  World().IgnoreLayerCollision(a, b, ignore);
}
bool GetIgnoreLayerCollision(int a, int b) {
  return World().GetIgnoreLayerCollision(a, b);
}

}  // namespace Physics

namespace Layers {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (n[size_t(i)] == name) return i;
  return -1;
}

std::string LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[size_t(layer)];
}

void Define(int layer, std::string name) {
  if (layer < 0 || layer > 31) {
    Log::ErrorOnce("layer-define-range", "layer index out of range 0-31; not defined");
    return;
  }
  Names()[size_t(layer)] = std::move(name);
}

int Mask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) {
    int l = NameToLayer(name);
    if (l < 0) {
      Log::ErrorOnce("layer-mask-unknown", "layer mask names an unknown layer; it is left out");
      continue;
    }
    mask |= 1 << l;
  }
  return mask;
}

}  // namespace Layers

}  // namespace sk
