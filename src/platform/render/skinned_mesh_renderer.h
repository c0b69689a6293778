// A mesh deformed by bones (linear blend skinning). BakeMesh writes the posed vertices in the
// renderer's local space; the same vertices feed drawing and the keeper's collider.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/renderer.h"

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
  /// Without `withNormals` only the vertices are posed and `out` has no normals (a collider's
  /// source needs none, and they are most of the cost).
  void BakeMesh(Mesh& out, bool withNormals = true);
  /// Fills bindposes of `mesh` from the bones as they stand now, for this renderer.
  void ComputeBindposes(Mesh& mesh) const;
  /// The posed mesh, baked at most once per frame (the renderer calls this after LateUpdate).
  const Mesh* DrawMesh() override;

 private:
  // The source mesh's weights reduced to what a bake needs: per vertex the one matrix that
  // poses it. Slots below the bone count are the bones' own skinning matrices; the rest are
  // the distinct weight blends of the mesh (a ring of vertices shares one), mixed once per bake.
  struct Influence {
    uint32_t bone;
    float weight;
  };
  struct Blend {
    uint32_t first, count;  // range in influences
    bool normalise;         // weights sum away from 1: the mix is scaled by `inverseTotal`
    float inverseTotal;
  };
  // Consecutive vertices posed by one slot (the meshes are built part by part, so a ring or a
  // box shares one run).
  struct Run {
    uint32_t first, count, slot;  // slot kUnposed keeps the bind-pose vertices
  };
  struct SkinPlan {
    uint64_t srcUid = 0, srcVersion = 0;
    size_t vertexCount = 0, weightCount = 0, boneCount = 0;
    std::vector<Run> runs;
    std::vector<Influence> influences;
    std::vector<Blend> blends;
    std::vector<bool> boneUsed;  // bones no vertex follows need no matrix
    bool badIndex = false;       // some weight names a bone the renderer does not have
  };
  // A skinning matrix's columns as four-float rows of memory (the bottom row unused).
  struct alignas(16) SkinMatrix {
    float c[4][4];
  };

  bool PlanIsCurrent(const Mesh& src, size_t boneCount) const;
  void BuildPlan(const Mesh& src, size_t boneCount);

  Mesh baked_;
  int64_t bakedFrame_ = -1;
  SkinPlan plan_;
  std::vector<SkinMatrix> palette_;  // bones then blends, filled every bake
  // The last bake's target and source, so topology is copied only when it may have changed.
  uint64_t lastOutUid_ = 0, lastOutVersion_ = 0, lastSrcUid_ = 0, lastSrcVersion_ = 0;
};

}  // namespace sk
