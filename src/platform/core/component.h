// Base of everything that hangs on a GameObject. Subsystem components (colliders, renderers,
// audio sources) register with their subsystem in OnAttached and leave in OnDetaching.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace sk {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  template <class T>
  T* GetComponent() const;

 protected:
  friend class GameObject;
  friend class Engine;
  /// Called once the component belongs to its object.
  virtual void OnAttached() {}
  /// Called just before the component is freed.
  virtual void OnDetaching() {}
  /// The enabled flag changed (after the change).
  virtual void OnEnabledChanged() {}
  /// The object's activeInHierarchy changed to `active`.
  virtual void OnHierarchyActiveChanged(bool /*active*/) {}

 private:
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
};

}  // namespace sk
