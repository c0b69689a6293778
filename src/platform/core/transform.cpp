/*
 * Keeps a tree of local poses and derives world poses from them on demand. Setters store a local
 * value, converting world input through the parent first, and then mark the subtree dirty; the
 * next world read rebuilds the cached matrix and rotation from the parent down. Sibling order
 * lives in the parent's child list or, for a root, in the scene's root list, and the lookups and
 * reordering work on those lists. The caches are changed from const methods without a lock, so
 * even reads of one tree must not overlap between threads.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/float4.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace sk {

namespace {

// translate(I, position) * mat4_cast(rotation), then scale, as GLM sums them, in four lanes at
// once: the same bits for a fraction of the work (poses rebuild every bone every frame).
inline Mat4 LocalMatrix(Vec3 t, Quat q, Vec3 s) {
  using f4::F4;
  using f4::Splat;
  const F4 i0{1, 0, 0, 0}, i1{0, 1, 0, 0}, i2{0, 0, 1, 0}, i3{0, 0, 0, 1};
  // Comes to (t.x, t.y, t.z, 1), the last column of a translation matrix.
  const F4 t3 = i0 * Splat(t.x) + i1 * Splat(t.y) + i2 * Splat(t.z) + i3;
  const Mat4 r = glm::mat4_cast(q);
  Mat4 m;
  for (int c = 0; c < 4; ++c) {
    const Vec4& rc = r[c];
    // The first three rotation columns have w = 0, so t3 adds nothing to them; the fourth is (0,
    // 0, 0, 1), so it becomes t3. The zero terms stay in so the sums match GLM's.
    F4 col = i0 * Splat(rc.x) + i1 * Splat(rc.y) + i2 * Splat(rc.z) + t3 * Splat(rc.w);
    // Scaling the columns applies scale before rotation: s.x = 2 doubles column 0 only, stretching
    // the object along its own x axis.
    if (c < 3) col = col * Splat(s[c]);
    f4::Store(m[c], col);
  }
  return m;
}

}  // namespace

Mat4 Transform::localMatrix() const {
  return LocalMatrix(localPosition_, localRotation_, localScale_);
}

void Transform::Rebuild() const {
  if (parent_) {
    // World() rebuilds a dirty parent first, up to the root if needed. This keeps the rule that a
    // clean transform has clean ancestors, which InvalidateTree relies on to stop early.
    const WorldCache& p = parent_->World();
    world_.matrix = f4::Mul(p.matrix, LocalMatrix(localPosition_, localRotation_, localScale_));
    // Rotation is carried separately because the matrix also holds scale, so its columns are not a
    // pure rotation.
    world_.rotation = glm::normalize(f4::MulQuat(p.rotation, localRotation_));
  } else {
    world_.matrix = LocalMatrix(localPosition_, localRotation_, localScale_);
    world_.rotation = glm::normalize(localRotation_);
  }
  dirty_ = false;
}

void Transform::InvalidateTree() {
  // Iterative walk: hierarchies can be deep (skeletons) and this runs on every pose change.
  thread_local std::vector<Transform*> stack;
  // The stack is kept between calls to reuse its memory. This walk pops only down to the height it
  // found.
  size_t base = stack.size();
  stack.push_back(this);
  while (stack.size() > base) {
    Transform* t = stack.back();
    stack.pop_back();
    t->dirty_ = true;
    // Counts changes from clean to dirty, so several edits with no read between them count once.
    // worldVersion() calls World() first, so that the next edit is counted.
    ++t->worldVersion_;
    for (Transform* c : t->children_)
      if (!c->dirty_) stack.push_back(c);
  }
}

Mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(World().matrix[3]);
}

void Transform::SetPosition(Vec3 p) {
  if (!parent_) {
    localPosition_ = p;
  } else {
    localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1));
  }
  Invalidate();
}

Quat Transform::rotation() const {
  return World().rotation;
}

void Transform::SetRotation(Quat q) {
  if (!parent_) {
    localRotation_ = glm::normalize(q);
  } else {
    // Solves parent * local = q. With the parent turned 90 degrees about Y and 120 about Y wanted,
    // the local rotation is 30.
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  }
  Invalidate();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // Multiplies axis by axis and ignores rotation: x scales of 2 and 3 give 6.
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Vec3 Transform::TransformPoint(Vec3 p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1));
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}

void Transform::Translate(Vec3 delta, Space space) {
  // The step is turned by the world rotation but not scaled, so its length stays in world units.
  if (space == Space::Self) delta = rotation() * delta;
  SetPosition(position() + delta);
}

void Transform::Rotate(Vec3 e, Space space) {
  Quat q = EulerToQuat(e);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  SetRotation(LookRotation(target - position(), up));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  return children_[size_t(index)];
}

Transform* Transform::Child(std::initializer_list<int> path) const {
  const Transform* t = this;
  for (int i : path) {
    t = t->GetChild(i);
    if (!t) return nullptr;
  }
  return const_cast<Transform*>(t);
}

Transform* Child(const Transform* t, std::initializer_list<int> path) {
  return t ? t->Child(path) : nullptr;
}

// The first child with a matching name wins at each step. An empty path gives this transform, and
// a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>& list = parent_ ? parent_->children_ : gameObject().scene()->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& list = parent_ ? parent_->children_ : gameObject().scene()->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the removal, so the index is the final place: in A, B, C, moving A to 1 gives B,
  // A, C.
  index = std::clamp(index, 0, int(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}

// Counts a transform as a child of itself, which is how SetParent also refuses to parent an object
// to itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose and active state must be read before parent_ changes, since they depend on the
  // old ancestors.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = gameObject().activeInHierarchy();

  Scene* scene = gameObject().scene();
  std::vector<Transform*>& from = parent_ ? parent_->children_ : scene->roots_;
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  if (parent && parent->gameObject().scene() != scene) {
    gameObject().MoveToScene(*parent->gameObject().scene());
    scene = parent->gameObject().scene();
  }
  parent_ = parent;
  GameObject::HierarchyChanged();
  (parent_ ? parent_->children_ : scene->roots_).push_back(this);
  Invalidate();

  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // Divides the old world scale by the new parent's: 6 under a parent of 2 becomes 3. An axis
    // where the parent is 0 takes the world value to avoid dividing by zero.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z);
    Invalidate();
  }
  bool nowActive = gameObject().activeInHierarchy();
  // Compared only after the move, so the subtree is told just when the new ancestors changed its
  // effective state.
  if (wasActive != nowActive) gameObject().PropagateActive(nowActive);
}

}  // namespace sk
