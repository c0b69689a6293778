// What the physics components keep on the Bullet side. Shared by the physics code only
// (physics.cpp, cloth.cpp and the parts of the world, physics_world*.cpp); nothing outside it
// includes Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletSoftBody/btSoftBody.h>
#include <memory>
#include <vector>

#include "platform/physics/cloth.h"
#include "platform/physics/mesh_shape.h"
#include "platform/physics/physics.h"

namespace sk {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 ToVec3(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}

/// The user pointer of every Bullet collision object we create: what it stands for, cached so
/// that Bullet's filter callbacks never have to reach into the scene.
struct PhysicsProxy {
  enum class Kind : uint8_t { Collider, Body, Cloth };
  Kind kind = Kind::Collider;
  int layer = 0;
  bool trigger = false;
  bool dynamic = false;          // a simulated (non-kinematic) rigid body
  bool rigidbody = false;        // a rigid body, or a trigger riding on one
  bool mesh = false;             // a triangle mesh: cloth nodes do not collide with it
  Rigidbody* body = nullptr;     // the body it is or rides on
  Collider* collider = nullptr;  // Kind::Collider only
  Cloth* cloth = nullptr;        // Kind::Cloth only
};

/// Refits the triangle tree of a mesh collider whose vertices were rewritten lazily; the outer
/// bounds become exactly what an eager refit gives. Does nothing when the tree is current.
void FinishMeshRefit(Collider::Impl& ci);

inline const PhysicsProxy* ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<const PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

struct Collider::Impl {
  explicit Impl(Collider& c) : owner(&c) { proxy.collider = &c; }
  ~Impl() {
    // The object uses the shape, and the mesh shape reads the arrays.
    object.reset();
    shape.reset();
    meshArray.reset();
  }
  Collider* owner;
  PhysicsProxy proxy;
  std::unique_ptr<btCollisionShape> shape;  // sized for `builtScale`; null until built
  Vec3 builtScale{0};
  float innerRadius = 0;                 // radius of a sphere that fits inside the shape
  bool shapeDirty = true;                // size, scale or mesh changed since the shape was built
  uint64_t scaleCheckedVersion = ~0ull;  // world version whose scale matched builtScale

  // Where the collider lives now (decided by PhysicsWorld::Reconcile).
  enum class Mode : uint8_t { Off, InBody, Own };
  Mode mode = Mode::Off;
  Rigidbody* inBody = nullptr;  // Mode::InBody: the body whose shape holds ours
  int childIndex = -1;          // its child in that body's compound, -1 if the whole shape
  std::unique_ptr<btCollisionObject> object;  // Mode::Own: static, trigger or rider
  bool inWorld = false;
  bool rider = false;      // a trigger riding a dynamic body, moved every substep
  bool aabbDirty = false;  // the shape changed under an object already in the world
  Vec3 lastPos{0};         // the pose last given to `object`
  Quat lastRot{1, 0, 0, 0};

  // MeshCollider: the local vertices and indices, and the arrays Bullet reads.
  bool isMesh = false;
  bool hasMesh = false;
  std::vector<Vec3> meshLocal;
  std::vector<int> meshIndices;
  // The source's triangles and vertex count that meshIndices was copied from.
  std::vector<std::vector<uint32_t>> meshSourceSubmeshes;
  size_t meshSourceVertexCount = 0;
  bool meshUsesAllVertices = false;  // every vertex is in some triangle
  std::vector<float> meshScaled;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  MeshShape* gimpact = nullptr;  // == shape when the mesh is built
  // The per-frame refit only writes the vertices and the outer bounds; the triangle tree inside
  // is refit when something could touch the mesh or a query reads it (FinishMeshRefit).
  bool treeStale = false;
  bool verticesStale = false;             // meshScaled waits for the refit too
  Vec3 treeBuiltMin{0}, treeBuiltMax{0};  // scaled vertex bounds the tree was last built for
  bool staleListed = false;               // in the world's list of meshes waiting for their tree

  /// The world pose of the collision object: the object's pose moved by the scaled center.
  btTransform WorldPose(Vec3 pos, Quat rot, Vec3 scale) const;
};

struct Rigidbody::Impl {
  Impl(Rigidbody& r, const RigidbodyDesc& d);
  Rigidbody* owner;
  RigidbodyDesc desc;
  PhysicsProxy proxy;
  btEmptyShape emptyShape;  // while no solid collider is attached
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape>
      compound;                      // when the shape is more than one offset-free collider
  std::vector<Collider*> colliders;  // solid colliders in the shape, in component order
  bool inWorld = false;
  bool rebuild = true;  // shape, mass or kinematic flag changed: re-add to the world
  float innerRadius = 0;

  // Pose bookkeeping.
  Vec3 lastPos{0};  // the pose last written to (or read from) the Transform
  Quat lastRot{1, 0, 0, 0};
  bool hasMovePos = false, hasMoveRot = false;
  Vec3 movePos{0};
  Quat moveRot{1, 0, 0, 0};
  btTransform stepStart, stepTarget;  // kinematic: interpolated over the substeps
  btTransform lastPose;               // kinematic, leading: the Transform's pose at the last step
  bool kinematicMoving = false;
  btTransform subStart;  // dynamic: pose and velocity at the start of the substep
  btVector3 subVelocity{0, 0, 0};

  bool live() const;  // enabled and active in the hierarchy
  void ApplyMassAndFlags();
};

struct Cloth::Impl {
  PhysicsProxy proxy;
  std::unique_ptr<btSoftBody> body;
  std::vector<int> pinned;     // node indices held in place
  std::vector<Vec3> pinLocal;  // their positions in the object's space
  Mat4 lastMatrix{0};          // the object's matrix the nodes were last placed for
  bool inWorld = false;
  bool stepped = false;  // has moved under physics at least once
  // Where each body near the cloth was at the end of the last step, so a fast body is swept
  // from there rather than seen only where it ends up.
  struct PusherTrack {
    const void* object;
    Vec3 center;
  };
  std::vector<PusherTrack> lastPushers;
  // At rest with nothing near: the step is skipped until a body comes or the object moves.
  bool settled = false;
};

}  // namespace sk
