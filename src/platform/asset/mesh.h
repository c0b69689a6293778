// Triangle meshes: shared vertex arrays and one index list per submesh (one submesh per
// material slot).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sk {

struct BoneWeight {
  std::array<int, 4> bone{0, 0, 0, 0};
  std::array<float, 4> weight{1, 0, 0, 0};
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<Color> colors;  // optional, per vertex
  std::vector<std::vector<uint32_t>> submeshes;
  std::vector<BoneWeight> boneWeights;  // optional, for skinning
  std::vector<Mat4> bindposes;          // inverse bind matrices, one per bone

  int subMeshCount() const { return int(submeshes.size()); }
  size_t TriangleCount() const;
  /// Smooth normals from the triangles.
  void RecalculateNormals();
  /// Appends `other` transformed by `m`, into submesh `submesh` (created if needed).
  void Append(const Mesh& other, const Mat4& m, int submesh = 0);
  void GetBounds(Vec3& min, Vec3& max) const;
  /// Bumps the version so the renderer uploads the vertices again.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  uint64_t uid() const { return uid_; }

  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

 private:
  uint64_t version_ = 1;
  uint64_t uid_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace sk
