// The engine: owns the scenes and every service, and runs one frame in a fixed order.
// Its object model (lifetime, scenes, routines, the clock) is built in platform/core; its
// services and the frame itself in platform/engine, above every service, so a service reaches
// the engine and its own instance through here without depending on the others.
//
// One frame:
//   1. platform events (pointer, keys, app state) are routed to the UI
//   2. fixed steps (at most 5): FixedUpdate -> physics step -> contact and trigger enter events
//   3. Start of new scripts, then Update
//   4. routines that are due resume
//   5. tweens advance and run their completion steps
//   6. animation: states advance, poses, events; then OnAnimatorIK and the IK solve
//   7. LateUpdate
//   8. deferred destroys, then a deferred scene load
//   9. render (skipped headless)
// Nothing is freed and no scene changes before step 8, so every walk in 1-7 is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace sk {

class Behaviour;
class Component;
class GameObject;
class PhysicsWorld;
class AnimationSystem;
class AudioSystem;
class EventSystem;
class Input;
class RenderBackend;
class TweenManager;
class KeyValueStore;

struct EngineDesc {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
  int maxFixedStepsPerFrame = 5;
  /// Audio: false records plays without opening a device.
  bool openAudioDevice = false;
  /// Nothing of this run is ever drawn or shown (a headless match without a screenshot): work
  /// done only for the picture, such as the goal net's cloth, is skipped. Game results are the
  /// same either way.
  bool unseen = false;
};

class Engine {
 public:
  explicit Engine(EngineDesc desc = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process (the most recently created one that is alive).
  static Engine& Get();
  static bool Exists();

  /// Runs one whole frame of `dt` seconds.
  void Frame(float dt);
  void RunFrames(int n, float dt = 1.f / 60.f);
  void RunSeconds(double seconds, float dt = 1.f / 60.f);
  /// Builds a scene right now (start-up and tests); later loads go through LoadScene.
  void LoadSceneNow(const std::string& name);

  /// EngineDesc::unseen: nothing of this run is ever drawn.
  bool unseen() const { return desc_.unseen; }
  SceneManager& scenes() { return scenes_; }
  Random& random() { return random_; }
  PhysicsWorld& physics() { return *physics_; }
  AnimationSystem& animation() { return *animation_; }
  AudioSystem& audio() { return *audio_; }
  EventSystem& events() { return *events_; }
  Input& input() { return *input_; }
  TweenManager& tweens() { return *tweens_; }
  KeyValueStore& store() { return *store_; }
  void SetStore(std::unique_ptr<KeyValueStore> store);
  RenderBackend* renderer() { return renderer_.get(); }
  void SetRenderer(std::unique_ptr<RenderBackend> renderer);

  // Object lifetime.
  void Destroy(GameObject& object, float delaySeconds = 0);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  /// Defers Awake/OnEnable of objects created until the matching EndBuild, so a builder's
  /// scripts come alive together once the whole hierarchy exists.
  void BeginBuild();
  void EndBuild(GameObject* root);  // root null: the whole active scene
  bool building() const { return buildDepth_ > 0; }

  // Called by Behaviour.
  void OnBehaviourAttached(Behaviour& b);
  void OnBehaviourDetaching(Behaviour& b);
  void ActivateBehaviour(Behaviour& b);
  void DeactivateBehaviour(Behaviour& b);
  RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutine(RoutineHandle h);
  void StopRoutines(Behaviour& owner);
  size_t RoutineCount() const;

  // Time, read through Time::.
  double time = 0;
  float deltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float realDeltaTime = 0;
  int64_t frameCount = 0;
  bool inFixedStep = false;

  /// Runs after each fixed step's physics (used by the driver and tests to observe steps).
  std::function<void()> afterFixedStep;
  /// Called just before (true) and just after (false) the scenes are drawn: an instant replay
  /// shows its recorded poses on the drawn picture alone and puts the live ones back.
  std::function<void(bool before)> aroundRender;
  /// Draws the active and persistent scenes with `backend`, inside the aroundRender calls.
  void RenderScenes(RenderBackend& backend);

 private:
  void RunPendingStarts();
  void ResumeRoutines();
  void ProcessDestroys(bool all);
  void DestroyNow(GameObject& object);
  void ActivateTree(GameObject& object);
  void UnloadScene(Scene& scene);

  static Engine* current_;  // the engine Get() answers
  EngineDesc desc_;
  Engine* previous_ = nullptr;
  SceneManager scenes_;
  Random random_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<AudioSystem> audio_;
  int awayListener_ = 0;  // the AppState subscription that silences the audio
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<RenderBackend> renderer_;

  std::vector<Behaviour*> behaviours_;
  bool behavioursDirty_ = false;
  bool releaseMemory_ = false;  // a scene was loaded: hand its scratch back after the frame
  int buildDepth_ = 0;
  double fixedAccumulator_ = 0;

  struct PendingDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<Ref<Component>> componentDestroys_;

  struct RoutineEntry {
    uint64_t id;
    Ref<Behaviour> owner;
    std::coroutine_handle<Routine::promise_type> handle;
  };
  std::vector<RoutineEntry> routines_;
  uint64_t nextRoutineId_ = 1;
};

/// The frame clock, as scripts see it.
namespace Time {
/// Seconds of this frame; inside FixedUpdate, the fixed step.
float deltaTime();
float fixedDeltaTime();
/// Seconds since start, at the start of this frame.
float time();
double timeAsDouble();
int64_t frameCount();
}  // namespace Time

using Prefab = std::function<GameObject&(Scene&)>;

/// Builds a copy of a template in the active scene at the given pose, and brings it alive.
GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
void Destroy(GameObject& object, float delaySeconds = 0);
void DontDestroyOnLoad(GameObject& object);

/// The first live T in the loaded scenes (active objects only), or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Get().scenes().ForEachObject([&](GameObject& g) {
    if (found || g.pendingDestroy()) return;
    if (!includeInactive && !g.activeInHierarchy()) return;
    if (T* t = g.template GetComponent<T>()) found = t;
  });
  return found;
}

}  // namespace sk
