// A mesh deformed by bones. BakeMesh writes the posed vertices in the renderer's local space;
// the same vertices feed drawing and the keeper's collider.
#pragma once

#include <vector>

#include "platform/renderer.h"

namespace sk {

class SkinnedMeshRenderer : public Renderer {
 public:
  MeshPtr sharedMesh;
  std::vector<Ref<Transform>> bones;  // index matches BoneWeight::bone and Mesh::bindposes

  /// Poses the mesh into `out` (vertices and normals in this object's space).
  void BakeMesh(Mesh& out);
  const Mesh* DrawMesh() override;

 private:
  Mesh baked_;
  int64_t bakedFrame_ = -1;
};

}  // namespace sk
