// Rigid bodies and colliders on Bullet. Scripts see a fixed step (Time::fixedDeltaTime);
// Bullet runs substeps inside it. Contact and trigger enter events are gathered during the
// step and delivered after it, never from inside Bullet.
//
// A collider belongs to the Rigidbody on its own object; without one (or with the body
// disabled) it is static and follows its object's world pose before every step. Shapes are
// sized by the object's lossy scale. Disabled or inactive components leave the world.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/asset/mesh.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sk {

class Collider;
class Rigidbody;

enum class ForceMode {
  Force,           // N, applied over the next fixed step: dv = F * dt / m
  Impulse,         // N*s, at once: dv = J / m
  VelocityChange,  // m/s, at once: dv = v
  Acceleration,    // m/s^2, over the next fixed step: dv = a * dt
};

struct RigidbodyDesc {
  float mass = 1;
  bool useGravity = true;
  bool isKinematic = false;
  float drag = 0;  // linear damping per second
  float angularDrag = 0.05f;
  /// Swept collision against solid colliders; it only costs anything in substeps where the
  /// body moves further than its own inner radius. While such a body moves fast the world
  /// also steps at its full substep rate; props that turn it off accept the coarser rate.
  bool continuousCollision = true;
  /// Kinematic only: the body stands where its Transform is at the start of each step and
  /// sweeps on by the motion of the step before, rather than trailing from its last pose to
  /// the Transform's. What is drawn with the Transform (a glove on an animated hand) is then
  /// where the physics has it while the step begins, and it still strikes what it moves into.
  bool leadsPose = false;
};

/// A dynamic body writes its pose to its Transform after every step; a script that moves the
/// Transform places the body there at the next step, velocity kept. A kinematic body follows
/// its Transform instead, swept over the substeps so that it pushes what it meets (a jump of
/// over 2 m or a quarter turn is a teleport).
class Rigidbody : public Component {
 public:
  explicit Rigidbody(RigidbodyDesc desc = {});
  ~Rigidbody() override;

  float mass() const;
  void SetMass(float m);
  bool useGravity() const;
  void SetUseGravity(bool on);
  bool isKinematic() const;
  void SetKinematic(bool on);
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  Vec3 position() const;
  Quat rotation() const;
  /// Kinematic bodies travel to `p` during the next step (pushing what is in the way); dynamic
  /// bodies are placed there at once.
  void MovePosition(Vec3 p);
  void MoveRotation(Quat q);
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void SetContinuousCollision(bool on);
  void Sleep();
  void WakeUp();
  /// At rest and left out of the simulation until something touches or moves it.
  bool IsSleeping() const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 protected:
  void OnAttached() override;
  void OnDetaching() override;
  void OnEnabledChanged() override;
  void OnHierarchyActiveChanged(bool active) override;

 private:
  std::unique_ptr<Impl> impl_;
};

/// How two touching colliders' bounciness combine. When the two ask for different rules, the
/// later in this list wins (a net that takes the pace asks for the minimum).
enum class BounceCombine { Average, Minimum, Multiply, Maximum };

/// Two touching colliders' materials combine by average unless one asks otherwise: a ball and a
/// post of bounciness 0.6 rebound at 0.6 of the closing speed.
struct PhysicMaterial {
  float bounciness = 0;  // restitution 0..1
  float friction = 0.5f;
  float rollingFriction = 0;
  BounceCombine bounceCombine = BounceCombine::Average;
};

/// Triggers (isTrigger) stop nothing; fast bodies are swept against them substep by substep,
/// so a 27 m/s ball never skips a thin one. Contact and trigger entries reach
/// OnCollisionEnter / OnTriggerEnter on the scripts of both objects after the step, once per
/// beginning.
class Collider : public Component {
 public:
  ~Collider() override;
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);
  PhysicMaterial material() const { return material_; }
  void SetMaterial(PhysicMaterial m);
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);
  /// The enabled Rigidbody on this object, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 protected:
  Collider();
  void OnAttached() override;
  void OnDetaching() override;
  void OnEnabledChanged() override;
  void OnHierarchyActiveChanged(bool active) override;
  /// Rebuilds the Bullet shape after a size change.
  void ShapeChanged();
  friend class PhysicsWorld;

 private:
  std::unique_ptr<Impl> impl_;
  bool isTrigger_ = false;
  PhysicMaterial material_;
  Vec3 center_{0};
};

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
  float radius() const { return radius_; }
  void SetRadius(float r);

 private:
  float radius_;
};

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vec3 size = Vec3(1)) : size_(size) {}
  Vec3 size() const { return size_; }
  void SetSize(Vec3 s);

 private:
  Vec3 size_;
};

/// A capsule along the local y axis; height includes both caps.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider(float radius = 0.5f, float height = 2.f) : radius_(radius), height_(height) {}
  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetRadius(float r);
  void SetHeight(float h);

 private:
  float radius_, height_;
};

/// A triangle mesh collider (every submesh), in the object's local space. Setting the mesh to
/// null and then to a mesh refits the one shape kept for the collider's life from the new
/// vertices (the keeper's baked pose each frame); only a change of triangle count builds a new
/// shape. Without a mesh it collides with nothing.
class MeshCollider : public Collider {
 public:
  MeshCollider();
  const Mesh* sharedMesh() const { return mesh_; }
  /// The collider copies the vertices now; the pointer is only handed back by sharedMesh().
  void SetSharedMesh(const Mesh* mesh);

 private:
  const Mesh* mesh_ = nullptr;
};

struct ContactPoint {
  Vec3 point{0};   // world space
  Vec3 normal{0};  // points from the other collider towards the receiving one
  float separation = 0;
};

struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  std::vector<ContactPoint> contacts;
  /// The receiver's velocity minus the other's, just before the contact began.
  Vec3 relativeVelocity{0};
  Transform& transform() const;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Transform* transform() const;
};

namespace Physics {
inline constexpr int kAllLayers = ~0;
inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer but "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
/// Nearest hit along the ray (its direction need not be unit length). Triggers are reported
/// unless `hitTriggers` is false. A ray starting inside a collider does not hit that collider.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e6f,
             int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
Vec3 gravity();
void SetGravity(Vec3 g);
/// Whether layers a and b collide (symmetric). All do by default.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
}  // namespace Physics

/// Named layers 0-31, shared by every scene. "Default" is 0, "TransparentFX" 1, "Ignore
/// Raycast" 2, "Water" 4 and "UI" 5; the rest are added by content.
namespace Layers {
int NameToLayer(std::string_view name);  // -1 when unknown
std::string LayerToName(int layer);
void Define(int layer, std::string name);
int Mask(std::initializer_list<std::string_view> names);
}  // namespace Layers

}  // namespace sk
