// The mesh collider's own refit of its GImpact box trees writes, node for node, the bounds that
// Bullet's refit writes: a deforming body, poses that outgrow the tree, rebuilt trees, scaled
// interfaces and other margins.
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/physics/mesh_shape.h"

namespace sk {
namespace {

/// Vertex and index arrays, and the interface Bullet reads them through.
struct Arrays {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::vector<uint16_t> shortIndices;
  btTriangleIndexVertexArray mesh;

  Arrays(const std::vector<float>& v, const std::vector<int>& idx, bool shorts)
      : vertices(v), indices(idx) {
    btIndexedMesh part;
    part.m_numVertices = int(vertices.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_vertexType = PHY_FLOAT;
    part.m_numTriangles = int(indices.size() / 3);
    if (shorts) {
      shortIndices.assign(indices.begin(), indices.end());
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(shortIndices.data());
      part.m_triangleIndexStride = 3 * sizeof(uint16_t);
      part.m_indexType = PHY_SHORT;
    } else {
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
      part.m_triangleIndexStride = 3 * sizeof(int);
      part.m_indexType = PHY_INTEGER;
    }
    mesh.addIndexedMesh(part, part.m_indexType);
  }
};

/// A bent, breathing tube of about 1000 triangles: `t` moves every vertex its own way, `shift`
/// carries the whole body (a dive).
std::vector<float> Tube(float t, btVector3 shift) {
  const int around = 25, along = 21;
  std::vector<float> v;
  uint32_t seed = 12345;
  for (int j = 0; j < along; ++j) {
    float y = 1.8f * float(j) / float(along - 1);
    for (int i = 0; i < around; ++i) {
      seed = seed * 1664525u + 1013904223u;
      float wobble = 0.02f * std::sin(t * 3.1f + float(seed >> 8) * 1e-5f);
      float a = 6.2831853f * float(i) / float(around) + 0.3f * t * y;
      float r = 0.25f + wobble;
      v.push_back(r * std::cos(a) + 0.3f * t * y * y + shift.x());
      v.push_back(y * (1 + 0.1f * t) + shift.y());
      v.push_back(0.2f * r * 4 * std::sin(a) + shift.z());
    }
  }
  return v;
}

std::vector<int> TubeIndices() {
  const int around = 25, along = 21;
  std::vector<int> idx;
  for (int j = 0; j + 1 < along; ++j)
    for (int i = 0; i < around; ++i) {
      int a = j * around + i, b = j * around + (i + 1) % around;
      idx.insert(idx.end(), {a, a + around, b, b, a + around, b + around});
    }
  return idx;
}

const btGImpactBoxSet& BoxSet(btGImpactMeshShape& shape) {
  return *shape.getMeshPart(0)->getBoxSet();
}

bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(&a[0], &b[0], 3 * sizeof(float)) == 0;
}

/// Every node of `ours` is the node of `bullet`, and so are the parts' and the shapes' boxes.
void ExpectSameTrees(btGImpactMeshShape& ours, btGImpactMeshShape& bullet) {
  const btGImpactBoxSet& a = BoxSet(ours);
  const btGImpactBoxSet& b = BoxSet(bullet);
  ASSERT_EQ(a.getNodeCount(), b.getNodeCount());
  int differing = 0;
  for (int i = 0; i < a.getNodeCount(); ++i) {
    const BT_QUANTIZED_BVH_NODE& x = *a.get_node_pointer(i);
    const BT_QUANTIZED_BVH_NODE& y = *b.get_node_pointer(i);
    bool same = x.m_escapeIndexOrDataIndex == y.m_escapeIndexOrDataIndex &&
                std::memcmp(x.m_quantizedAabbMin, y.m_quantizedAabbMin, 6) == 0 &&
                std::memcmp(x.m_quantizedAabbMax, y.m_quantizedAabbMax, 6) == 0;
    if (!same && differing++ < 5) ADD_FAILURE() << "node " << i << " differs";
  }
  EXPECT_EQ(differing, 0);
  btGImpactMeshShapePart& pa = *ours.getMeshPart(0);
  btGImpactMeshShapePart& pb = *bullet.getMeshPart(0);
  EXPECT_TRUE(SameBits(pa.getLocalBox().m_min, pb.getLocalBox().m_min));
  EXPECT_TRUE(SameBits(pa.getLocalBox().m_max, pb.getLocalBox().m_max));
  EXPECT_TRUE(SameBits(ours.getLocalBox().m_min, bullet.getLocalBox().m_min));
  EXPECT_TRUE(SameBits(ours.getLocalBox().m_max, bullet.getLocalBox().m_max));
}

/// Builds Bullet's tree anew round the part's triangles, as MeshShape::RebuildTrees does ours.
void RebuildBullet(btGImpactMeshShape& shape) {
  btGImpactMeshShapePart& part = *shape.getMeshPart(0);
  part.lockChildShapes();
  const_cast<btGImpactBoxSet*>(part.getBoxSet())->buildSet();
  part.unlockChildShapes();
}

struct RefitCase {
  const char* name;
  bool shortIndices;  // not ours to refit: Bullet's refit runs
  btVector3 scale;
  float margin;
  btVector3 origin{0, 0, 0};  // where the body stands in the mesh's space
};

void PrintTo(const RefitCase& c, std::ostream* os) {
  *os << c.name;
}

class MeshShapeRefit : public testing::TestWithParam<RefitCase> {};

TEST_P(MeshShapeRefit, EveryNodeIsBulletsOwn) {
  const RefitCase& c = GetParam();
  const std::vector<int> idx = TubeIndices();
  const std::vector<float> first = Tube(0, c.origin);
  Arrays ourArrays(first, idx, c.shortIndices), bulletArrays(first, idx, c.shortIndices);
  MeshShape ours(&ourArrays.mesh);
  btGImpactMeshShape bullet(&bulletArrays.mesh);
  for (btGImpactMeshShape* s : {static_cast<btGImpactMeshShape*>(&ours), &bullet}) {
    s->setLocalScaling(c.scale);  // the parts' managers scale every vertex they read
    s->setMargin(c.margin);
    s->updateBound();
  }
  ASSERT_NO_FATAL_FAILURE(ExpectSameTrees(ours, bullet));

  // Deforming in place, then carried 2.6 m sideways and up: past the tree's quantisation range
  // (the first bounds plus a metre), where both clamp; then both trees rebuilt round that pose
  // and refit on from there. One pose has a vertex that is not a number (a broken bake).
  struct Pose {
    float t;
    btVector3 shift;
    bool rebuild = false;
    bool broken = false;
  };
  const Pose poses[] = {{0.3f, {0, 0, 0}},
                        {0.9f, {0.2f, 0, 0.1f}},
                        {-0.7f, {-0.4f, 0.3f, 0}},
                        {0.5f, {2.6f, 0.8f, 0}},
                        {0.5f, {2.6f, 0.8f, 0}, true},
                        {1.2f, {3.1f, 0.9f, -0.2f}},
                        {0.4f, {3, 0.5f, 0}, false, true},
                        {-1.0f, {-3.5f, 0, 0.5f}}};
  for (const Pose& p : poses) {
    SCOPED_TRACE(testing::Message() << "pose t=" << p.t << " x=" << p.shift.x()
                                    << (p.rebuild ? " rebuilt" : "") << (p.broken ? " NaN" : ""));
    std::vector<float> v = Tube(p.t, c.origin + p.shift);
    if (p.broken) v[3 * 40 + 1] = std::nanf("");
    std::copy(v.begin(), v.end(), ourArrays.vertices.begin());  // in place: Bullet holds them
    std::copy(v.begin(), v.end(), bulletArrays.vertices.begin());
    if (p.rebuild) {
      ours.RebuildTrees();
      RebuildBullet(bullet);
    }
    for (btGImpactMeshShape* s : {static_cast<btGImpactMeshShape*>(&ours), &bullet}) {
      s->postUpdate();
      s->updateBound();
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameTrees(ours, bullet));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshShapeRefit,
    testing::Values(RefitCase{"collider", false, {1, 1, 1}, 0.01f},
                    RefitCase{"scaledInterface", false, {1.7f, 0.8f, -1.3f}, 0.01f},
                    RefitCase{"wideMargin", false, {1, 1, 1}, 0.25f},
                    RefitCase{"shortIndices", true, {1, 1, 1}, 0.01f},
                    // Far from its origin for its size: inner nodes take the float path.
                    RefitCase{"farFromOrigin", false, {1, 1, 1}, 0.01f, {700, -350, 90}}),
    [](const testing::TestParamInfo<RefitCase>& info) { return std::string(info.param.name); });

// Within the bounds QuantizationRoundTrips accepts, Bullet's quantising gives back every value
// its unquantising gave, on every axis; the check turns away ranges far from the origin.
TEST(MeshShapeQuantization, AcceptedRangesRoundTripEveryValue) {
  int accepted = 0, refused = 0;
  for (float size : {0.01f, 0.3f, 2.f, 7.f, 40.f, 300.f})
    for (float ratio : {0.f, 1.f, 10.f, 40.f, 63.5f, 64.5f, 200.f})
      for (float sign : {1.f, -1.f}) {
        // The mesh's bounds, placed so that the larger end of the quantised range (the bounds
        // plus a metre, as Bullet builds it) is `ratio` times the range from the origin.
        const float range = size + 2;
        const float center = sign * std::max(0.f, ratio * range - range / 2);
        const btVector3 lo(center - size / 2, center - size / 2, -size / 2),
            hi(center + size / 2, center + size / 2, size / 2);
        btVector3 qlo, qhi, steps;
        bt_calc_quantization_parameters(qlo, qhi, steps, lo, hi, 1);
        if (!QuantizationRoundTrips(qlo, qhi)) {
          ++refused;
          EXPECT_GT(ratio, 63.f) << "size " << size << " ratio " << ratio;
          continue;
        }
        ++accepted;
        int wrong = 0;
        for (int q = 0; q < 65536; ++q) {
          const unsigned short in[3] = {uint16_t(q), uint16_t(q), uint16_t(q)};
          unsigned short out[3];
          bt_quantize_clamp(out, bt_unquantize(in, qlo, steps), qlo, qhi, steps);
          wrong += out[0] != q || out[1] != q || out[2] != q;
        }
        EXPECT_EQ(wrong, 0) << "size " << size << " ratio " << ratio << " sign " << sign;
      }
  EXPECT_GT(accepted, 50);
  EXPECT_GT(refused, 0);
}

// Far from the origin, Bullet's refit of an inner node can move a corner by a step (quantising
// its unquantised children does not give their value back); ours takes the same step. A body
// spanning x 702.36..704.36 m is built, then six of its triangles reach out to 701.697571 m,
// whose step does not come back.
TEST(MeshShapeRefitFar, InnerNodesTakeBulletsRounding) {
  const float lo = 702.355957f, hi = 704.358398f, reach = 701.697571f;
  auto pose = [&](float out) {
    std::vector<float> v;
    auto tri = [&](float x0, float x1, float y) {
      const float corners[9] = {x0, y, 0, x1, y + 1, 0, x1, y, 1};
      for (float f : corners) v.push_back(f);
    };
    tri(lo, lo, 0);
    tri(hi, hi, 0);
    for (int i = 0; i < 6; ++i) tri(out, out + 0.1f, float(i));
    return v;
  };
  std::vector<int> idx;
  for (int i = 0; i < 8 * 3; ++i) idx.push_back(i);
  const std::vector<float> built = pose(703);
  Arrays ourArrays(built, idx, false), bulletArrays(built, idx, false);
  MeshShape ours(&ourArrays.mesh);
  btGImpactMeshShape bullet(&bulletArrays.mesh);
  for (btGImpactMeshShape* s : {static_cast<btGImpactMeshShape*>(&ours), &bullet}) {
    s->setMargin(0);
    s->updateBound();
  }
  const std::vector<float> v = pose(reach);
  std::copy(v.begin(), v.end(), ourArrays.vertices.begin());
  std::copy(v.begin(), v.end(), bulletArrays.vertices.begin());
  for (btGImpactMeshShape* s : {static_cast<btGImpactMeshShape*>(&ours), &bullet}) {
    s->postUpdate();
    s->updateBound();
  }
  ExpectSameTrees(ours, bullet);

  // The case is only worth its name if some inner node of Bullet's is not just its children's.
  const btGImpactBoxSet& b = BoxSet(bullet);
  int stepped = 0;
  for (int i = 0; i < b.getNodeCount(); ++i) {
    if (b.isLeafNode(i)) continue;
    const BT_QUANTIZED_BVH_NODE& n = *b.get_node_pointer(i);
    const BT_QUANTIZED_BVH_NODE& l = *b.get_node_pointer(b.getLeftNode(i));
    const BT_QUANTIZED_BVH_NODE& r = *b.get_node_pointer(b.getRightNode(i));
    stepped +=
        n.m_quantizedAabbMin[0] != std::min(l.m_quantizedAabbMin[0], r.m_quantizedAabbMin[0]);
  }
  EXPECT_GT(stepped, 0);
}

// GrowBounds gives what glm::min and glm::max give vertex by vertex, for every count (the
// vector part and the tail), with coordinates that are not numbers or infinite, and from
// starting bounds that are or are not already past the vertices.
TEST(MeshShapeGrowBounds, IsGlmsMinAndMaxVertexByVertex) {
  uint32_t seed = 99;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const float odd[] = {std::nanf(""), INFINITY, -INFINITY, 0.f, -0.f, 1e30f, -1e30f};
  for (int count = 0; count < 40; ++count)
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<float> xyz(size_t(count) * 3);
      for (float& f : xyz)
        f = next() % 9 == 0 ? odd[next() % 7] : float(int(next() % 2001) - 1000) * 0.01f;
      glm::vec3 lo(trial % 2 ? 1e18f : 3.f), hi(trial % 2 ? -1e18f : -3.f);
      float gotLo[3] = {lo.x, lo.y, lo.z}, gotHi[3] = {hi.x, hi.y, hi.z};
      GrowBounds(xyz.data(), size_t(count), gotLo, gotHi);
      for (int v = 0; v < count; ++v) {
        const glm::vec3 p(xyz[3 * size_t(v)], xyz[3 * size_t(v) + 1], xyz[3 * size_t(v) + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(gotLo[k], lo[k]) << "count " << count << " trial " << trial << " axis " << k;
        EXPECT_EQ(gotHi[k], hi[k]) << "count " << count << " trial " << trial << " axis " << k;
      }
    }
}

// The outer bounds set without a refit are what the broadphase reads until the next refit,
// which then gives Bullet's bounds again.
TEST(MeshShapeOuterBounds, HoldUntilTheNextRefit) {
  const std::vector<int> idx = TubeIndices();
  const std::vector<float> first = Tube(0, btVector3(0, 0, 0));
  Arrays ourArrays(first, idx, false), bulletArrays(first, idx, false);
  MeshShape ours(&ourArrays.mesh);
  btGImpactMeshShape bullet(&bulletArrays.mesh);
  ours.setMargin(0.01f);
  bullet.setMargin(0.01f);
  ours.updateBound();
  bullet.updateBound();
  ours.SetOuterBounds(btVector3(-5, -5, -5), btVector3(5, 6, 7));
  ours.updateBound();  // nothing pending: the bounds stay
  EXPECT_EQ(ours.getLocalBox().m_max, btVector3(5, 6, 7));
  btVector3 lo, hi;
  ours.getAabb(btTransform::getIdentity(), lo, hi);
  EXPECT_EQ(lo, btVector3(-5, -5, -5));
  ours.postUpdate();
  ours.updateBound();
  ExpectSameTrees(ours, bullet);
}

}  // namespace
}  // namespace sk
