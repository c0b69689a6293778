/*
 * Keeps an object's active state, components and scene membership in step. The scene's flat list
 * owns the object, while the tree between objects runs through their Transforms. A change of the
 * own flag bumps an epoch shared by all objects, which makes cached hierarchy answers stale, and
 * then tells components and descendants.
 */
#include "platform/core/game_object.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace sk {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {
  // The Transform skips Attach, so it is component 0 and gets no OnAttached call.
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->owner_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::ErrorOnce("layer-range", "layer index out of range 0-31; using 0");
    layer = 0;
  }
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  if (activeEpoch_ == hierarchyEpoch_) return activeCached_;
  bool active = true;
  for (const Transform* t = transform_; t && active; t = t->parent())
    active = t->gameObject().activeSelf_;
  activeCached_ = active;
  activeEpoch_ = hierarchyEpoch_;
  return active;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Must be read before the flag changes. Under an inactive parent, was and now are both false, so
  // no callbacks run.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  HierarchyChanged();
  bool now = activeInHierarchy();
  if (was != now) PropagateActive(now);
}

void GameObject::PropagateActive(bool active) {
  // Indexing survives a callback that adds a component and makes the vector reallocate.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnHierarchyActiveChanged(active);
  // Copy: a callback may reparent.
  std::vector<Transform*> kids = transform_->children();
  // Only descendants whose own flag is set change state along with us.
  for (Transform* c : kids)
    if (c->gameObject().activeSelf_) c->gameObject().PropagateActive(active);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  // Runs last, so the component can already reach its owner and be found by GetComponent.
  raw->OnAttached();
}

void GameObject::MoveToScene(Scene& scene) {
  if (scene_ == &scene) return;
  Scene* from = scene_;
  // self keeps this object alive between the two scenes' lists. Children follow one by one,
  // because each has its own entry in a scene's list.
  std::unique_ptr<GameObject> self = from->Release(*this);
  scene_ = &scene;
  scene.Adopt(std::move(self));
  std::vector<Transform*> kids = transform_->children();
  for (Transform* c : kids) c->gameObject().MoveToScene(scene);
}

GameObject* GameObject::Find(std::string_view name) {
  return Engine::Get().scenes().FindObject(name);
}

}  // namespace sk
