// A named node of a scene: a Transform, a tag, a layer, an active flag and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace sk {

class Scene;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  void SetLayer(int layer);
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  /// Destroy was called; the object goes at the end of the frame (or its delay).
  bool pendingDestroy() const { return pendingDestroy_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  /// Some object's own flag or parent changed: every object's activeInHierarchy is worked out
  /// afresh on its next call (it is asked many times a frame and changes seldom).
  static void HierarchyChanged() { ++hierarchyEpoch_; }

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or its descendants, depth first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_->children())
      if (T* t = c->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// First active object with this name in the loaded scenes, or null. A name containing '/'
  /// is a path from a root object ("Canvas/Pause/Yes").
  static GameObject* Find(std::string_view name);

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool active);
  void MoveToScene(Scene& scene);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* c : transform_->children())
      c->gameObject().CollectInChildren(out, includeInactive);
  }

  Scene* scene_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  mutable bool activeCached_ = false;
  mutable uint64_t activeEpoch_ = 0;  // the hierarchyEpoch_ activeCached_ was worked out in
  static inline uint64_t hierarchyEpoch_ = 1;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace sk
