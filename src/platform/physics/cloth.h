// A soft-body cloth (the goal net). It follows physics for looks; the ball is stopped by
// solid colliders behind it, since cloth collides by node only and a ball slips between nodes.
//
// The cloth is a grid of resolutionX x resolutionY nodes in the object's local x-y plane:
// x from -width/2 to width/2, y from 0 (bottom row) to height (top row). Node (x, y) is
// vertex y * resolutionX + x. Pinned edges stay where the object puts them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sk {

struct ClothDesc {
  float width = 7.32f;     // local x
  float height = 2.44f;    // local y
  int resolutionX = 24;    // nodes per row, 2-128
  int resolutionY = 10;    // rows, 2-128
  float mass = 2.f;        // kg, the whole cloth
  float stiffness = 0.8f;  // 0-1
  bool pinTop = true, pinLeft = true, pinRight = true, pinBottom = false;
};

class Cloth : public Component {
 public:
  explicit Cloth(ClothDesc desc = {});
  ~Cloth() override;
  /// Node positions in the space of this object, as of the last physics step.
  const std::vector<Vec3>& vertices() const { return vertices_; }
  /// Counts the physics steps that moved the nodes: vertices() is unchanged while it stays.
  uint64_t moves() const { return moves_; }
  const ClothDesc& desc() const { return desc_; }
  int columns() const;
  int rows() const;
  /// Two triangles per grid cell, indexing vertices(); clockwise (front) seen from local -z.
  std::vector<uint32_t> triangles() const;
  struct Impl;

 protected:
  void OnAttached() override;
  void OnDetaching() override;
  void OnEnabledChanged() override;
  void OnHierarchyActiveChanged(bool active) override;
  friend class PhysicsWorld;

 private:
  ClothDesc desc_;
  std::vector<Vec3> vertices_;
  uint64_t moves_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
