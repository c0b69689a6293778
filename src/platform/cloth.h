// A soft-body cloth (the goal net). It follows physics for looks; the ball is stopped by
// solid colliders behind it.
#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace sk {

struct ClothDesc {
  float width = 7.32f;   // local x
  float height = 2.44f;  // local y
  int resolutionX = 24;
  int resolutionY = 10;
  float mass = 2.f;
  float stiffness = 0.8f;
  bool pinTop = true, pinLeft = true, pinRight = true, pinBottom = false;
};

class Cloth : public Component {
 public:
  explicit Cloth(ClothDesc desc = {});
  ~Cloth() override;
  /// Node positions in the space of this object.
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const ClothDesc& desc() const { return desc_; }
  struct Impl;

 protected:
  void OnAttached() override;
  void OnDetaching() override;
  friend class PhysicsWorld;

 private:
  ClothDesc desc_;
  std::vector<Vec3> vertices_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
