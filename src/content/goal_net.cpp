#include "content/goal_net.h"

#include <string>

#include "content/scene_util.h"
#include "content/textures.h"
#include "match/pitch.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/cloth.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "stadium/goal_field.h"

namespace sk::content {

using namespace pitch;

namespace {

constexpr float kNetCell = 0.15f;  // one mesh square of the net texture, metres

/// The grid as a mesh, once per side so it reads from both cameras: vertex i and i + n both
/// follow knot i.
MeshPtr NetClothMesh(const Cloth& cloth) {
  auto m = std::make_shared<Mesh>();
  m->name = "NetCloth";
  const auto& v = cloth.vertices();
  const uint32_t n = uint32_t(v.size());
  for (int side = 0; side < 2; ++side) {
    for (uint32_t i = 0; i < n; ++i) {
      m->vertices.push_back(v[i]);
      m->normals.push_back(side == 0 ? Vec3(0, 0, -1) : Vec3(0, 0, 1));
      m->uv.push_back(Vec2(v[i].x, v[i].y) / kNetCell);
      BoneWeight w;
      w.bone[0] = int(i);
      m->boneWeights.push_back(w);
    }
  }
  std::vector<uint32_t> tris = cloth.triangles();
  std::vector<uint32_t> both = tris;
  for (size_t t = 0; t < tris.size(); t += 3)
    both.insert(both.end(), {tris[t] + n, tris[t + 2] + n, tris[t + 1] + n});
  m->submeshes.push_back(std::move(both));
  return m;
}

}  // namespace

Transform& BuildGoalNet(Scene& scene, Transform& goalRoot) {
  const float postX = kGoalWidth * 0.5f + kPostRadius;
  const float backZ = kGoalLineZ - kNetDepth - 0.1f;
  // The panel hangs kNetClothRoom in front of the solid back, facing the pitch's far end
  // (local +z runs into the net), so a shot drags it back until the solid back stops the ball.
  GameObject& net = Obj(scene, "NetCloth", &goalRoot, {0, 0, backZ + kNetClothRoom}, {0, 180, 0});
  ClothDesc d;
  d.width = 2 * postX;
  d.height = kGoalHeight + 0.05f;
  d.resolutionX = kNetColumns;
  d.resolutionY = kNetRows;
  d.mass = 1.5f;
  d.stiffness = 0.6f;
  // The bottom edge hangs free, weighted by its own mass, so a low shot swings it back too.
  d.pinBottom = false;
  Cloth& cloth = net.AddComponent<Cloth>(d);
  const auto& rest = cloth.vertices();
  for (size_t i = 0; i < rest.size(); ++i)
    Obj(scene, "Knot" + std::to_string(i), &net.transform(), rest[i]);
  net.AddComponent<GoalField>();

  GameObject& drawn = Obj(scene, "NetMesh", &net.transform());
  auto& smr = drawn.AddComponent<SkinnedMeshRenderer>();
  smr.bones.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i)
    smr.bones.push_back(Ref<Transform>(*net.transform().GetChild(int(i))));
  // The mesh depends only on the grid, so every match shares it; its bind poses are the knots
  // at rest, the same in every scene.
  static MeshPtr mesh = [&] {
    MeshPtr m = NetClothMesh(cloth);
    smr.ComputeBindposes(*m);
    return m;
  }();
  smr.sharedMesh = mesh;
  smr.sharedMaterials.push_back(TransparentMaterial(NetTexture(), Color::White(), "NetCloth"));
  return net.transform();
}

}  // namespace sk::content
