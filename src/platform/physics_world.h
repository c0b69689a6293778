// Rigid-body physics on Bullet. (Stub: filled in by the physics work.)
#pragma once

namespace sk {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  /// One fixed step of `dt` seconds, with substeps inside.
  void Step(float dt);
  /// Delivers the contact and trigger enter events gathered during the last Step.
  void DeliverEvents();
};

}  // namespace sk
