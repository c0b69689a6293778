/*
 * Edits triangle meshes held as parallel vertex arrays plus index lists. Each constructed mesh,
 * copies included, draws a new uid from an atomic counter; assignment, normal recalculation and
 * appending keep the uid and raise the version, so a cache can tell another mesh from a changed
 * one.
 */
#include "platform/asset/mesh.h"

#include <atomic>
#include <limits>

namespace sk {

namespace {
// Content may be made on worker threads at start-up.
std::atomic<uint64_t> gNextMeshUid{1};
}  // namespace

Mesh::Mesh() : uid_(gNextMeshUid++) {}
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      uv(o.uv),
      colors(o.colors),
      submeshes(o.submeshes),
      boneWeights(o.boneWeights),
      bindposes(o.bindposes),
      uid_(gNextMeshUid++) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  vertices = o.vertices;
  normals = o.normals;
  uv = o.uv;
  colors = o.colors;
  submeshes = o.submeshes;
  boneWeights = o.boneWeights;
  bindposes = o.bindposes;
  // The target keeps its own uid and counts its own change; taking the source's version could
  // repeat a number already seen for this uid.
  ++version_;
  return *this;
}

size_t Mesh::TriangleCount() const {
  size_t n = 0;
  for (auto& s : submeshes) n += s.size() / 3;
  return n;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0));
  for (auto& s : submeshes) {
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      Vec3 a = vertices[s[i]], b = vertices[s[i + 1]], c = vertices[s[i + 2]];
      // Clockwise winding seen from the front, in our left-handed frame.
      Vec3 n = glm::cross(b - a, c - a);
      // The cross product is left unnormalized: its length is twice the triangle's area, so larger
      // triangles pull a shared normal further.
      normals[s[i]] += n;
      normals[s[i + 1]] += n;
      normals[s[i + 2]] += n;
    }
  }
  for (auto& n : normals) {
    float l = glm::length(n);
    // A vertex in no triangle, or whose faces cancel out, points up instead of being divided by
    // zero.
    n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
  }
  ++version_;
}

void Mesh::Append(const Mesh& other, const Mat4& m, int submesh) {
  uint32_t base = uint32_t(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scale; m must be invertible.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (size_t i = 0; i < other.vertices.size(); ++i) {
    vertices.push_back(Vec3(m * Vec4(other.vertices[i], 1)));
    normals.push_back(i < other.normals.size() ? glm::normalize(nm * other.normals[i])
                                               : Vec3(0, 1, 0));
    uv.push_back(i < other.uv.size() ? other.uv[i] : Vec2(0));
    if (!other.colors.empty() || !colors.empty()) {
      // Pads earlier uncoloured vertices with white; minus 1 because this vertex is already in the
      // array.
      colors.resize(vertices.size() - 1, Color::White());
      colors.push_back(i < other.colors.size() ? other.colors[i] : Color::White());
    }
  }
  if (submesh < 0) submesh = 0;
  if (int(submeshes.size()) <= submesh) submeshes.resize(size_t(submesh) + 1);
  for (auto& s : other.submeshes)
    for (uint32_t idx : s) submeshes[size_t(submesh)].push_back(base + idx);
  ++version_;
}

void Mesh::GetBounds(Vec3& mn, Vec3& mx) const {
  float inf = std::numeric_limits<float>::infinity();
  mn = Vec3(inf);
  mx = Vec3(-inf);
  for (auto& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  if (vertices.empty()) mn = mx = Vec3(0);
}

}  // namespace sk
