/*
 * Checks generated meshes and textures by their geometry and pixels rather than against stored
 * copies. One parameterised test runs over a table of shapes, building each mesh through its table
 * entry and testing winding, normals and bounds. The remaining tests check arrow texture
 * coordinates, pattern colours at chosen pixels, and that noise repeats for a seed and joins at
 * its edges.
 */
#include "platform/asset/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace sk {
namespace {

struct Shape {
  std::string name;
  // A function rather than a mesh, so the shape is built inside its own test and not while the
  // table is being registered.
  std::function<MeshPtr()> make;
  bool closedConvex;  // every face looks away from the centre
  Vec3 size;          // expected bounds
};

class PrimitiveShapes : public ::testing::TestWithParam<Shape> {};

// Front faces must wind clockwise seen from outside: the renderer's lighting and any culling
// depend on it, and RecalculateNormals must give back the normals we built.
TEST_P(PrimitiveShapes, WindAndFaceOutwards) {
  MeshPtr m = GetParam().make();
  ASSERT_EQ(m->submeshes.size(), 1u);
  ASSERT_EQ(m->normals.size(), m->vertices.size());
  ASSERT_EQ(m->uv.size(), m->vertices.size());
  const auto& idx = m->submeshes[0];
  ASSERT_EQ(idx.size() % 3, 0u);
  ASSERT_GT(idx.size(), 0u);
  Vec3 mn, mx;
  m->GetBounds(mn, mx);
  // For a closed convex shape this point lies inside, which is what the outward check below relies
  // on.
  Vec3 centre = (mn + mx) * 0.5f;
  int faces = 0;
  for (size_t i = 0; i < idx.size(); i += 3) {
    ASSERT_LT(idx[i + 2], m->vertices.size());
    Vec3 a = m->vertices[idx[i]], b = m->vertices[idx[i + 1]], c = m->vertices[idx[i + 2]];
    Vec3 face = glm::cross(b - a, c - a);
    // A triangle without area has no direction, so the strict comparisons below would fail on it.
    if (glm::length(face) < 1e-9f) continue;  // a pole's sliver
    ++faces;
    Vec3 n = m->normals[idx[i]] + m->normals[idx[i + 1]] + m->normals[idx[i + 2]];
    EXPECT_GT(glm::dot(face, n), 0) << "triangle " << i / 3;
    if (GetParam().closedConvex) {
      // From the centre to the middle of the triangle must agree with the face direction. On the
      // box 1 wide, a +x face lies 0.5 out from the centre. A flat shape's centre lies in its own
      // plane, which would give 0, hence the flag.
      EXPECT_GT(glm::dot(face, (a + b + c) / 3.f - centre), 0) << "triangle " << i / 3;
    }
  }
  // Guards against a mesh made up of slivers alone, which would skip every check above.
  EXPECT_GT(faces, 0);
  for (const Vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
  Vec3 size = mx - mn;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], GetParam().size[k], 1e-3f) << "axis " << k;
}

// Sizes are full extents: radius 0.5 gives 1, and the capsule's 1.5 includes its round ends. The
// name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveShapes,
    ::testing::Values(
        Shape{"Box",
              [] {
                return CreateBox({1, 2, 3});
              },
              true,
              {1, 2, 3}},
        Shape{"Plane",
              [] {
                return CreatePlane({4, 6}, 3, 2);
              },
              false,
              {4, 0, 6}},
        Shape{"Quad",
              [] {
                return CreateQuad({2, 1});
              },
              false,
              {2, 1, 0}},
        Shape{"Disc", [] { return CreateDisc(0.5f, 16); }, false, {1, 0, 1}},
        Shape{"Sphere", [] { return CreateSphere(0.5f, 16, 8); }, true, {1, 1, 1}},
        Shape{"Cylinder", [] { return CreateCylinder(0.5f, 2, 32); }, true, {1, 2, 1}},
        Shape{"Cone", [] { return CreateCone(0.5f, 1, 32); }, true, {1, 1, 1}},
        Shape{
            "Capsule", [] { return CreateCapsule(0.25f, 1.5f, 32, 8); }, true, {0.5f, 1.5f, 0.5f}},
        Shape{"Arrow", [] { return CreateArrow(2, 0.3f, 0.6f, 0.8f); }, false, {0.8f, 0, 2}}),
    [](const auto& info) { return info.param.name; });

TEST(PrimitivesTest, ArrowTextureRunsFromTailToTip) {
  MeshPtr m = CreateArrow(3, 0.2f, 1, 0.6f);
  // The texture's v is the distance from the tail over the length: z = 1.5 on this arrow of length
  // 3 gives 0.5.
  for (size_t i = 0; i < m->vertices.size(); ++i)
    EXPECT_NEAR(m->uv[i].y, m->vertices[i].z / 3, 1e-6f);
}

TEST(PrimitivesTest, TexturesFollowTheirPattern) {
  Color a(1, 0, 0), b(0, 0, 1);
  // Four stripes over 8 rows are 2 rows each: row 2 starts the second stripe, in b, and row 4 the
  // third, in a again.
  auto stripes = CreateStripesTexture(8, 8, a, b, 4);
  EXPECT_EQ(stripes->GetPixel(0, 0), a);
  EXPECT_EQ(stripes->GetPixel(7, 2), b);
  EXPECT_EQ(stripes->GetPixel(3, 4), a);
  // Two upright stripes over 8 columns change colour between columns 3 and 4.
  auto vertical = CreateStripesTexture(8, 8, a, b, 2, true);
  EXPECT_EQ(vertical->GetPixel(3, 7), a);
  EXPECT_EQ(vertical->GetPixel(4, 0), b);
  auto checker = CreateCheckerTexture(4, 4, a, b, 2);
  EXPECT_EQ(checker->GetPixel(0, 0), a);
  EXPECT_EQ(checker->GetPixel(2, 0), b);
  EXPECT_EQ(checker->GetPixel(2, 2), a);
  auto radial = CreateRadialTexture(32, Color(1, 1, 1, 1), Color(0, 0, 0, 0));
  // With an even width no pixel sits exactly on the centre, so this one may fall a little short of
  // full alpha. The corner lies beyond the circle and must be exactly 0.
  EXPECT_GT(radial->GetPixel(16, 16).a, 0.95f);
  EXPECT_EQ(radial->GetPixel(0, 0).a, 0.f);
  EXPECT_FALSE(radial->repeat);
}

TEST(PrimitivesTest, NoiseIsSeededAndTiles) {
  Color a(0, 0, 0), b(1, 1, 1);
  auto n1 = CreateNoiseTexture(64, 32, a, b, 5, 8);
  auto n2 = CreateNoiseTexture(64, 32, a, b, 5, 8);
  auto n3 = CreateNoiseTexture(64, 32, a, b, 6, 8);
  EXPECT_EQ(n1->pixels(), n2->pixels());
  EXPECT_NE(n1->pixels(), n3->pixels());
  // Seamless: the last column runs on into the first as smoothly as neighbouring columns do.
  float seam = 0, inside = 0;
  for (int y = 0; y < 32; ++y) {
    seam += std::abs(n1->GetPixel(63, y).r - n1->GetPixel(0, y).r);
    inside += std::abs(n1->GetPixel(31, y).r - n1->GetPixel(32, y).r);
  }
  // The limit is relative to an ordinary step between columns 31 and 32, summed over 32 rows. The
  // added 0.5 keeps it from collapsing when those two happen to match: an inside sum of 0.4 allows
  // a seam of 1.7.
  EXPECT_LT(seam, inside * 3 + 0.5f);
}

}  // namespace
}  // namespace sk
