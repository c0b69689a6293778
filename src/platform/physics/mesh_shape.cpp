#include "platform/physics/mesh_shape.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

// Quantised boxes are kept as eight signed 16-bit lanes, "flipped": a minimum q as q - 32768
// (q ^ 0x8000), a maximum as 32767 - q (q ^ 0x7fff). Both keep order apart from the maximum's,
// which is reversed, so one signed minimum (SSE2 has it; an unsigned one it has not) merges the
// minimums and the maximums of boxes at once. Lanes: minimum x, y, z, maximum x, y, z, and two
// that belong to the node's index.
const __m128i kFlip =
    _mm_setr_epi16(short(0x8000), short(0x8000), short(0x8000), 0x7fff, 0x7fff, 0x7fff, 0, 0);
const __m128i kIndexLanes = _mm_setr_epi16(0, 0, 0, 0, 0, 0, -1, -1);

__m128i LoadNode(const BT_QUANTIZED_BVH_NODE& node) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&node));
}

/// Writes a node's six quantised corners (unflipped); its index lanes stay as they are.
void StoreCorners(BT_QUANTIZED_BVH_NODE& node, __m128i box) {
  const __m128i kept = _mm_and_si128(LoadNode(node), kIndexLanes);
  box = _mm_or_si128(_mm_andnot_si128(kIndexLanes, box), kept);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&node), box);
}

/// A tree's quantisation laid out for one vertex: lanes for (x - margin, y - margin,
/// z - margin, x + margin), then for (y + margin, z + margin, -, -), so that the eight results
/// pack straight into a flipped box.
struct VertexQuantizer {
  __m128 lo[2], hi[2], steps[2], margin[2];
  __m128i flip[2];  // -1 where a lane is a maximum (32767 - q = ~(q - 32768))

  VertexQuantizer(const btAABB& bound, const btVector3& q, float m) {
    const float* a = &bound.m_min[0];
    const float* b = &bound.m_max[0];
    // The last two lanes quantise within 0..0 to 0.
    lo[0] = _mm_setr_ps(a[0], a[1], a[2], a[0]);
    lo[1] = _mm_setr_ps(a[1], a[2], 0, 0);
    hi[0] = _mm_setr_ps(b[0], b[1], b[2], b[0]);
    hi[1] = _mm_setr_ps(b[1], b[2], 0, 0);
    steps[0] = _mm_setr_ps(q[0], q[1], q[2], q[0]);
    steps[1] = _mm_setr_ps(q[1], q[2], 1, 1);
    margin[0] = _mm_setr_ps(-m, -m, -m, m);
    margin[1] = _mm_setr_ps(m, m, 0, 0);
    flip[0] = _mm_setr_epi32(0, 0, 0, -1);
    flip[1] = _mm_setr_epi32(-1, -1, 0, 0);
  }

  /// bt_quantize_clamp of (p + margin) in the lanes of half `h`, flipped: setMax to the low
  /// bound, setMin to the high one (max_ps(lo, p) is `p < lo ? lo : p` exactly, min_ps(hi, c)
  /// `hi < c ? hi : c`), the steps from the low bound, + 0.5, truncated.
  __m128i Quantize(__m128 p, int h) const {
    __m128 c = _mm_max_ps(lo[h], _mm_add_ps(p, margin[h]));
    c = _mm_min_ps(hi[h], c);
    const __m128 t = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(c, lo[h]), steps[h]), _mm_set1_ps(0.5f));
    const __m128i q = _mm_sub_epi32(_mm_cvttps_epi32(t), _mm_set1_epi32(32768));
    return _mm_xor_si128(q, flip[h]);
  }

  /// The flipped quantised box of a vertex at `p` (x, y, z; the fourth lane unused).
  __m128i Box(__m128 p) const {
    const __m128 a = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 2, 1, 0));  // x y z x
    const __m128 b = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 2, 1));  // y z - -
    return _mm_packs_epi32(Quantize(a, 0), Quantize(b, 1));          // every lane fits 16 bits
  }
};

#endif

}  // namespace

/// Refits a part's tree to the triangles its (locked) manager reads now, bit for bit what
/// btGImpactQuantizedBvh::refit writes. Returns false, leaving the tree alone, for arrays other
/// than float vertices with int indices, vertices that are not numbers, a tree whose range is
/// not finite, or without SSE2.
///
/// Bullet walks the nodes from the last to the first (children come after their parent). A leaf
/// takes its triangle's box (TrimeshPrimitiveManager::get_primitive_box: the corners' bounds,
/// each vertex times the interface's scaling, grown by the margin), quantised. An inner node
/// unquantises both children, merges the two boxes and quantises the merge.
///
/// Growing by the margin and quantising are monotonic in each coordinate, so a triangle's
/// quantised minimum is the smallest of its corners' quantised (vertex - margin), and its
/// maximum the largest of their quantised (vertex + margin). Those are worked out once per
/// vertex, and a leaf is two integer minimums. Unquantising is monotonic too, so an inner node's
/// merge has for corners the unquantised smaller minimum and larger maximum of its children's:
/// the same values quantised, the same node. Where quantising undoes unquantising exactly
/// (QuantizationRoundTrips) that is just the children's smaller minimum and larger maximum.
bool MeshShape::RefitTriangleTree(btGImpactQuantizedBvh& set, const TrimeshManager& m) {
#if defined(__SSE2__)
  if (m.type != PHY_FLOAT || m.indicestype != PHY_INTEGER || m.stride < 12) return false;
  btQuantizedBvhTree& tree = BoxSetAccess::Tree(set);
  BT_QUANTIZED_BVH_NODE* nodes = TreeAccess::Nodes(tree);
  const btAABB& bound = TreeAccess::Bound(tree);
  const btVector3& steps = TreeAccess::Quantization(tree);
  for (int k = 0; k < 3; ++k)
    if (!(std::isfinite(bound.m_min[k]) && std::isfinite(bound.m_max[k]) && steps[k] > 0 &&
          std::isfinite(steps[k])))
      return false;

  // Each vertex's flipped quantised margin box.
  const VertexQuantizer quant(bound, steps, m.m_margin);
  const int vertexCount = m.numverts;
  const unsigned stride = unsigned(m.stride);
  const __m128 scale = _mm_setr_ps(m.m_scale[0], m.m_scale[1], m.m_scale[2], 1);
  vertexBoxes_.resize(size_t(vertexCount) * 8);
  auto* boxes = reinterpret_cast<__m128i*>(vertexBoxes_.data());
  __m128 notNumbers = _mm_setzero_ps();
  for (int v = 0; v < vertexCount; ++v) {
    const auto* p = reinterpret_cast<const float*>(m.vertexbase + unsigned(v) * stride);
    // All but the last vertex are read four floats at a time: the fourth is still in the array.
    const __m128 raw = v + 1 < vertexCount ? _mm_loadu_ps(p) : _mm_setr_ps(p[0], p[1], p[2], 0);
    const __m128 at = _mm_mul_ps(raw, scale);  // get_vertex: each coordinate times the scaling
    notNumbers = _mm_or_ps(notNumbers, _mm_cmpunord_ps(at, at));
    _mm_storeu_si128(boxes + v, quant.Box(at));
  }
  // A coordinate that is not a number is left to Bullet, which has its own answer for it.
  if (_mm_movemask_ps(notNumbers) & 7) return false;

  const unsigned char* indices = m.indexbase;
  const int indexStride = m.indexstride;
  const bool roundTrips = QuantizationRoundTrips(bound.m_min, bound.m_max);
  for (int i = tree.getNodeCount() - 1; i >= 0; --i) {
    BT_QUANTIZED_BVH_NODE& node = nodes[i];
    if (node.isLeafNode()) {
      const auto* idx =
          reinterpret_cast<const unsigned*>(indices + node.getDataIndex() * indexStride);
      const __m128i a = _mm_loadu_si128(boxes + idx[0]);
      const __m128i b = _mm_loadu_si128(boxes + idx[1]);
      const __m128i c = _mm_loadu_si128(boxes + idx[2]);
      StoreCorners(node, _mm_xor_si128(_mm_min_epi16(a, _mm_min_epi16(b, c)), kFlip));
      continue;
    }
    const BT_QUANTIZED_BVH_NODE& left = nodes[tree.getLeftNode(i)];
    const BT_QUANTIZED_BVH_NODE& right = nodes[tree.getRightNode(i)];
    if (roundTrips) {
      const __m128i a = _mm_xor_si128(LoadNode(left), kFlip);
      const __m128i b = _mm_xor_si128(LoadNode(right), kFlip);
      StoreCorners(node, _mm_xor_si128(_mm_min_epi16(a, b), kFlip));
      continue;
    }
    // Bullet's own unquantise and quantise of the merged corners.
    unsigned short lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(left.m_quantizedAabbMin[k], right.m_quantizedAabbMin[k]);
      hi[k] = std::max(left.m_quantizedAabbMax[k], right.m_quantizedAabbMax[k]);
    }
    btAABB box;
    box.m_min = bt_unquantize(lo, bound.m_min, steps);
    box.m_max = bt_unquantize(hi, bound.m_min, steps);
    tree.setNodeBound(i, box);
  }
  return true;
#else
  (void)set;
  (void)m;
  return false;
#endif
}

void GrowBounds(const float* xyz, size_t count, float lo[3], float hi[3]) {
  size_t v = 0;
#if defined(__SSE2__)
  // Four vertices are twelve floats, three registers whose lanes hold x y z x, y z x y and
  // z x y z. min_ps(p, lo) is `p < lo ? p : lo` and max_ps(p, hi) `hi < p ? p : hi`, which are
  // glm's; the lanes of one coordinate are merged the same way at the end. Equal values may
  // then come from another lane, which can only change the sign of a zero.
  if (count >= 4) {
    __m128 loA = _mm_setr_ps(lo[0], lo[1], lo[2], lo[0]),
           hiA = _mm_setr_ps(hi[0], hi[1], hi[2], hi[0]);
    __m128 loB = _mm_setr_ps(lo[1], lo[2], lo[0], lo[1]),
           hiB = _mm_setr_ps(hi[1], hi[2], hi[0], hi[1]);
    __m128 loC = _mm_setr_ps(lo[2], lo[0], lo[1], lo[2]),
           hiC = _mm_setr_ps(hi[2], hi[0], hi[1], hi[2]);
    for (; v + 4 <= count; v += 4) {
      const float* p = xyz + 3 * v;
      const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4), c = _mm_loadu_ps(p + 8);
      loA = _mm_min_ps(a, loA);
      hiA = _mm_max_ps(a, hiA);
      loB = _mm_min_ps(b, loB);
      hiB = _mm_max_ps(b, hiB);
      loC = _mm_min_ps(c, loC);
      hiC = _mm_max_ps(c, hiC);
    }
    float l[12], h[12];
    _mm_storeu_ps(l, loA);
    _mm_storeu_ps(l + 4, loB);
    _mm_storeu_ps(l + 8, loC);
    _mm_storeu_ps(h, hiA);
    _mm_storeu_ps(h + 4, hiB);
    _mm_storeu_ps(h + 8, hiC);
    for (int k = 0; k < 12; ++k) {  // lane k holds coordinate k % 3
      float& a = lo[k % 3];
      float& b = hi[k % 3];
      a = l[k] < a ? l[k] : a;
      b = b < h[k] ? h[k] : b;
    }
  }
#endif
  for (; v < count; ++v)
    for (int k = 0; k < 3; ++k) {
      const float p = xyz[3 * v + size_t(k)];
      lo[k] = p < lo[k] ? p : lo[k];
      hi[k] = hi[k] < p ? p : hi[k];
    }
}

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
