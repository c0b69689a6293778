/*
 * Generates simple meshes and patterned textures from a few sizes. The mesh functions work out
 * positions, normals and texture coordinates, then hand them to a Builder, which appends them to
 * one mesh and orients each triangle by its normals; Ring and Cap supply the shared round parts.
 * The texture functions start from a filled texture and overwrite pixels, with the noise built
 * from a hash of lattice points. Counts of slices, stacks, segments, bands and cells are raised to
 * a workable minimum before anything divides by them.
 */
#include "platform/asset/primitives.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sk {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends vertices and triangles; Tri() winds each triangle so that its face normal agrees
// with its vertex normals, which keeps every shape below consistent with the engine's
// clockwise-front convention without working the order out face by face.
struct Builder {
  Mesh& m;
  // Makes sure submesh 0 exists, because Tri writes to it without checking.
  explicit Builder(Mesh& mesh) : m(mesh) {
    if (m.submeshes.empty()) m.submeshes.emplace_back();
  }
  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return uint32_t(m.vertices.size() - 1);
  }
  // The three vertices must already have their normals. For a = (0,0,0), b = (1,0,0), c = (0,0,1),
  // all facing +y, the cross product is (0,-1,0) and its dot with the summed normals is -3, so the
  // triangle is stored as a, c, b.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.submeshes[0].insert(m.submeshes[0].end(), {a, b, c});
  }
  // Corners go round the outline in either direction, since Tri orients each half; listing them
  // crosswise would make the halves overlap.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

MeshPtr NewMesh(const char* name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  return m;
}

// A ring of vertices at height y; `normalAt` gives each one's normal from its angle.
template <class NormalFn>
uint32_t Ring(Builder& b, int slices, float radius, float y, float v, NormalFn normalAt) {
  uint32_t first = uint32_t(b.m.vertices.size());
  // Runs to slices inclusive: the last vertex repeats the first position with u = 1, so the
  // texture does not run backwards across the closing slice.
  for (int i = 0; i <= slices; ++i) {
    float t = 2 * kPi * float(i) / float(slices);
    b.Vertex({std::cos(t) * radius, y, std::sin(t) * radius}, normalAt(t),
             {float(i) / float(slices), v});
  }
  return first;
}

// The rim gets its own vertices rather than sharing the side's, because a flat cap needs normals
// along y for a hard edge. ny is 1 or -1 and decides which way the fan faces.
void Cap(Builder& b, int slices, float radius, float y, float ny) {
  uint32_t centre = b.Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = uint32_t(b.m.vertices.size());
  for (int i = 0; i <= slices; ++i) {
    float t = 2 * kPi * float(i) / float(slices);
    float c = std::cos(t), s = std::sin(t);
    b.Vertex({c * radius, y, s * radius}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (int i = 0; i < slices; ++i) b.Tri(centre, first + uint32_t(i), first + uint32_t(i) + 1);
}

// Our own small hash, so noise textures are the same on every machine and library.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps on overflow by definition, which this mixing depends on.
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Wraps the point into the period, then maps 16 hash bits to 0..1. The second % is there because
// C++ keeps the sign: with px = 8, x = -1 becomes 7, and x = 8 becomes 0, so opposite edges share
// values.
float Lattice(int x, int y, int px, int py, uint32_t seed) {
  x = ((x % px) + px) % px;
  y = ((y % py) + py) % py;
  return float(Hash(uint32_t(x), uint32_t(y), seed) & 0xffffu) / 65535.f;
}

// Flat at both 0 and 1, so neighbouring noise cells join without a crease; 0.25 gives 0.15625.
float Smooth(float t) {
  return t * t * (3 - 2 * t);
}

// Blends the four lattice values around the point, first along x and then along y. Coordinates are
// in lattice cells, and the result stays within 0..1 because the corners do.
float ValueNoise(float x, float y, int px, int py, uint32_t seed) {
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = Smooth(x - float(ix)), fy = Smooth(y - float(iy));
  float a = Lattice(ix, iy, px, py, seed), b = Lattice(ix + 1, iy, px, py, seed);
  float c = Lattice(ix, iy + 1, px, py, seed), d = Lattice(ix + 1, iy + 1, px, py, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

}  // namespace

// [SECTION] Meshes

MeshPtr CreateBox(Vec3 size) {
  auto mesh = NewMesh("Box");
  Builder b(*mesh);
  Vec3 h = size * 0.5f;
  // Per face: outward normal, then the directions of u (right) and v (down) as seen from
  // outside, so textures stand upright on the sides.
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[] = {
      {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}},
  };
  // Faces share no vertices, 24 in all, so edges stay hard and each face has its own texture
  // corners.
  for (const Face& f : faces) {
    // The products are per component, so each direction picks out one half-extent. For size
    // (2,4,6) the +x face has c = (1,0,0), du = (0,0,3) and dv = (0,-2,0), which puts its first
    // corner at (1,2,-3).
    Vec3 c = f.n * h, du = f.u * h, dv = f.v * h;
    uint32_t a = b.Vertex(c - du - dv, f.n, {0, 0});
    uint32_t bb = b.Vertex(c + du - dv, f.n, {1, 0});
    uint32_t cc = b.Vertex(c + du + dv, f.n, {1, 1});
    uint32_t d = b.Vertex(c - du + dv, f.n, {0, 1});
    b.Quad(a, bb, cc, d);
  }
  return mesh;
}

MeshPtr CreatePlane(Vec2 size, int segmentsX, int segmentsZ, Vec2 uvScale) {
  auto mesh = NewMesh("Plane");
  Builder b(*mesh);
  int sx = std::max(1, segmentsX), sz = std::max(1, segmentsZ);
  for (int j = 0; j <= sz; ++j) {
    for (int i = 0; i <= sx; ++i) {
      float fx = float(i) / float(sx), fz = float(j) / float(sz);
      b.Vertex({(fx - 0.5f) * size.x, 0, (fz - 0.5f) * size.y}, {0, 1, 0},
               {fx * uvScale.x, fz * uvScale.y});
    }
  }
  // A row holds sx + 1 vertices, one more than its segments: with sx = 2, at(1, 1) is 4.
  auto at = [&](int i, int j) { return uint32_t(j * (sx + 1) + i); };
  for (int j = 0; j < sz; ++j)
    for (int i = 0; i < sx; ++i) b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  return mesh;
}

MeshPtr CreateQuad(Vec2 size) {
  auto mesh = NewMesh("Quad");
  Builder b(*mesh);
  Vec2 h = size * 0.5f;
  Vec3 n(0, 0, -1);
  // Starts at the top left with v = 0 and goes down to v = 1, the same upright layout as the box
  // sides.
  uint32_t a = b.Vertex({-h.x, h.y, 0}, n, {0, 0});
  uint32_t bb = b.Vertex({h.x, h.y, 0}, n, {1, 0});
  uint32_t c = b.Vertex({h.x, -h.y, 0}, n, {1, 1});
  uint32_t d = b.Vertex({-h.x, -h.y, 0}, n, {0, 1});
  b.Quad(a, bb, c, d);
  return mesh;
}

MeshPtr CreateDisc(float radius, int slices) {
  auto mesh = NewMesh("Disc");
  Builder b(*mesh);
  Cap(b, std::max(3, slices), radius, 0, 1);
  return mesh;
}

MeshPtr CreateSphere(float radius, int slices, int stacks) {
  auto mesh = NewMesh("Sphere");
  Builder b(*mesh);
  slices = std::max(3, slices);
  stacks = std::max(2, stacks);
  // Rows run from the top pole to the bottom one. Each pole is a full row of coinciding vertices
  // with different u, so one triangle of each quad there collapses to practically no area.
  for (int j = 0; j <= stacks; ++j) {
    float phi = kPi * float(j) / float(stacks);
    for (int i = 0; i <= slices; ++i) {
      float t = 2 * kPi * float(i) / float(slices);
      Vec3 n(std::sin(phi) * std::cos(t), std::cos(phi), std::sin(phi) * std::sin(t));
      b.Vertex(n * radius, n, {float(i) / float(slices), float(j) / float(stacks)});
    }
  }
  auto at = [&](int i, int j) { return uint32_t(j * (slices + 1) + i); };
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  return mesh;
}

MeshPtr CreateCylinder(float radius, float height, int slices) {
  auto mesh = NewMesh("Cylinder");
  Builder b(*mesh);
  slices = std::max(3, slices);
  auto outward = [](float t) { return Vec3(std::cos(t), 0, std::sin(t)); };
  uint32_t top = Ring(b, slices, radius, height * 0.5f, 0, outward);
  uint32_t bottom = Ring(b, slices, radius, -height * 0.5f, 1, outward);
  for (int i = 0; i < slices; ++i) {
    auto k = uint32_t(i);
    b.Quad(top + k, top + k + 1, bottom + k + 1, bottom + k);
  }
  // Caps come after the side and add their own vertices, leaving the side's horizontal normals
  // untouched.
  Cap(b, slices, radius, height * 0.5f, 1);
  Cap(b, slices, radius, -height * 0.5f, -1);
  return mesh;
}

MeshPtr CreateCone(float radius, float height, int slices) {
  auto mesh = NewMesh("Cone");
  Builder b(*mesh);
  slices = std::max(3, slices);
  // Normal of the sloping side: its outward and upward parts are in the ratio height to radius.
  // Radius 3 and height 4 give 0.8 outward and 0.6 up.
  auto slant = [&](float t) {
    return glm::normalize(Vec3(std::cos(t) * height, radius, std::sin(t) * height));
  };
  uint32_t base = Ring(b, slices, radius, 0, 1, slant);
  // One tip vertex per slice, each with its slice's slant, so the shading stays smooth.
  uint32_t tip = uint32_t(mesh->vertices.size());
  for (int i = 0; i < slices; ++i) {
    // The half step puts the tip's normal and u midway between the slice's two base vertices.
    float t = 2 * kPi * (float(i) + 0.5f) / float(slices);
    b.Vertex({0, height, 0}, slant(t), {(float(i) + 0.5f) / float(slices), 0});
  }
  for (int i = 0; i < slices; ++i) {
    auto k = uint32_t(i);
    b.Tri(tip + k, base + k, base + k + 1);
  }
  Cap(b, slices, radius, 0, -1);
  return mesh;
}

MeshPtr CreateCapsule(float radius, float height, int slices, int stacks) {
  auto mesh = NewMesh("Capsule");
  Builder b(*mesh);
  slices = std::max(3, slices);
  int half = std::max(1, stacks / 2);
  // Half the straight part's length: radius 0.25 and height 1 give 0.25. A height below the
  // diameter gives 0, and the result is a sphere of the full radius.
  float straight = std::max(0.f, height - 2 * radius) * 0.5f;
  // Two hemispheres; the equator ring is doubled so the straight part joins them.
  int rings = 0;
  for (int hemi = 0; hemi < 2; ++hemi) {
    for (int j = 0; j <= half; ++j) {
      // The first pass covers the pole to the equator, the second the equator to the other pole;
      // each is shifted by its own offset.
      float phi = kPi * 0.5f * (float(hemi) + float(j) / float(half));
      float offset = hemi == 0 ? straight : -straight;
      for (int i = 0; i <= slices; ++i) {
        float t = 2 * kPi * float(i) / float(slices);
        Vec3 n(std::sin(phi) * std::cos(t), std::cos(phi), std::sin(phi) * std::sin(t));
        // v follows the ring number, not the height. With half = 4 there are ten rings, numbered 0
        // to 9, so v rises by 1/9 a ring.
        float v = float(rings) / float(2 * half + 1);
        b.Vertex(n * radius + Vec3(0, offset, 0), n, {float(i) / float(slices), v});
      }
      ++rings;
    }
  }
  auto at = [&](int i, int j) { return uint32_t(j * (slices + 1) + i); };
  // The quads between the two equator rings form the straight wall, so it needs no code of its
  // own.
  for (int j = 0; j + 1 < rings; ++j)
    for (int i = 0; i < slices; ++i) b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  return mesh;
}

MeshPtr CreateArrow(float length, float shaftWidth, float headLength, float headWidth) {
  auto mesh = NewMesh("Arrow");
  Builder b(*mesh);
  length = std::max(length, 1e-3f);
  // A head longer than the arrow is cut to its length, leaving a neck at 0 and a shaft without
  // area.
  headLength = std::clamp(headLength, 0.f, length);
  float neck = length - headLength;
  Vec3 up(0, 1, 0);
  // The wider of head and shaft spans u from 0 to 1. With widths 0.3 and 0.7 the shaft covers
  // about 0.29 to 0.71.
  float hw = std::max(headWidth, shaftWidth);
  auto uv = [&](float x, float z) { return Vec2(x / hw + 0.5f, z / length); };
  float s = shaftWidth * 0.5f, h = headWidth * 0.5f;
  uint32_t a = b.Vertex({-s, 0, 0}, up, uv(-s, 0));
  uint32_t bb = b.Vertex({s, 0, 0}, up, uv(s, 0));
  uint32_t c = b.Vertex({s, 0, neck}, up, uv(s, neck));
  uint32_t d = b.Vertex({-s, 0, neck}, up, uv(-s, neck));
  b.Quad(a, bb, c, d);
  // The head has its own neck vertices because its width differs from the shaft's.
  uint32_t l = b.Vertex({-h, 0, neck}, up, uv(-h, neck));
  uint32_t r = b.Vertex({h, 0, neck}, up, uv(h, neck));
  uint32_t tip = b.Vertex({0, 0, length}, up, uv(0, length));
  b.Tri(l, r, tip);
  return mesh;
}

void SetVertexColor(Mesh& mesh, Color color) {
  mesh.colors.assign(mesh.vertices.size(), color);
  mesh.MarkChanged();
}

// [SECTION] Textures

TexturePtr CreateStripesTexture(int width, int height, Color a, Color b, int count, bool vertical) {
  auto tex = std::make_shared<Texture>(width, height, a);
  tex->name = "Stripes";
  count = std::max(1, count);
  for (int y = 0; y < tex->height(); ++y)
    for (int x = 0; x < tex->width(); ++x) {
      // Integer division spreads any remainder: 10 pixels in 4 bands give widths 3, 2, 3 and 2.
      // Even bands keep the colour the texture was filled with.
      int band = vertical ? x * count / tex->width() : y * count / tex->height();
      if (band % 2) tex->SetPixel(x, y, b);
    }
  return tex;
}

TexturePtr CreateCheckerTexture(int width, int height, Color a, Color b, int cells) {
  auto tex = std::make_shared<Texture>(width, height, a);
  tex->name = "Checker";
  cells = std::max(1, cells);
  // Column plus row number decides the colour: an odd sum gets b, so cells sharing an edge differ.
  for (int y = 0; y < tex->height(); ++y)
    for (int x = 0; x < tex->width(); ++x)
      if ((x * cells / tex->width() + y * cells / tex->height()) % 2) tex->SetPixel(x, y, b);
  return tex;
}

TexturePtr CreateNoiseTexture(int width, int height, Color a, Color b, uint32_t seed,
                              float cellSize) {
  auto tex = std::make_shared<Texture>(width, height, a);
  tex->name = "Noise";
  float cell = std::max(1.f, cellSize);
  // Two octaves; the lattice periods divide the size so the pattern tiles.
  int px = std::max(1, int(std::lround(float(tex->width()) / cell)));
  int py = std::max(1, int(std::lround(float(tex->height()) / cell)));
  for (int y = 0; y < tex->height(); ++y)
    for (int x = 0; x < tex->width(); ++x) {
      float u = float(x) / float(tex->width()), v = float(y) / float(tex->height());
      // The weights add up to 1, keeping n within 0..1. The second octave doubles frequency and
      // period together, so it wraps at the same edges, and its own seed keeps it from reusing the
      // first one's values.
      float n = 0.7f * ValueNoise(u * float(px), v * float(py), px, py, seed) +
                0.3f * ValueNoise(u * float(px * 2), v * float(py * 2), px * 2, py * 2, seed + 1);
      tex->SetPixel(x, y, Lerp(a, b, n));
    }
  return tex;
}

TexturePtr CreateRadialTexture(int size, Color centre, Color edge) {
  auto tex = std::make_shared<Texture>(size, size, edge);
  tex->name = "Radial";
  tex->repeat = false;
  float r = float(tex->width()) * 0.5f;
  for (int y = 0; y < tex->height(); ++y)
    for (int x = 0; x < tex->width(); ++x) {
      // Measured from pixel centres, 1 being the circle that touches the sides; the corners lie
      // beyond it and clamp to the edge colour.
      float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
      tex->SetPixel(x, y, Lerp(centre, edge, Smooth(std::clamp(d, 0.f, 1.f))));
    }
  return tex;
}

TexturePtr CreateRoundedRectTexture(int width, int height, int radius, Color fill) {
  auto tex = std::make_shared<Texture>(width, height, Color::Clear());
  tex->name = "RoundedRect";
  tex->repeat = false;
  float w = float(tex->width()), h = float(tex->height());
  // Beyond half the shorter side, opposite corner arcs would overlap.
  float r = std::clamp(float(radius), 0.f, std::min(w, h) * 0.5f);
  for (int y = 0; y < tex->height(); ++y)
    for (int x = 0; x < tex->width(); ++x) {
      // Distance outside the rounded shape, from the pixel centre; one pixel of smoothing.
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // Both distances are 0 between the corner centres. With r = 4, pixel (0, 0) has dx = dy =
      // 3.5, lies 0.95 outside and gets no cover; pixel (1, 0) lies 0.30 outside and gets about
      // 0.2.
      float dx = std::max({r - px, px - (w - r), 0.f});
      float dy = std::max({r - py, py - (h - r), 0.f});
      float outside = std::hypot(dx, dy) - r;
      float cover = std::clamp(0.5f - outside, 0.f, 1.f);
      // Only alpha fades; the fill's colour is written even where cover is 0, so filtering at the
      // rim does not mix in another colour.
      tex->SetPixel(x, y, fill.WithAlpha(fill.a * cover));
    }
  return tex;
}

TexturePtr CreateDiscTexture(int size, Color fill) {
  // Half of an even size is the largest radius allowed, so no straight edge remains.
  auto tex = CreateRoundedRectTexture(size, size, size / 2, fill);
  tex->name = "Disc";
  return tex;
}

}  // namespace sk
