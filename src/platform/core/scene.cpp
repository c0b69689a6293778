/*
 * Holds objects in scenes and looks them up by name or path. A Scene owns its objects in one flat
 * list, with roots_ and the Transforms as non-owning links over it. SceneManager keeps an active
 * scene beside a persistent one, and LoadScene only records a name, so the current scene stays
 * alive while its caller finishes.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace sk {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Children first, so no component outlives its parent's transform.
  roots_.clear();
  while (!objects_.empty()) objects_.pop_back();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  // Stays valid as objects_ grows, because the vector moves the pointers and not the objects.
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  if (parent) {
    if (parent->gameObject().scene() != this) {
      ref.MoveToScene(*parent->gameObject().scene());
    }
    ref.transform().parent_ = parent;
    parent->children_.push_back(&ref.transform());
  } else {
    roots_.push_back(&ref.transform());
  }
  return ref;
}

namespace {
GameObject* FindIn(const std::vector<Transform*>& list, std::string_view name, bool inactive) {
  for (Transform* t : list) {
    GameObject& g = t->gameObject();
    // Skipping an inactive object skips its whole subtree, so checking the own flag is enough for
    // a search that starts at the roots. The order is depth first, parent before children.
    if (!inactive && !g.activeSelf()) continue;
    if (g.name == name) return &g;
    if (GameObject* f = FindIn(t->children(), name, inactive)) return f;
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view path, bool includeInactive) const {
  size_t slash = path.find('/');
  if (slash == std::string_view::npos) return FindIn(roots_, path, includeInactive);
  std::string_view rootName = path.substr(0, slash);
  for (Transform* r : roots_) {
    // Roots may share a name, so a failed path moves on to the next match.
    if (r->gameObject().name != rootName) continue;
    if (!includeInactive && !r->gameObject().activeSelf()) continue;
    Transform* t = r->Find(path.substr(slash + 1));
    // An inactive object midway along the path is caught here, since activeInHierarchy looks at
    // every ancestor.
    if (t && (includeInactive || t->gameObject().activeInHierarchy())) return &t->gameObject();
  }
  return nullptr;
}

// Hands ownership to the caller, so dropping the result destroys the object. Returns null if this
// scene does not own it. Parent and child links are left alone.
std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
  auto it =
      std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &object; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  objects_.erase(it);
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &object.transform()), roots_.end());
  return out;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  // The parent link decides whether the object is listed as a root, and it must be read before the
  // pointer is moved away below.
  if (!object->transform().parent()) roots_.push_back(&object->transform());
  objects_.push_back(std::move(object));
}

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
  // Registering a name again replaces its builder.
  builders_[name] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const {
  return builders_.find(name) != builders_.end();
}

std::vector<std::string> SceneManager::RegisteredNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : builders_) out.push_back(k);
  return out;
}

void SceneManager::LoadScene(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("scene '" + name + "' is not registered; staying in '" + active_->name() + "'");
    return;
  }
  // A second call before the swap overwrites the first, so the last name wins.
  pending_ = name;
}

const std::string& SceneManager::ActiveSceneName() const {
  return active_->name();
}

int SceneManager::AddSceneLoadedListener(std::function<void(const std::string&)> fn) {
  loadedListeners_.emplace_back(nextListener_, std::move(fn));
  // Returns the id just stored, then steps on; ids start at 1 and removal does not free them for
  // reuse.
  return nextListener_++;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  std::erase_if(loadedListeners_, [&](auto& p) { return p.first == id; });
}

GameObject* SceneManager::FindObject(std::string_view nameOrPath) const {
  // The active scene wins when both hold the name.
  if (GameObject* g = active_->Find(nameOrPath)) return g;
  return persistent_->Find(nameOrPath);
}

}  // namespace sk
