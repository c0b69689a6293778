// Small helpers the builders share: objects at a pose, renderers, and the materials of the
// look (lit, unlit, transparent).
#pragma once

#include <string>

#include "platform/asset/mesh.h"
#include "platform/asset/texture.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace sk {
class GameObject;
class MeshRenderer;
class Scene;
class Transform;
}  // namespace sk

namespace sk::content {

/// A new object under `parent` at a local pose.
GameObject& Obj(Scene& scene, std::string name, Transform* parent, Vec3 localPos = Vec3(0),
                Vec3 localEuler = Vec3(0));
/// A new object placed at a world pose (then parented, keeping the world pose).
GameObject& ObjAt(Scene& scene, std::string name, Transform* parent, Vec3 worldPos,
                  Vec3 worldEuler = Vec3(0));
MeshRenderer& AddMesh(GameObject& obj, MeshPtr mesh, MaterialPtr material);

MaterialPtr LitMaterial(TexturePtr tex, Color color = Color::White(), std::string name = {});
MaterialPtr UnlitMaterial(TexturePtr tex, Color color = Color::White(), std::string name = {});
MaterialPtr TransparentMaterial(TexturePtr tex, Color color = Color::White(),
                                std::string name = {});

}  // namespace sk::content
