// Procedural low-poly meshes for the stadium, the goal, the ball and the props. Every shape is
// built through MeshBuilder, which keeps the winding consistent (clockwise seen from the front,
// in our left-handed frame) so the faces point where their normals say.
#pragma once

#include <cstdint>

#include "platform/asset/mesh.h"
#include "platform/core/math.h"

namespace sk::content {

/// Appends faces to a mesh, one submesh at a time.
class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

  /// Faces added from now on go into this submesh (created when needed).
  void SetSubmesh(int submesh);
  /// Colour written to the vertices added from now on (the mesh gets a colour stream).
  void SetColor(Color c);
  /// Texture coordinates of every vertex added from now on, when fixed (palette textures).
  void SetFixedUv(Vec2 uv);
  void ClearFixedUv() { fixedUv_ = false; }
  /// Boxes map each face to uv 0..1 instead of one unit per metre (clothing textures).
  void SetUnitBoxUv(bool on) { unitBoxUv_ = on; }
  /// Quads (box faces too) added from now on are split into a grid of quads no longer than
  /// `size` along either side; 0 (the default) keeps them whole. Big faces in small pieces let
  /// the renderer fog them per vertex.
  void SetQuadCell(float size) { quadCell_ = size; }

  /// A quad a-b-c-d (in order around its rim) facing `normal`, with the given corner uvs.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec2 uvA = {0, 0}, Vec2 uvB = {1, 0},
            Vec2 uvC = {1, 1}, Vec2 uvD = {0, 1});
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec2 uvA = {0, 0}, Vec2 uvB = {1, 0},
                Vec2 uvC = {0.5f, 1});
  /// An axis-aligned box, transformed by `m`. `faces` masks the faces drawn (see kBox*).
  void Box(Vec3 center, Vec3 size, const Mat4& m = Mat4(1), uint32_t faces = 0x3f);
  /// A UV sphere; `cap` < 1 keeps only the top part (0.5: the upper half, a dome).
  void Sphere(Vec3 center, float radius, int segments, int rings, const Mat4& m = Mat4(1),
              float cap = 1);
  /// A cylinder along local y from y = 0 to `height`, with optional caps.
  void Cylinder(float radius, float height, int segments, const Mat4& m = Mat4(1),
                bool caps = true);
  /// A flat ring sector on the ground plane (y = 0), angles in degrees about +y from +z.
  void GroundArc(Vec3 center, float innerRadius, float outerRadius, float fromDeg, float toDeg,
                 int segments);
  /// A flat strip on the ground from `a` to `b` of the given width.
  void GroundLine(Vec3 a, Vec3 b, float width);

 private:
  uint32_t AddVertex(Vec3 p, Vec3 n, Vec2 uv);
  void WholeQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD);
  Mesh& mesh_;
  int submesh_ = 0;
  bool hasColor_ = false;
  Color color_ = Color::White();
  bool fixedUv_ = false;
  bool unitBoxUv_ = false;
  float quadCell_ = 0;
  Vec2 uvFixed_{0};
};

inline constexpr uint32_t kBoxRight = 1, kBoxLeft = 2, kBoxTop = 4, kBoxBottom = 8, kBoxFront = 16,
                          kBoxBack = 32;  // front = +z

MeshPtr BoxMesh(Vec3 size, Vec3 center = Vec3(0));
MeshPtr SphereMesh(float radius, int segments = 16, int rings = 10);
MeshPtr CylinderMesh(float radius, float height, int segments = 12);
/// A horizontal plane at y = 0 facing up, its uv repeating every `uvTile` metres. With a
/// `cell` size it is a grid of quads no bigger than that (the renderer can then fog it per
/// vertex), else one quad. Cells wholly inside the centred `hole` (half width, half depth) are
/// left out: ground that something else covers for good.
MeshPtr PlaneMesh(float width, float depth, float uvTile, float cell = 0, Vec2 hole = Vec2(0));
/// A vertical quad facing -z (towards a viewer standing on the -z side), centred.
MeshPtr QuadMesh(float width, float height);
/// A quad lying on the ground facing up, centred.
MeshPtr GroundQuadMesh(float width, float depth);

/// Model matrix from a position, Euler angles in degrees and a scale.
Mat4 Trs(Vec3 position, Vec3 eulerDegrees = Vec3(0), Vec3 scale = Vec3(1));

}  // namespace sk::content
