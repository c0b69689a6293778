// Position, rotation and scale in a parent-child hierarchy. Child order is part of the scene
// contract: game code finds objects by child index.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sk {

enum class Space { Self, World };

class Transform final : public Component {
 public:
  Transform() = default;

  // Local pose, relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Invalidate();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    Invalidate();
  }
  /// Puts back a local pose read from localPosition() and localRotation(), bit for bit (no
  /// renormalising), so a pose saved and restored leaves everything that reads it unchanged.
  void RestoreLocalPose(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = q;
    Invalidate();
  }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 e) {
    localRotation_ = EulerToQuat(e);
    Invalidate();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Invalidate();
  }

  // World pose.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(EulerToQuat(e)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  Mat4 localMatrix() const;
  Mat4 localToWorldMatrix() const { return World().matrix; }
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Reparents; with keepWorld the world pose is kept, else the local pose is.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return int(children_.size()); }
  /// Child by index, or null when out of range.
  Transform* GetChild(int index) const;
  /// Follows child indices: Child({1, 0, 2}) is child 2 of child 0 of child 1. Null if absent.
  Transform* Child(std::initializer_list<int> path) const;
  /// Child by name path "a/b/c", or null.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  const std::vector<Transform*>& children() const { return children_; }
  bool IsChildOf(const Transform& other) const;
  Transform& root();

  /// Bumped on every change to this transform's world pose (its own or an ancestor's), so a
  /// consumer can tell whether the pose it read last is still current.
  uint64_t worldVersion() const {
    World();
    return worldVersion_;
  }

 private:
  // The world pose is cached and rebuilt lazily: a change to a local pose marks the transform and
  // every descendant dirty. A clean transform always has clean ancestors, so marking can stop at a
  // transform that is already dirty.
  struct WorldCache {
    Mat4 matrix{1};
    Quat rotation{1, 0, 0, 0};
  };
  const WorldCache& World() const {
    if (dirty_) Rebuild();
    return world_;
  }
  void Rebuild() const;
  void Invalidate() {
    if (!dirty_) InvalidateTree();
  }
  void InvalidateTree();

  friend class GameObject;
  friend class Scene;
  friend class Engine;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable WorldCache world_;
  mutable bool dirty_ = true;
  mutable uint64_t worldVersion_ = 0;
};

/// Transform child path helper for scene contract paths (null when any step is missing).
Transform* Child(const Transform* t, std::initializer_list<int> path);

}  // namespace sk
