// The engine's object model: the current engine, lifecycles, destruction and scene loads,
// routines and the clock. The services and the frame are built above every service, in
// platform/engine/.
//
// [SECTION] The current engine
// [SECTION] Lifecycle
// [SECTION] Destruction and scenes
// [SECTION] Routines
// [SECTION] Free functions
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace sk {

// [SECTION] The current engine

Engine* Engine::current_ = nullptr;

Engine& Engine::Get() {
  assert(current_ && "no Engine alive");
  return *current_;
}

bool Engine::Exists() {
  return current_ != nullptr;
}

// [SECTION] Lifecycle

void Engine::RunPendingStarts() {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !b->started_ && b->isActiveAndEnabled()) {
      b->started_ = true;
      b->Start();
    }
  }
}

void Engine::OnBehaviourAttached(Behaviour& b) {
  behaviours_.push_back(&b);
  if (buildDepth_ == 0 && b.gameObject().activeInHierarchy()) ActivateBehaviour(b);
}

void Engine::OnBehaviourDetaching(Behaviour& b) {
  auto it = std::find(behaviours_.begin(), behaviours_.end(), &b);
  if (it != behaviours_.end()) *it = nullptr;
  behavioursDirty_ = true;
  StopRoutines(b);
}

void Engine::ActivateBehaviour(Behaviour& b) {
  if (b.gameObject().pendingDestroy()) return;
  if (!b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  if (b.enabled() && b.gameObject().activeInHierarchy() && !b.onEnableCalled_) {
    b.onEnableCalled_ = true;
    b.OnEnable();
  }
}

void Engine::DeactivateBehaviour(Behaviour& b) {
  if (b.onEnableCalled_) {
    b.onEnableCalled_ = false;
    b.OnDisable();
  }
}

void Engine::BeginBuild() {
  ++buildDepth_;
}

void Engine::EndBuild(GameObject* root) {
  assert(buildDepth_ > 0);
  if (--buildDepth_ > 0) return;
  if (root) {
    if (root->activeInHierarchy()) ActivateTree(*root);
    return;
  }
  std::vector<Transform*> roots = scenes_.active_->roots();
  for (Transform* t : roots)
    if (t->gameObject().activeSelf()) ActivateTree(t->gameObject());
}

void Engine::ActivateTree(GameObject& object) {
  if (!object.activeSelf()) return;
  // Components may be added while we walk; index loops see the additions safely.
  for (size_t i = 0; i < object.components().size(); ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(object.components()[i].get())) {
      if (object.activeInHierarchy()) ActivateBehaviour(*b);
    }
  }
  std::vector<Transform*> kids = object.transform().children();
  for (Transform* c : kids) ActivateTree(c->gameObject());
}

// [SECTION] Destruction and scenes

void Engine::Destroy(GameObject& object, float delaySeconds) {
  destroys_.push_back({Ref<GameObject>(object), time + double(std::max(0.f, delaySeconds))});
  if (delaySeconds <= 0) object.pendingDestroy_ = true;
}

void Engine::Destroy(Component& component) {
  componentDestroys_.push_back(Ref<Component>(component));
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform().root().gameObject();
  root.MoveToScene(*scenes_.persistent_);
}

void Engine::DestroyNow(GameObject& object) {
  // Depth first: children go before their parent, each after its scripts hear of it.
  std::vector<Transform*> kids = object.transform().children();
  for (Transform* c : kids) DestroyNow(c->gameObject());
  for (auto& c : object.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      DeactivateBehaviour(*b);
      if (b->awoken_) b->OnDestroy();
    }
  }
  for (auto it = object.components_.rbegin(); it != object.components_.rend(); ++it)
    (*it)->OnDetaching();
  Scene* scene = object.scene();
  if (Transform* p = object.transform().parent()) {
    std::erase(p->children_, &object.transform());
  }
  std::unique_ptr<GameObject> owned = scene->Release(object);
  // Components other than the transform first, so none sees a dangling transform.
  while (owned->components_.size() > 1) owned->components_.pop_back();
  owned.reset();
}

void Engine::ProcessDestroys(bool all) {
  for (auto& r : componentDestroys_) {
    Component* c = r.get();
    if (!c || dynamic_cast<Transform*>(c)) continue;
    GameObject& g = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      DeactivateBehaviour(*b);
      if (b->awoken_) b->OnDestroy();
    }
    c->OnDetaching();
    std::erase_if(g.components_, [&](auto& p) { return p.get() == c; });
  }
  componentDestroys_.clear();

  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& d : destroys_) {
    if (!d.object) continue;
    if (all || d.at <= time + 1e-9)
      due.push_back(d);
    else
      later.push_back(d);
  }
  destroys_ = std::move(later);
  for (auto& d : due)
    if (GameObject* g = d.object.get()) DestroyNow(*g);
  if (behavioursDirty_) {
    std::erase(behaviours_, nullptr);
    behavioursDirty_ = false;
  }
}

void Engine::UnloadScene(Scene& scene) {
  std::vector<Transform*> roots = scene.roots();
  for (Transform* t : roots) DestroyNow(t->gameObject());
  if (behavioursDirty_) {
    std::erase(behaviours_, nullptr);
    behavioursDirty_ = false;
  }
}

void Engine::LoadSceneNow(const std::string& name) {
  auto it = scenes_.builders_.find(name);
  if (it == scenes_.builders_.end()) {
    Log::Error("scene '" + name + "' is not registered");
    return;
  }
  UnloadScene(*scenes_.active_);
  destroys_.erase(
      std::remove_if(destroys_.begin(), destroys_.end(), [](auto& d) { return !d.object; }),
      destroys_.end());
  scenes_.active_ = std::make_unique<Scene>(name);
  SceneBuilder builder = it->second;  // a builder may register scenes
  BeginBuild();
  builder(*scenes_.active_);
  EndBuild(nullptr);
  auto listeners = scenes_.loadedListeners_;
  for (auto& [id, fn] : listeners) fn(name);
  // The old scene and the builder's scratch are freed; the new scene's first frame (its
  // uploads) frees more. The end of that frame gives it all back.
  releaseMemory_ = true;
}

// [SECTION] Routines

RoutineHandle Engine::StartRoutine(Behaviour& owner, Routine routine) {
  auto h = routine.Release();
  if (!h) return {};
  RoutineHandle handle{nextRoutineId_++};
  h.resume();  // runs up to its first wait, as a call would
  if (h.done()) {
    h.destroy();
    return handle;
  }
  routines_.push_back({handle.id, Ref<Behaviour>(owner), h});
  return handle;
}

void Engine::StopRoutine(RoutineHandle h) {
  for (auto& r : routines_) {
    if (r.id == h.id && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

void Engine::StopRoutines(Behaviour& owner) {
  ObjectId id = owner.id();
  for (auto& r : routines_) {
    if (r.handle && r.owner.id() == id) {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

size_t Engine::RoutineCount() const {
  return size_t(
      std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return bool(r.handle); }));
}

void Engine::ResumeRoutines() {
  // A 0.7 s wait started at t resumes in the first frame whose clock has reached t + 0.7.
  double now = time;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto h = routines_[i].handle;
    if (!h) continue;
    if (!routines_[i].owner) {
      h.destroy();
      routines_[i].handle = {};
      continue;
    }
    auto& p = h.promise();
    bool due = p.resumeFrame >= 0 ? frameCount >= p.resumeFrame
                                  : frameCount >= p.minFrame && now + 1e-6 >= p.resumeAt;
    if (!due) continue;
    p.waiting = false;
    h.resume();
    // The routine may have stopped itself (or others) while running.
    if (routines_[i].handle && h.done()) {
      h.destroy();
      routines_[i].handle = {};
    }
  }
  std::erase_if(routines_, [](auto& r) { return !r.handle; });
}

// [SECTION] Free functions

GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
  Engine& e = Engine::Get();
  e.BeginBuild();
  GameObject& g = prefab(e.scenes().ActiveScene());
  if (parent) g.transform().SetParent(parent, false);
  g.transform().SetPosition(position);
  g.transform().SetRotation(rotation);
  e.EndBuild(&g);
  return g;
}

void Destroy(GameObject& object, float delaySeconds) {
  Engine::Get().Destroy(object, delaySeconds);
}
void DontDestroyOnLoad(GameObject& object) {
  Engine::Get().DontDestroyOnLoad(object);
}

namespace Time {
float deltaTime() {
  Engine& e = Engine::Get();
  return e.inFixedStep ? e.fixedDeltaTime : e.deltaTime;
}
float fixedDeltaTime() {
  return Engine::Get().fixedDeltaTime;
}
float time() {
  return float(Engine::Get().time);
}
double timeAsDouble() {
  return Engine::Get().time;
}
int64_t frameCount() {
  return Engine::Get().frameCount;
}
}  // namespace Time

}  // namespace sk
