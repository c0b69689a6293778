// Scenes own their objects. SceneManager builds scenes by name from registered builders and
// swaps them at the end of a frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sk {

class GameObject;
class Transform;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.7f, 0.8f, 0.9f, 1};
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  Color ambientLight{0.4f, 0.4f, 0.45f, 1};
  Vec3 sunDirection{-0.3f, -1.0f, 0.4f};  // the direction light travels
  Color sunColor{1, 0.97f, 0.9f, 1};
  float sunIntensity = 1.0f;
  Color skyColor{0.45f, 0.68f, 0.95f, 1};
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }

  /// A new active object, last child of `parent` (or last root).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  const std::vector<Transform*>& roots() const { return roots_; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  /// Object by path of names from a root ("Canvas/Pause/Yes"), or by plain name anywhere.
  GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;

  RenderSettings renderSettings;

 private:
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  friend class SceneManager;
  std::unique_ptr<GameObject> Release(GameObject& object);
  void Adopt(std::unique_ptr<GameObject> object);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  void Register(const std::string& name, SceneBuilder builder);
  bool IsRegistered(std::string_view name) const;
  std::vector<std::string> RegisteredNames() const;

  /// Swaps to the named scene at the end of this frame. An unknown name logs one error line
  /// and changes nothing.
  void LoadScene(const std::string& name);
  const std::string& ActiveSceneName() const;
  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  bool HasPendingLoad() const { return !pending_.empty(); }

  /// Subscribers hear the name of every scene once it is built and alive.
  int AddSceneLoadedListener(std::function<void(const std::string&)> fn);
  void RemoveSceneLoadedListener(int id);

  GameObject* FindObject(std::string_view nameOrPath) const;
  template <class Fn>
  void ForEachObject(Fn&& fn) const {
    for (auto& o : active_->objects()) fn(*o);
    for (auto& o : persistent_->objects()) fn(*o);
  }

 private:
  friend class Engine;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string pending_;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> loadedListeners_;
  int nextListener_ = 1;
};

}  // namespace sk
