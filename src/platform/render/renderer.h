// Components that draw a mesh. sharedMaterials are the designer's; materials() hands out this
// renderer's own copies on first access.
#pragma once

#include <vector>

#include "platform/asset/mesh.h"
#include "platform/core/component.h"
#include "platform/render/material.h"

namespace sk {

class Renderer : public Component {
 public:
  std::vector<MaterialPtr> sharedMaterials;
  bool castShadows = false;

  /// This renderer's own material instances (copied from the shared ones on first access).
  std::vector<MaterialPtr>& materials();
  /// Slot 0 of materials().
  Material& material();
  /// The materials that draw now: instances when made, else the shared ones.
  const std::vector<MaterialPtr>& drawMaterials() const;

  /// The mesh to draw this frame, in the object's local space; null draws nothing.
  virtual const Mesh* DrawMesh() = 0;

 private:
  std::vector<MaterialPtr> instances_;
  bool instanced_ = false;
};

class MeshRenderer : public Renderer {
 public:
  MeshPtr mesh;
  const Mesh* DrawMesh() override { return mesh.get(); }
};

}  // namespace sk
