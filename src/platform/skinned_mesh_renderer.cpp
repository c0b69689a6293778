/*
 * Poses a mesh on the CPU by blending bone matrices per vertex. BakeMesh first fills skin_ with
 * one matrix per bone, then mixes up to four of them for each vertex and writes the result to the
 * target. DrawMesh runs it on baked_ and reuses that for the rest of the frame. The bindposes must
 * match the pose the vertices were modelled in, which is what ComputeBindposes captures.
 */
#include "platform/skinned_mesh_renderer.h"

#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/transform.h"

namespace sk {

void SkinnedMeshRenderer::ComputeBindposes(Mesh& mesh) const {
  Mat4 toWorld = transform().localToWorldMatrix();
  mesh.bindposes.resize(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    Transform* b = bones[i].get();
    // With the bones unmoved, BakeMesh's product cancels this out to the identity, so vertices
    // stay where they were modelled.
    mesh.bindposes[i] = b ? b->worldToLocalMatrix() * toWorld : Mat4(1);
  }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
  const Mesh* src = sharedMesh.get();
  if (!src) {
    out.vertices.clear();
    out.normals.clear();
    out.submeshes.clear();
    out.MarkChanged();
    // Forgets the target, so the next bake with a source copies back the submeshes cleared here.
    lastOutUid_ = 0;
    return;
  }

  const size_t boneCount = bones.size();
  skin_.resize(boneCount);
  Mat4 toLocal = transform().worldToLocalMatrix();
  for (size_t i = 0; i < boneCount; ++i) {
    Transform* b = bones[i].get();
    if (!b) {
      Log::ErrorOnce("skin-bone:" + name() + ":" + std::to_string(i),
                     "skinned mesh on '" + name() + "' lost bone " + std::to_string(i));
      skin_[i] = Mat4(1);  // the part stays in its bind pose
      continue;
    }
    Mat4 bind = i < src->bindposes.size() ? src->bindposes[i] : Mat4(1);
    // Read right to left: mesh space to bone space, out to the world, then into this object's
    // space.
    skin_[i] = toLocal * b->localToWorldMatrix() * bind;
  }

  const size_t n = src->vertices.size();
  out.vertices.resize(n);
  out.normals.resize(n);
  const bool hasNormals = src->normals.size() == n;
  const bool skinned = src->boneWeights.size() == n && boneCount > 0;
  bool badIndex = false;
  for (size_t v = 0; v < n; ++v) {
    Vec3 p = src->vertices[v];
    Vec3 nrm = hasNormals ? src->normals[v] : Vec3(0, 1, 0);
    if (!skinned) {
      out.vertices[v] = p;
      out.normals[v] = nrm;
      continue;
    }
    const BoneWeight& bw = src->boneWeights[v];
    Mat4 m(0.f);
    float total = 0;
    for (int k = 0; k < 4; ++k) {
      float w = bw.weight[size_t(k)];
      if (w <= 0) continue;
      int bi = bw.bone[size_t(k)];
      if (bi < 0 || size_t(bi) >= boneCount) {
        badIndex = true;
        continue;
      }
      m += skin_[size_t(bi)] * w;
      total += w;
    }
    // Without a usable weight the matrix is close to zero and would collapse the vertex onto the
    // origin, so it keeps its bind pose.
    if (total <= 1e-6f) {
      out.vertices[v] = p;
      out.normals[v] = nrm;
      continue;
    }
    // Makes up for skipped weights: 0.5 and 0.3 left after a bad index total 0.8, so the matrix is
    // scaled by 1.25.
    if (std::fabs(total - 1) > 1e-4f) m *= 1 / total;
    out.vertices[v] = Vec3(m * Vec4(p, 1));
    // Bones carry rotation and uniform scale, so the upper 3x3 serves for normals too.
    Vec3 tn = glm::mat3(m) * nrm;
    float len = glm::length(tn);
    out.normals[v] = len > 1e-12f ? tn / len : nrm;
  }
  if (badIndex)
    Log::ErrorOnce("skin-index:" + name(),
                   "skinned mesh on '" + name() + "' has weights for bones it does not have");

  bool sameTopology = lastOutUid_ == out.uid() && lastOutVersion_ == out.version() &&
                      lastSrcUid_ == src->uid() && lastSrcVersion_ == src->version();
  if (!sameTopology) {
    out.name = src->name;
    out.uv = src->uv;
    out.colors = src->colors;
    out.submeshes = src->submeshes;
    out.boneWeights.clear();  // the baked mesh is already posed
    out.bindposes.clear();
  }
  // Comes before the version is recorded, so the next bake sees a mismatch only if something else
  // changed the target.
  out.MarkChanged();
  lastOutUid_ = out.uid();
  lastOutVersion_ = out.version();
  lastSrcUid_ = src->uid();
  lastSrcVersion_ = src->version();
}

const Mesh* SkinnedMeshRenderer::DrawMesh() {
  if (!sharedMesh) return nullptr;
  // Without an engine (tools, some tests) there is no frame clock: bake every call.
  int64_t frame = Engine::Exists() ? Time::frameCount() : -1;
  if (frame < 0 || frame != bakedFrame_) {
    BakeMesh(baked_);
    bakedFrame_ = frame;
  }
  // Points at a member that the next bake overwrites; bones moved later in the same frame do not
  // show until then.
  return &baked_;
}

}  // namespace sk
