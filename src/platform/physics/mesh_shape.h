// The triangle shape of a MeshCollider: Bullet's GImpact mesh with a cheaper refit of its box
// trees. Physics code only (it includes Bullet).
#pragma once

#include <BulletCollision/Gimpact/btGImpactShape.h>

#include <cstddef>
#include <vector>

namespace sk {

/// A GImpact mesh whose box trees are refit by our own loop over the vertex and index arrays:
/// node for node the bounds Bullet's refit gives, at a fifth of its cost (no virtual call and
/// no float quantising per triangle). The keeper's body is refit this way many times a second.
/// Bullet's refit still runs for a part whose arrays are not float vertices with int indices,
/// for vertices that are not numbers, and where SSE2 is missing.
class MeshShape final : public btGImpactMeshShape {
 public:
  using btGImpactMeshShape::btGImpactMeshShape;

  /// Sets the outer bounds (what the broadphase reads) without refitting the trees inside.
  void SetOuterBounds(const btVector3& lo, const btVector3& hi);
  /// Builds every part's tree anew round its triangles as they are now, quantised within their
  /// new bounds. Call postUpdate() and updateBound() after it, as after any change.
  void RebuildTrees();

 protected:
  void calcLocalAABB() override;

 private:
  /// What btGImpactMeshShapePart::updateBound does for a part that needs it, with our refit.
  void RefitPart(btGImpactMeshShapePart& part);
  /// Our refit of one part's tree; false (the tree untouched) where Bullet's must run.
  bool RefitTriangleTree(btGImpactQuantizedBvh& set,
                         const btGImpactMeshShapePart::TrimeshPrimitiveManager& m);

  std::vector<short> vertexBoxes_;  // the refit's scratch: each vertex's quantised box
};

/// Grows `lo` and `hi` to take in `count` vertices (x, y, z floats one after another), as
/// `lo = glm::min(lo, p); hi = glm::max(hi, p)` would vertex by vertex, to the bit: a coordinate
/// that is not a number is passed over.
void GrowBounds(const float* xyz, size_t count, float lo[3], float hi[3]);

/// Whether, in a box tree quantised within `lo`..`hi` (as Bullet sets it up: 65535 steps
/// across), quantising any unquantised value gives that value back. Bullet builds the range round
/// the mesh plus a metre each way, so a keeper-sized body within a hundred metres of its own
/// origin qualifies; there an inner node's refit box is just its children's, no float needed.
bool QuantizationRoundTrips(const btVector3& lo, const btVector3& hi);

}  // namespace sk
