// A mesh deformed by bones (linear blend skinning). BakeMesh writes the posed vertices in the
// renderer's local space; the same vertices feed drawing and the keeper's collider.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/renderer.h"

namespace sk {

class SkinnedMeshRenderer : public Renderer {
 public:
  /// The bind-pose mesh: vertices in this object's space, boneWeights per vertex and one
  /// bindpose per bone (the bone's world-to-local times this object's local-to-world, both
  /// taken in the bind pose).
  MeshPtr sharedMesh;
  std::vector<Ref<Transform>> bones;  // index matches BoneWeight::bone and Mesh::bindposes

  /// Poses the mesh into `out`: vertices and normals in this object's space, with the shared
  /// mesh's UVs, colours and submeshes. `out` keeps its capacity, so a mesh filled every frame
  /// allocates nothing after the first bake. Works whether or not the renderer is enabled.
  void BakeMesh(Mesh& out);
  /// Fills bindposes of `mesh` from the bones as they stand now, for this renderer.
  void ComputeBindposes(Mesh& mesh) const;
  /// The posed mesh, baked at most once per frame (the renderer calls this after LateUpdate).
  const Mesh* DrawMesh() override;

 private:
  Mesh baked_;
  int64_t bakedFrame_ = -1;
  std::vector<Mat4> skin_;  // per-bone skinning matrices of the last bake
  // The last bake's target and source, so topology is copied only when it may have changed.
  uint64_t lastOutUid_ = 0, lastOutVersion_ = 0, lastSrcUid_ = 0, lastSrcVersion_ = 0;
};

}  // namespace sk
