/*
 * Creates posed scene objects, gives them a mesh renderer, and builds the material that renderer
 * holds. The three public material helpers go through Make, so they share its fallback texture and
 * differ in the shader, plus the draw queue for the transparent one.
 */
#include "content/scene_util.h"

#include "content/textures.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/renderer.h"

namespace sk::content {

GameObject& Obj(Scene& scene, std::string name, Transform* parent, Vec3 localPos, Vec3 localEuler) {
  GameObject& g = scene.CreateObject(std::move(name), parent);
  g.transform().SetLocalPosition(localPos);
  g.transform().SetLocalEulerAngles(localEuler);
  return g;
}

GameObject& ObjAt(Scene& scene, std::string name, Transform* parent, Vec3 worldPos,
                  Vec3 worldEuler) {
  // The parent is set before the pose, and the pose goes through the world setters, so worldPos is
  // where the object ends up even under a moved parent; Obj would add the parent's offset.
  GameObject& g = scene.CreateObject(std::move(name), parent);
  g.transform().SetPosition(worldPos);
  g.transform().SetEulerAngles(worldEuler);
  return g;
}

MeshRenderer& AddMesh(GameObject& obj, MeshPtr mesh, MaterialPtr material) {
  auto& r = obj.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.sharedMaterials.push_back(std::move(material));
  return r;
}

namespace {
MaterialPtr Make(const char* shader, TexturePtr tex, Color color, std::string name) {
  auto m = std::make_shared<Material>(shader);
  m->name = std::move(name);
  // A null texture becomes plain white, so the material shows its colour alone.
  m->SetMainTexture(tex ? std::move(tex) : WhiteTexture());
  m->SetColor(color);
  return m;
}
}  // namespace

MaterialPtr LitMaterial(TexturePtr tex, Color color, std::string name) {
  return Make("Lit", std::move(tex), color, std::move(name));
}

MaterialPtr UnlitMaterial(TexturePtr tex, Color color, std::string name) {
  return Make("Unlit", std::move(tex), color, std::move(name));
}

MaterialPtr TransparentMaterial(TexturePtr tex, Color color, std::string name) {
  auto m = Make("Transparent", std::move(tex), color, std::move(name));
  m->renderQueue = 3000;
  return m;
}

}  // namespace sk::content
