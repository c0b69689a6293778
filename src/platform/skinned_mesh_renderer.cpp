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
    mesh.bindposes[i] = b ? b->worldToLocalMatrix() * toWorld : Mat4(1);
  }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out, bool withNormals) {
  const Mesh* src = sharedMesh.get();
  if (!src) {
    out.vertices.clear();
    out.normals.clear();
    out.submeshes.clear();
    out.MarkChanged();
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
    skin_[i] = toLocal * b->localToWorldMatrix() * bind;
  }

  const size_t n = src->vertices.size();
  out.vertices.resize(n);
  if (withNormals) {
    out.normals.resize(n);
  } else {
    out.normals.clear();
  }
  const bool hasNormals = src->normals.size() == n;
  const bool skinned = src->boneWeights.size() == n && boneCount > 0;
  bool badIndex = false;
  // Skinning matrices are affine: blend only their top three rows (the bottom row would blend
  // to (0, 0, 0, total) and never reaches a vertex). Sums run in the same order as a full 4x4
  // blend, so the posed vertices are bit for bit what the full blend gives.
  for (size_t v = 0; v < n; ++v) {
    const Vec3 p = src->vertices[v];
    const Vec3 nrm = hasNormals ? src->normals[v] : Vec3(0, 1, 0);
    if (!skinned) {
      out.vertices[v] = p;
      if (withNormals) out.normals[v] = nrm;
      continue;
    }
    const BoneWeight& bw = src->boneWeights[v];
    // Most vertices follow one bone fully: no blend (the same values the blend gives).
    if (bw.weight[0] == 1 && !(bw.weight[1] > 0) && !(bw.weight[2] > 0) && !(bw.weight[3] > 0) &&
        bw.bone[0] >= 0 && size_t(bw.bone[0]) < boneCount) {
      const Mat4& m = skin_[size_t(bw.bone[0])];
      const Vec3 c0(m[0]), c1(m[1]), c2(m[2]), c3(m[3]);
      out.vertices[v] = (c0 * p.x + c1 * p.y) + (c2 * p.z + c3);
      if (!withNormals) continue;
      Vec3 tn = c0 * nrm.x + c1 * nrm.y + c2 * nrm.z;
      float len = glm::length(tn);
      out.normals[v] = len > 1e-12f ? tn / len : nrm;
      continue;
    }
    Vec3 c0(0.f), c1(0.f), c2(0.f), c3(0.f);
    float total = 0;
    for (int k = 0; k < 4; ++k) {
      float w = bw.weight[size_t(k)];
      if (w <= 0) continue;
      int bi = bw.bone[size_t(k)];
      if (bi < 0 || size_t(bi) >= boneCount) {
        badIndex = true;
        continue;
      }
      const Mat4& m = skin_[size_t(bi)];
      c0 += Vec3(m[0]) * w;
      c1 += Vec3(m[1]) * w;
      c2 += Vec3(m[2]) * w;
      c3 += Vec3(m[3]) * w;
      total += w;
    }
    if (total <= 1e-6f) {
      out.vertices[v] = p;
      if (withNormals) out.normals[v] = nrm;
      continue;
    }
    if (std::fabs(total - 1) > 1e-4f) {
      const float inv = 1 / total;
      c0 *= inv;
      c1 *= inv;
      c2 *= inv;
      c3 *= inv;
    }
    out.vertices[v] = (c0 * p.x + c1 * p.y) + (c2 * p.z + c3);
    if (!withNormals) continue;
    // Bones carry rotation and uniform scale, so the upper 3x3 serves for normals too.
    Vec3 tn = c0 * nrm.x + c1 * nrm.y + c2 * nrm.z;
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
  return &baked_;
}

}  // namespace sk
