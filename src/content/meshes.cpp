/*
 * Turns simple shapes into vertices, normals, uvs and triangle indices appended to a Mesh. Boxes,
 * cylinders and ground shapes work out corners and a facing normal and pass them to Quad or
 * Triangle, which add fresh vertices and choose the index order from that normal, so corner order
 * may run either way round the rim. Sphere instead lays out a grid of shared vertices and indexes
 * it itself. Submesh, colour, fixed uv and cell size are builder state that affects later
 * additions only, so set them before the shape. The free mesh functions each run a short-lived
 * builder over a new mesh.
 */
#include "content/meshes.h"

#include <algorithm>
#include <cmath>

namespace sk::content {

// A negative index falls back to 0. The list only grows, and gaps become empty submeshes: asking
// for 2 on an empty mesh creates 0, 1 and 2.
void MeshBuilder::SetSubmesh(int submesh) {
  submesh_ = submesh < 0 ? 0 : submesh;
  if (int(mesh_.submeshes.size()) <= submesh_) mesh_.submeshes.resize(size_t(submesh_) + 1);
}

// The first call pads the colour stream with white for the vertices already there, so colour i
// keeps belonging to vertex i. After 24 uncoloured vertices it holds 24 whites, and the new colour
// starts at the 25th.
void MeshBuilder::SetColor(Color c) {
  if (!hasColor_) {
    mesh_.colors.resize(mesh_.vertices.size(), Color::White());
    hasColor_ = true;
  }
  color_ = c;
}

void MeshBuilder::SetFixedUv(Vec2 uv) {
  fixedUv_ = true;
  uvFixed_ = uv;
}

uint32_t MeshBuilder::AddVertex(Vec3 p, Vec3 n, Vec2 uv) {
  mesh_.vertices.push_back(p);
  mesh_.normals.push_back(n);
  mesh_.uv.push_back(fixedUv_ ? uvFixed_ : uv);
  // The mesh may already carry colours from an earlier builder, so a non-empty stream counts even
  // if SetColor was not called here; such vertices get the default white. The resize fills any gap
  // before the new entry.
  if (hasColor_ || !mesh_.colors.empty()) {
    mesh_.colors.resize(mesh_.vertices.size() - 1, Color::White());
    mesh_.colors.push_back(color_);
  }
  return uint32_t(mesh_.vertices.size() - 1);
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec2 uvA, Vec2 uvB, Vec2 uvC) {
  // SetSubmesh is optional, so the default submesh may not exist yet and has to be made before it
  // is indexed.
  if (int(mesh_.submeshes.size()) <= submesh_) mesh_.submeshes.resize(size_t(submesh_) + 1);
  // Normalizing a near-zero vector would spread NaN into the mesh and the winding test, so such a
  // normal becomes straight up.
  Vec3 n = glm::length(normal) > 1e-9f ? glm::normalize(normal) : Vec3(0, 1, 0);
  uint32_t ia = AddVertex(a, n, uvA), ib = AddVertex(b, n, uvB), ic = AddVertex(c, n, uvC);
  auto& s = mesh_.submeshes[size_t(submesh_)];
  // Front faces wind so that cross(b - a, c - a) points along the normal.
  if (glm::dot(glm::cross(b - a, c - a), n) >= 0) {
    s.insert(s.end(), {ia, ib, ic});
  } else {
    s.insert(s.end(), {ia, ic, ib});
  }
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec2 uvA, Vec2 uvB, Vec2 uvC,
                       Vec2 uvD) {
  if (int(mesh_.submeshes.size()) <= submesh_) mesh_.submeshes.resize(size_t(submesh_) + 1);
  Vec3 n = glm::length(normal) > 1e-9f ? glm::normalize(normal) : Vec3(0, 1, 0);
  // The small subtraction stops rounding from adding a sliver piece to an exact multiple: with
  // cell 1, a side of 3 gives ceil(2.9999) = 3 pieces and a side of 3.5 gives 4. Cell 0 always
  // gives one piece.
  auto pieces = [this](float length) {
    return quadCell_ > 0 ? std::max(1, int(std::ceil(length / quadCell_ - 1e-4f))) : 1;
  };
  // Opposite edges can differ in length, so the longer one decides the count and the shorter one
  // gets smaller pieces.
  const int nu = pieces(std::max(glm::length(b - a), glm::length(c - d)));
  const int nv = pieces(std::max(glm::length(d - a), glm::length(c - b)));
  if (nu == 1 && nv == 1) {
    WholeQuad(a, b, c, d, n, uvA, uvB, uvC, uvD);
    return;
  }
  // The point at (s, t) of the quad, s along a-b and t along a-d, and its uv.
  auto at = [&](int i, int j) {
    const float s = float(i) / float(nu), t = float(j) / float(nv);
    return glm::mix(glm::mix(a, b, s), glm::mix(d, c, s), t);
  };
  auto uvAt = [&](int i, int j) {
    const float s = float(i) / float(nu), t = float(j) / float(nv);
    return glm::mix(glm::mix(uvA, uvB, s), glm::mix(uvD, uvC, s), t);
  };
  // Neighbouring pieces compute their common corner from the same i and j, so the positions match
  // exactly, though each piece stores its own four vertices.
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i)
      WholeQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), n, uvAt(i, j),
                uvAt(i + 1, j), uvAt(i + 1, j + 1), uvAt(i, j + 1));
}

// Relies on Quad for a unit normal and an existing submesh. The quad is cut along a-c, and the
// winding test looks at triangle a-b-c alone, so the corners must go round a flat, convex rim for
// both halves to face the same way.
void MeshBuilder::WholeQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 uvA, Vec2 uvB, Vec2 uvC,
                            Vec2 uvD) {
  uint32_t ia = AddVertex(a, n, uvA), ib = AddVertex(b, n, uvB), ic = AddVertex(c, n, uvC),
           id = AddVertex(d, n, uvD);
  auto& s = mesh_.submeshes[size_t(submesh_)];
  if (glm::dot(glm::cross(b - a, c - a), n) >= 0) {
    s.insert(s.end(), {ia, ib, ic, ia, ic, id});
  } else {
    s.insert(s.end(), {ia, ic, ib, ia, id, ic});
  }
}

void MeshBuilder::Box(Vec3 center, Vec3 size, const Mat4& m, uint32_t faces) {
  Vec3 h = size * 0.5f;
  // Runs after h is taken, because from here on size only scales the uvs. Otherwise a front face 2
  // wide and 1 high gets u 0..2 and v 0..1, whatever scale m applies.
  if (unitBoxUv_) size = Vec3(1);
  auto P = [&](float x, float y, float z) {
    return Vec3(m * Vec4(center + Vec3(x * h.x, y * h.y, z * h.z), 1));
  };
  // The inverse transpose keeps normals perpendicular under uneven scaling: with scale (2, 1, 1),
  // the normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing. It needs an invertible m, so no
  // axis may be scaled to zero.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  auto N = [&](Vec3 n) { return glm::normalize(nm * n); };
  if (faces & kBoxRight)
    Quad(P(1, -1, -1), P(1, -1, 1), P(1, 1, 1), P(1, 1, -1), N({1, 0, 0}), {0, 0}, {size.z, 0},
         {size.z, size.y}, {0, size.y});
  if (faces & kBoxLeft)
    Quad(P(-1, -1, 1), P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1), N({-1, 0, 0}), {0, 0}, {size.z, 0},
         {size.z, size.y}, {0, size.y});
  if (faces & kBoxTop)
    Quad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1), N({0, 1, 0}), {0, 0}, {size.x, 0},
         {size.x, size.z}, {0, size.z});
  if (faces & kBoxBottom)
    Quad(P(-1, -1, 1), P(1, -1, 1), P(1, -1, -1), P(-1, -1, -1), N({0, -1, 0}), {0, 0}, {size.x, 0},
         {size.x, size.z}, {0, size.z});
  if (faces & kBoxFront)
    Quad(P(1, -1, 1), P(-1, -1, 1), P(-1, 1, 1), P(1, 1, 1), N({0, 0, 1}), {0, 0}, {size.x, 0},
         {size.x, size.y}, {0, size.y});
  if (faces & kBoxBack)
    Quad(P(-1, -1, -1), P(1, -1, -1), P(1, 1, -1), P(-1, 1, -1), N({0, 0, -1}), {0, 0}, {size.x, 0},
         {size.x, size.y}, {0, size.y});
}

void MeshBuilder::Sphere(Vec3 center, float radius, int segments, int rings, const Mat4& m,
                         float cap) {
  if (int(mesh_.submeshes.size()) <= submesh_) mesh_.submeshes.resize(size_t(submesh_) + 1);
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  // The mesh may already hold other shapes, so the grid indices are offset by the current vertex
  // count.
  uint32_t base = uint32_t(mesh_.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    float v = float(r) / float(rings);
    // cap shortens the angle swept down from the top pole, and all rings go into the part kept. At
    // 0.5 the last ring lies on the equator, and the cut is left open.
    float theta = v * 3.14159265f * cap;
    // The loop includes s == segments, so the first column is repeated at u = 1; otherwise the
    // last strip would run its texture backwards to u = 0. 16 segments and 10 rings make 17 * 11 =
    // 187 vertices.
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / float(segments);
      float phi = u * 6.2831853f;
      Vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
      AddVertex(Vec3(m * Vec4(center + n * radius, 1)), glm::normalize(nm * n), {u, 1 - v});
    }
  }
  auto& idx = mesh_.submeshes[size_t(submesh_)];
  int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t a = base + uint32_t(r * row + s), b = a + 1, c = a + uint32_t(row), d = c + 1;
      // Seen from outside: a (top left), b (top right), d, c wind clockwise.
      Vec3 pa = mesh_.vertices[a], pb = mesh_.vertices[b], pc = mesh_.vertices[c],
           pd = mesh_.vertices[d];
      // The normals of two opposite corners add up to a rough outward direction for the cell,
      // enough to choose the winding.
      Vec3 out = mesh_.normals[a] + mesh_.normals[d];
      auto Tri = [&](uint32_t i, uint32_t j, uint32_t k, Vec3 pi, Vec3 pj, Vec3 pk) {
        // Row 0 collapses onto the pole, where a and b coincide and a-b-d has no area, so it is
        // dropped.
        if (glm::length(glm::cross(pj - pi, pk - pi)) < 1e-12f) return;
        if (glm::dot(glm::cross(pj - pi, pk - pi), out) >= 0)
          idx.insert(idx.end(), {i, j, k});
        else
          idx.insert(idx.end(), {i, k, j});
      };
      Tri(a, b, d, pa, pb, pd);
      Tri(a, d, c, pa, pd, pc);
    }
  }
}

// Each segment gets its own side quad and, with caps, one triangle of the top fan and one of the
// bottom. It needs at least 3 segments: with 2, d0 and d1 are opposite and their sum has no
// direction.
void MeshBuilder::Cylinder(float radius, float height, int segments, const Mat4& m, bool caps) {
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  auto P = [&](Vec3 p) { return Vec3(m * Vec4(p, 1)); };
  auto N = [&](Vec3 n) { return glm::normalize(nm * n); };
  for (int s = 0; s < segments; ++s) {
    float a0 = 6.2831853f * float(s) / float(segments);
    float a1 = 6.2831853f * float(s + 1) / float(segments);
    Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    float u0 = float(s) / float(segments), u1 = float(s + 1) / float(segments);
    // One normal halfway between the two edges serves the whole side quad, which gives flat facets
    // instead of smooth shading.
    Vec3 mid = glm::normalize(d0 + d1);
    Quad(P(d0 * radius), P(d1 * radius), P(d1 * radius + Vec3(0, height, 0)),
         P(d0 * radius + Vec3(0, height, 0)), N(mid), {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1});
    if (caps) {
      Triangle(P(Vec3(0, height, 0)), P(d0 * radius + Vec3(0, height, 0)),
               P(d1 * radius + Vec3(0, height, 0)), N({0, 1, 0}));
      Triangle(P(Vec3(0)), P(d1 * radius), P(d0 * radius), N({0, -1, 0}));
    }
  }
}

void MeshBuilder::GroundArc(Vec3 center, float innerRadius, float outerRadius, float fromDeg,
                            float toDeg, int segments) {
  for (int s = 0; s < segments; ++s) {
    // Sine goes to x and cosine to z, so 0 degrees is +z and 90 is +x. From 0 to 90 in 3 segments,
    // the edges fall at 0, 30, 60 and 90.
    float a0 = (fromDeg + (toDeg - fromDeg) * float(s) / float(segments)) * kDeg2Rad;
    float a1 = (fromDeg + (toDeg - fromDeg) * float(s + 1) / float(segments)) * kDeg2Rad;
    Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    Quad(center + d0 * innerRadius, center + d0 * outerRadius, center + d1 * outerRadius,
         center + d1 * innerRadius, {0, 1, 0});
  }
}

void MeshBuilder::GroundLine(Vec3 a, Vec3 b, float width) {
  Vec3 along = b - a;
  // Height is dropped for the direction only; the corners keep the heights of a and b. A line with
  // no horizontal length draws nothing, since it has no side direction.
  along.y = 0;
  if (glm::length(along) < 1e-6f) return;
  Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), along)) * (width * 0.5f);
  Quad(a - side, a + side, b + side, b - side, {0, 1, 0});
}

MeshPtr BoxMesh(Vec3 size, Vec3 center) {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).Box(center, size);
  return mesh;
}

MeshPtr SphereMesh(float radius, int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).Sphere(Vec3(0), radius, segments, rings);
  return mesh;
}

MeshPtr CylinderMesh(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder(*mesh).Cylinder(radius, height, segments);
  return mesh;
}

MeshPtr PlaneMesh(float width, float depth, float uvTile, float cell, Vec2 hole) {
  auto mesh = std::make_shared<Mesh>();
  const int nx = cell > 0 ? std::max(1, int(std::ceil(width / cell - 1e-4f))) : 1;
  const int nz = cell > 0 ? std::max(1, int(std::ceil(depth / cell - 1e-4f))) : 1;
  MeshBuilder mb(*mesh);
  // Grid line i of n across a side of length `size`, and its texture coordinate: neighbouring
  // cells share their corners exactly, so no crack opens between them.
  auto at = [](float size, int i, int n) { return size * (float(i) / float(n) - 0.5f); };
  // Counts from the negative edge, so a width of 10 with uvTile 2 runs from 0 to 5.
  auto uv = [uvTile](float size, int i, int n) { return size / uvTile * float(i) / float(n); };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      const float x0 = at(width, i, nx), x1 = at(width, i + 1, nx);
      const float z0 = at(depth, j, nz), z1 = at(depth, j + 1, nz);
      // A cell is skipped only if it fits the hole on both axes. Width 40 with cell 10 puts lines
      // at -20, -10, 0, 10 and 20, so hole.x = 10 can drop the middle two columns. The default
      // zero hole drops nothing.
      if (x0 >= -hole.x && x1 <= hole.x && z0 >= -hole.y && z1 <= hole.y) continue;
      const float u0 = uv(width, i, nx), u1 = uv(width, i + 1, nx);
      const float v0 = uv(depth, j, nz), v1 = uv(depth, j + 1, nz);
      mb.Quad({x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, {0, 1, 0}, {u0, v0}, {u1, v0},
              {u1, v1}, {u0, v1});
    }
  return mesh;
}

MeshPtr QuadMesh(float width, float height) {
  auto mesh = std::make_shared<Mesh>();
  float hx = width * 0.5f, hy = height * 0.5f;
  // Faces -z; u runs left to right as the viewer on the -z side sees it (towards +x).
  MeshBuilder(*mesh).Quad({-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}, {0, 0, -1},
                          {0, 0}, {1, 0}, {1, 1}, {0, 1});
  return mesh;
}

MeshPtr GroundQuadMesh(float width, float depth) {
  auto mesh = std::make_shared<Mesh>();
  float hx = width * 0.5f, hz = depth * 0.5f;
  MeshBuilder(*mesh).Quad({-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, {0, 1, 0}, {0, 0},
                          {1, 0}, {1, 1}, {0, 1});
  return mesh;
}

// Applied right to left: scale, then rotation, then translation, so the position is neither scaled
// nor turned.
Mat4 Trs(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
  return glm::translate(Mat4(1), position) * glm::mat4_cast(EulerToQuat(eulerDegrees)) *
         glm::scale(Mat4(1), scale);
}

}  // namespace sk::content
