#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/float4.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace sk {

void SkinnedMeshRenderer::ComputeBindposes(Mesh& mesh) const {
  Mat4 toWorld = transform().localToWorldMatrix();
  mesh.bindposes.resize(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    Transform* b = bones[i].get();
    mesh.bindposes[i] = b ? b->worldToLocalMatrix() * toWorld : Mat4(1);
  }
}

namespace {

constexpr uint32_t kUnposed = UINT32_MAX;

using f4::F4;

F4 LoadColumn(const float (&c)[4]) {
  F4 r;
  std::memcpy(&r, c, sizeof r);
  return r;
}
void StoreColumn(float (&c)[4], F4 v) {
  std::memcpy(c, &v, sizeof v);
}

}  // namespace

bool SkinnedMeshRenderer::PlanIsCurrent(const Mesh& src, size_t boneCount) const {
  // Sizes too, so a mesh resized without being marked changed still never reads past its end.
  return plan_.srcUid == src.uid() && plan_.srcVersion == src.version() &&
         plan_.vertexCount == src.vertices.size() && plan_.weightCount == src.boneWeights.size() &&
         plan_.boneCount == boneCount;
}

void SkinnedMeshRenderer::BuildPlan(const Mesh& src, size_t boneCount) {
  const size_t n = src.vertices.size();
  plan_.srcUid = src.uid();
  plan_.srcVersion = src.version();
  plan_.vertexCount = n;
  plan_.weightCount = src.boneWeights.size();
  plan_.boneCount = boneCount;
  plan_.runs.clear();
  plan_.influences.clear();
  plan_.blends.clear();
  plan_.boneUsed.assign(boneCount, false);
  plan_.badIndex = false;
  std::vector<uint32_t> slot(n, kUnposed);

  // Blends keyed by their exact influences (weights by bit pattern), so vertices share a slot
  // only when their mixes would come out bit for bit the same.
  using Key = std::vector<std::pair<uint32_t, uint32_t>>;
  std::map<Key, uint32_t> blendSlots;
  Key key;
  const bool skinned = src.boneWeights.size() == n && boneCount > 0;
  for (size_t v = 0; skinned && v < n; ++v) {
    const BoneWeight& bw = src.boneWeights[v];
    // Most vertices follow one bone fully: they take its matrix as it is, unblended.
    if (bw.weight[0] == 1 && !(bw.weight[1] > 0) && !(bw.weight[2] > 0) && !(bw.weight[3] > 0) &&
        bw.bone[0] >= 0 && size_t(bw.bone[0]) < boneCount) {
      slot[v] = uint32_t(bw.bone[0]);
      plan_.boneUsed[slot[v]] = true;
      continue;
    }
    key.clear();
    float total = 0;
    for (size_t k = 0; k < 4; ++k) {
      const float w = bw.weight[k];
      if (w <= 0) continue;
      const int bi = bw.bone[k];
      if (bi < 0 || size_t(bi) >= boneCount) {
        plan_.badIndex = true;
        continue;
      }
      uint32_t bits;
      std::memcpy(&bits, &w, sizeof bits);
      key.emplace_back(uint32_t(bi), bits);
      total += w;
    }
    if (total <= 1e-6f) continue;  // nothing valid to follow: the vertex keeps its bind pose
    auto [it, added] = blendSlots.try_emplace(key, uint32_t(boneCount + plan_.blends.size()));
    if (added) {
      Blend b;
      b.first = uint32_t(plan_.influences.size());
      b.count = uint32_t(key.size());
      b.normalise = std::fabs(total - 1) > 1e-4f;
      b.inverseTotal = 1 / total;
      for (auto [bone, bits] : key) {
        float w;
        std::memcpy(&w, &bits, sizeof w);
        plan_.influences.push_back({bone, w});
        plan_.boneUsed[bone] = true;
      }
      plan_.blends.push_back(b);
    }
    slot[v] = it->second;
  }

  for (size_t v = 0; v < n;) {
    size_t end = v + 1;
    while (end < n && slot[end] == slot[v]) ++end;
    plan_.runs.push_back({uint32_t(v), uint32_t(end - v), slot[v]});
    v = end;
  }
}

namespace {

// One vertex: (c0 x + c1 y) + (c2 z + c3), the order the skinning sums have always used.
inline Vec3 PoseOne(F4 c0, F4 c1, F4 c2, F4 c3, Vec3 p) {
  return f4::ToVec3((c0 * f4::Splat(p.x) + c1 * f4::Splat(p.y)) + (c2 * f4::Splat(p.z) + c3));
}

// Four consecutive vertices under one matrix, straight from and to their packed x y z floats:
// three registers in, three out, each output lane summed exactly as PoseOne sums it. kx..kw
// hold the matrix rows lined up with the lanes of each output register.
struct BlockCoefficients {
  F4 kx[3], ky[3], kz[3], kw[3];
  BlockCoefficients(F4 c0, F4 c1, F4 c2, F4 c3) {
    // Output registers hold x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
    const F4 cols[4] = {c0, c1, c2, c3};
    F4* rows[4] = {kx, ky, kz, kw};
    for (int c = 0; c < 4; ++c) {
      rows[c][0] = __builtin_shufflevector(cols[c], cols[c], 0, 1, 2, 0);
      rows[c][1] = __builtin_shufflevector(cols[c], cols[c], 1, 2, 0, 1);
      rows[c][2] = __builtin_shufflevector(cols[c], cols[c], 2, 0, 1, 2);
    }
  }
};

// Four packed vectors as three registers, x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
inline void Load4(const Vec3* v, F4& r0, F4& r1, F4& r2) {
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices must be packed x y z floats");
  const char* bytes = reinterpret_cast<const char*>(v);
  std::memcpy(&r0, bytes, sizeof r0);
  std::memcpy(&r1, bytes + sizeof r0, sizeof r1);
  std::memcpy(&r2, bytes + 2 * sizeof r0, sizeof r2);
}
inline void Store4(Vec3* v, F4 r0, F4 r1, F4 r2) {
  char* bytes = reinterpret_cast<char*>(v);
  std::memcpy(bytes, &r0, sizeof r0);
  std::memcpy(bytes + sizeof r0, &r1, sizeof r1);
  std::memcpy(bytes + 2 * sizeof r0, &r2, sizeof r2);
}

// The matrix applied to four packed vectors: in each output register, every lane takes the x,
// y and z of the vector it belongs to. With `point` it adds the translation as PoseOne does,
// (c0 x + c1 y) + (c2 z + c3); without, it sums a normal's way, (c0 x + c1 y) + c2 z.
template <bool point>
inline void Apply4(const BlockCoefficients& k, F4& r0, F4& r1, F4& r2) {
  const F4 v0 = r0, v1 = r1, v2 = r2;
  const F4 x0 = __builtin_shufflevector(v0, v0, 0, 0, 0, 3);
  const F4 y0 = __builtin_shufflevector(v0, v1, 1, 1, 1, 4);
  const F4 z0 = __builtin_shufflevector(v0, v1, 2, 2, 2, 5);
  const F4 x1 = __builtin_shufflevector(v0, v1, 3, 3, 6, 6);
  const F4 y1 = __builtin_shufflevector(v1, v1, 0, 0, 3, 3);
  const F4 z1 = __builtin_shufflevector(v1, v2, 1, 1, 4, 4);
  const F4 x2 = __builtin_shufflevector(v1, v2, 2, 5, 5, 5);
  const F4 y2 = __builtin_shufflevector(v1, v2, 3, 6, 6, 6);
  const F4 z2 = __builtin_shufflevector(v2, v2, 0, 3, 3, 3);
  if constexpr (point) {
    r0 = (k.kx[0] * x0 + k.ky[0] * y0) + (k.kz[0] * z0 + k.kw[0]);
    r1 = (k.kx[1] * x1 + k.ky[1] * y1) + (k.kz[1] * z1 + k.kw[1]);
    r2 = (k.kx[2] * x2 + k.ky[2] * y2) + (k.kz[2] * z2 + k.kw[2]);
  } else {
    r0 = (k.kx[0] * x0 + k.ky[0] * y0) + k.kz[0] * z0;
    r1 = (k.kx[1] * x1 + k.ky[1] * y1) + k.kz[1] * z1;
    r2 = (k.kx[2] * x2 + k.ky[2] * y2) + k.kz[2] * z2;
  }
}

inline void PoseFour(const BlockCoefficients& k, const Vec3* in, Vec3* out) {
  F4 r0, r1, r2;
  Load4(in, r0, r1, r2);
  Apply4<true>(k, r0, r1, r2);
  Store4(out, r0, r1, r2);
}

// Four normals: turned, then divided by their length ((x x + y y) + z z, square-rooted) unless
// that is 1e-12 or less, when the bind-pose normal stays: exactly as one vertex at a time.
inline void TurnFourNormals(const BlockCoefficients& k, const Vec3* in, Vec3* out) {
  F4 n0, n1, n2;
  Load4(in, n0, n1, n2);
  F4 t0 = n0, t1 = n1, t2 = n2;
  Apply4<false>(k, t0, t1, t2);
  const F4 q0 = t0 * t0, q1 = t1 * t1, q2 = t2 * t2;
  // The squares regrouped one normal per lane: all x, all y, all z.
  const F4 sx =
      __builtin_shufflevector(__builtin_shufflevector(q0, q1, 0, 3, 6, 6), q2, 0, 1, 2, 5);
  const F4 sy =
      __builtin_shufflevector(__builtin_shufflevector(q0, q1, 1, 4, 7, 7), q2, 0, 1, 2, 6);
  const F4 sz =
      __builtin_shufflevector(__builtin_shufflevector(q0, q1, 2, 5, 5, 5), q2, 0, 1, 4, 7);
  const F4 len = f4::Sqrt((sx + sy) + sz);
  const F4 l0 = __builtin_shufflevector(len, len, 0, 0, 0, 1);
  const F4 l1 = __builtin_shufflevector(len, len, 1, 1, 2, 2);
  const F4 l2 = __builtin_shufflevector(len, len, 2, 3, 3, 3);
  const F4 tiny = f4::Splat(1e-12f);
  Store4(out, f4::Select(l0 > tiny, t0 / l0, n0), f4::Select(l1 > tiny, t1 / l1, n1),
         f4::Select(l2 > tiny, t2 / l2, n2));
}

}  // namespace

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
  if (!PlanIsCurrent(*src, boneCount)) BuildPlan(*src, boneCount);
  palette_.resize(boneCount + plan_.blends.size());

  // Bone matrices: this object's world-to-local times the bone's local-to-world times its
  // bindpose, in that order of products.
  const Mat4 toLocal = transform().worldToLocalMatrix();
  for (size_t i = 0; i < boneCount; ++i) {
    Transform* b = bones[i].get();
    if (!b) {
      Log::ErrorOnce("skin-bone:" + name() + ":" + std::to_string(i),
                     "skinned mesh on '" + name() + "' lost bone " + std::to_string(i));
      const Mat4 identity(1);  // the part stays in its bind pose
      std::memcpy(palette_[i].c, &identity, sizeof identity);
      continue;
    }
    if (!plan_.boneUsed[i]) continue;
    const Mat4 skin = i < src->bindposes.size()
                          ? f4::Mul(f4::Mul(toLocal, b->localToWorldMatrix()), src->bindposes[i])
                          : f4::Mul(f4::Mul(toLocal, b->localToWorldMatrix()), Mat4(1));
    std::memcpy(palette_[i].c, &skin, sizeof skin);
  }

  // Blend matrices. Skinning matrices are affine: blending all four rows costs no more in four
  // lanes, and the bottom row never reaches a vertex. Sums run from zero in the order of the
  // vertex's weights, then scale by the inverse total when the weights do not sum to 1: the
  // same steps, so the same bits, as blending per vertex.
  for (size_t j = 0; j < plan_.blends.size(); ++j) {
    const Blend& b = plan_.blends[j];
    F4 c0 = f4::Splat(0.f), c1 = c0, c2 = c0, c3 = c0;
    for (uint32_t k = b.first; k < b.first + b.count; ++k) {
      const Influence& in = plan_.influences[k];
      const SkinMatrix& m = palette_[in.bone];
      const F4 w = f4::Splat(in.weight);
      c0 = c0 + LoadColumn(m.c[0]) * w;
      c1 = c1 + LoadColumn(m.c[1]) * w;
      c2 = c2 + LoadColumn(m.c[2]) * w;
      c3 = c3 + LoadColumn(m.c[3]) * w;
    }
    if (b.normalise) {
      const F4 inv = f4::Splat(b.inverseTotal);
      c0 = c0 * inv;
      c1 = c1 * inv;
      c2 = c2 * inv;
      c3 = c3 * inv;
    }
    SkinMatrix& m = palette_[boneCount + j];
    StoreColumn(m.c[0], c0);
    StoreColumn(m.c[1], c1);
    StoreColumn(m.c[2], c2);
    StoreColumn(m.c[3], c3);
  }

  const size_t n = src->vertices.size();
  out.vertices.resize(n);
  const Vec3* in = src->vertices.data();
  Vec3* posed = out.vertices.data();
  // Baking a mesh into itself must not read a vertex it already posed, so the last block of a
  // run may only overlap the one before when source and target differ.
  const bool inPlace = in == posed;
  if (!withNormals) {
    out.normals.clear();
    for (const Run& r : plan_.runs) {
      const Vec3* p = in + r.first;
      Vec3* o = posed + r.first;
      if (r.slot == kUnposed) {
        if (!inPlace) std::copy(p, p + r.count, o);
        continue;
      }
      const SkinMatrix& m = palette_[r.slot];
      const F4 c0 = LoadColumn(m.c[0]), c1 = LoadColumn(m.c[1]), c2 = LoadColumn(m.c[2]),
               c3 = LoadColumn(m.c[3]);
      uint32_t done = 0;
      if (r.count >= 4) {
        const BlockCoefficients k(c0, c1, c2, c3);
        for (; done + 4 <= r.count; done += 4) PoseFour(k, p + done, o + done);
        // A tail of one to three vertices: pose the last four again (same values) rather than
        // one at a time.
        if (done < r.count && !inPlace) {
          PoseFour(k, p + r.count - 4, o + r.count - 4);
          done = r.count;
        }
      }
      for (; done < r.count; ++done) o[done] = PoseOne(c0, c1, c2, c3, p[done]);
    }
  } else {
    out.normals.resize(n);
    const bool hasNormals = src->normals.size() == n;
    for (const Run& r : plan_.runs) {
      const uint32_t end = r.first + r.count;
      if (r.slot == kUnposed) {
        for (uint32_t v = r.first; v < end; ++v) {
          posed[v] = in[v];
          out.normals[v] = hasNormals ? src->normals[v] : Vec3(0, 1, 0);
        }
        continue;
      }
      const SkinMatrix& m = palette_[r.slot];
      const F4 c0 = LoadColumn(m.c[0]), c1 = LoadColumn(m.c[1]), c2 = LoadColumn(m.c[2]),
               c3 = LoadColumn(m.c[3]);
      uint32_t v = r.first;
      if (hasNormals && r.count >= 4) {
        const BlockCoefficients k(c0, c1, c2, c3);
        const Vec3* nin = src->normals.data();
        Vec3* nout = out.normals.data();
        for (; v + 4 <= end; v += 4) {
          PoseFour(k, in + v, posed + v);
          TurnFourNormals(k, nin + v, nout + v);
        }
        if (v < end && !inPlace) {
          PoseFour(k, in + end - 4, posed + end - 4);
          TurnFourNormals(k, nin + end - 4, nout + end - 4);
          v = end;
        }
      }
      for (; v < end; ++v) {
        const Vec3 nrm = hasNormals ? src->normals[v] : Vec3(0, 1, 0);
        posed[v] = PoseOne(c0, c1, c2, c3, in[v]);
        // Bones carry rotation and uniform scale, so the upper 3x3 serves for normals too.
        const Vec3 tn =
            f4::ToVec3(c0 * f4::Splat(nrm.x) + c1 * f4::Splat(nrm.y) + c2 * f4::Splat(nrm.z));
        const float len = glm::length(tn);
        out.normals[v] = len > 1e-12f ? tn / len : nrm;
      }
    }
  }
  if (plan_.badIndex)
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
