#include "platform/mesh_shape.h"

#include <algorithm>
#include <cmath>

namespace sk {

namespace {

// Bullet keeps a box set's tree, and the tree's nodes and quantisation, protected. A pointer to
// a protected member, named through a class derived from the one that declares it, is the legal
// way to reach that member of any object of the base class.
struct BoxSetAccess : btGImpactQuantizedBvh {
  static btQuantizedBvhTree& Tree(btGImpactQuantizedBvh& set) {
    return set.*(&BoxSetAccess::m_box_tree);
  }
};

struct TreeAccess : btQuantizedBvhTree {
  static BT_QUANTIZED_BVH_NODE* Nodes(btQuantizedBvhTree& tree) {
    return &(tree.*(&TreeAccess::m_node_array))[0];
  }
  static const btAABB& Bound(const btQuantizedBvhTree& tree) {
    return tree.*(&TreeAccess::m_global_bound);
  }
  static const btVector3& Quantization(const btQuantizedBvhTree& tree) {
    return tree.*(&TreeAccess::m_bvhQuantization);
  }
};

using TrimeshManager = btGImpactMeshShapePart::TrimeshPrimitiveManager;

/// A tree's quantisation, copied out so that the loop keeps it in registers.
struct Quantizer {
  float lo[3], hi[3], scale[3];  // the tree's bounds and its steps per unit

  /// bt_quantize_clamp, coordinate for coordinate.
  void Quantize(const float p[3], unsigned short out[3]) const {
    for (int k = 0; k < 3; ++k) {
      float c = std::max(p[k], lo[k]);  // btVector3::setMax, then setMin
      c = std::min(c, hi[k]);
      out[k] = static_cast<unsigned short>((c - lo[k]) * scale[k] + 0.5f);
    }
  }
  /// bt_unquantize.
  void Unquantize(const unsigned short q[3], float out[3]) const {
    for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(q[k]) / scale[k] + lo[k];
  }
};

/// Refits a part's tree to the triangles its (locked) manager reads now, bit for bit what
/// btGImpactQuantizedBvh::refit writes. Returns false, leaving the tree alone, for arrays other
/// than float vertices with int indices.
///
/// Bullet walks the nodes from the last to the first (children come after their parent). A leaf
/// takes its triangle's box (TrimeshPrimitiveManager::get_primitive_box: the corners' bounds,
/// each vertex times the interface's scaling, grown by the margin), quantised. An inner node
/// unquantises both children, merges the two boxes and quantises the merge. Unquantising is
/// monotonic in each coordinate, so the merge's corners are the unquantised smaller minimum and
/// larger maximum of the children's quantised corners: one unquantise per corner instead of
/// two, and the same values quantised, so the same node. And where quantising undoes
/// unquantising exactly (QuantizationRoundTrips), an inner node is just the children's smaller
/// minimum and larger maximum. std::min(a, b) and std::max(a, b) are Bullet's BT_MIN and BT_MAX
/// (and btSetMin, btSetMax) to the bit, NaNs and signed zeros too.
bool RefitTriangleTree(btGImpactQuantizedBvh& set, const TrimeshManager& m) {
  if (m.type != PHY_FLOAT || m.indicestype != PHY_INTEGER) return false;
  btQuantizedBvhTree& tree = BoxSetAccess::Tree(set);
  BT_QUANTIZED_BVH_NODE* nodes = TreeAccess::Nodes(tree);
  Quantizer quant;
  const btAABB& bound = TreeAccess::Bound(tree);
  const btVector3& steps = TreeAccess::Quantization(tree);
  for (int k = 0; k < 3; ++k) {
    quant.lo[k] = bound.m_min[k];
    quant.hi[k] = bound.m_max[k];
    quant.scale[k] = steps[k];
  }
  const unsigned char* vertices = m.vertexbase;
  const unsigned char* indices = m.indexbase;
  const unsigned vertexStride = unsigned(m.stride);
  const int indexStride = m.indexstride;
  const float margin = m.m_margin;
  const float scale[3] = {m.m_scale[0], m.m_scale[1], m.m_scale[2]};
  const bool roundTrips = QuantizationRoundTrips(bound.m_min, bound.m_max);
  for (int i = tree.getNodeCount() - 1; i >= 0; --i) {
    BT_QUANTIZED_BVH_NODE& node = nodes[i];
    if (node.isLeafNode()) {
      const auto* idx =
          reinterpret_cast<const unsigned*>(indices + node.getDataIndex() * indexStride);
      float v[3][3];
      for (int c = 0; c < 3; ++c) {
        const auto* p = reinterpret_cast<const float*>(vertices + idx[c] * vertexStride);
        for (int k = 0; k < 3; ++k) v[c][k] = p[k] * scale[k];
      }
      float lo[3], hi[3];
      for (int k = 0; k < 3; ++k) {  // btAABB::calc_from_triangle_margin
        lo[k] = std::min(v[0][k], std::min(v[1][k], v[2][k])) - margin;
        hi[k] = std::max(v[0][k], std::max(v[1][k], v[2][k])) + margin;
      }
      quant.Quantize(lo, node.m_quantizedAabbMin);
      quant.Quantize(hi, node.m_quantizedAabbMax);
      continue;
    }
    const BT_QUANTIZED_BVH_NODE& a = nodes[tree.getLeftNode(i)];
    const BT_QUANTIZED_BVH_NODE& b = nodes[tree.getRightNode(i)];
    unsigned short* qlo = node.m_quantizedAabbMin;
    unsigned short* qhi = node.m_quantizedAabbMax;
    for (int k = 0; k < 3; ++k) {
      qlo[k] = std::min(a.m_quantizedAabbMin[k], b.m_quantizedAabbMin[k]);
      qhi[k] = std::max(a.m_quantizedAabbMax[k], b.m_quantizedAabbMax[k]);
    }
    if (roundTrips) continue;
    float lo[3], hi[3];
    quant.Unquantize(qlo, lo);
    quant.Unquantize(qhi, hi);
    quant.Quantize(lo, node.m_quantizedAabbMin);
    quant.Quantize(hi, node.m_quantizedAabbMax);
  }
  return true;
}

}  // namespace

bool QuantizationRoundTrips(const btVector3& lo, const btVector3& hi) {
  // Unquantising q is q / scale + lo and quantising x is (clamp(x) - lo) * scale + 0.5,
  // truncated. Each of the five float steps is off by at most one part in 2^24 of its result or
  // operand; with A the larger of |lo| and |hi| and R = hi - lo (so scale = 65535 / R), the
  // value before the + 0.5 is then within 2^-8 * (A / R + 5) of q (the clamp only moves it
  // nearer). Adding 0.5 below 65536 rounds by at most 2^-9, so q comes back whenever that stays
  // under 0.5 - 2^-9: for A / R below 122. Asking for A <= 64 R leaves room. NaN bounds fail.
  for (int k = 0; k < 3; ++k) {
    const float range = hi[k] - lo[k];
    if (!(std::max(std::abs(lo[k]), std::abs(hi[k])) <= 64 * range)) return false;
  }
  return true;
}

void MeshShape::SetOuterBounds(const btVector3& lo, const btVector3& hi) {
  m_localAABB.m_min = lo;
  m_localAABB.m_max = hi;
  m_needs_update = false;
}

void MeshShape::RebuildTrees() {
  for (int i = 0; i < m_mesh_parts.size(); ++i) {
    btGImpactMeshShapePart& part = *m_mesh_parts[i];
    part.lockChildShapes();
    (part.*(&MeshShape::m_box_set)).buildSet();
    part.unlockChildShapes();
  }
}

void MeshShape::calcLocalAABB() {
  // btGImpactMeshShape::calcLocalAABB, with our refit for each part.
  m_localAABB.invalidate();
  int i = m_mesh_parts.size();
  while (i--) {
    btGImpactMeshShapePart& part = *m_mesh_parts[i];
    if (part.*(&MeshShape::m_needs_update)) RefitPart(part);
    m_localAABB.merge(part.getLocalBox());
  }
}

void MeshShape::RefitPart(btGImpactMeshShapePart& part) {
  btGImpactBoxSet& set = part.*(&MeshShape::m_box_set);
  part.lockChildShapes();
  if (set.getNodeCount() == 0) {
    set.buildSet();
  } else if (!RefitTriangleTree(set, *part.getTrimeshPrimitiveManager())) {
    set.update();
  }
  part.unlockChildShapes();
  part.*(&MeshShape::m_localAABB) = set.getGlobalBox();
  part.*(&MeshShape::m_needs_update) = false;
}

}  // namespace sk
