// The engine's services and its frame. This half of Engine sits above every service (it
// makes them, and runs them in the frame order of engine.h); the object model half is in
// platform/core/engine.cpp, so services reach the engine without depending on each other.
//
// [SECTION] Services
// [SECTION] The frame
#include <cmath>
#include <memory>

#include "platform/ads/adverts.h"
#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/app_state.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/memory.h"
#include "platform/core/tween.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_backend.h"
#include "platform/store/store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input.h"

namespace sk {

// [SECTION] Services

Engine::Engine(EngineDesc desc) : desc_(desc), random_(desc.seed) {
  previous_ = current_;
  current_ = this;
  fixedDeltaTime = desc.fixedDeltaTime;
  store_ = std::make_unique<MemoryStore>();
  input_ = std::make_unique<Input>();
  events_ = std::make_unique<EventSystem>();
  physics_ = std::make_unique<PhysicsWorld>();
  physics_->SetClothsStep(!desc.unseen);
  animation_ = std::make_unique<AnimationSystem>();
  audio_ = std::make_unique<AudioSystem>(desc.openAudioDevice);
  tweens_ = std::make_unique<TweenManager>();
  // No sound while the player is away from the game.
  audio_->SetSuspended(AppState::away());
  awayListener_ = AppState::SubscribeAway([this](bool away) { audio_->SetSuspended(away); });
}

Engine::~Engine() {
  // Adverts outlive no engine: one on screen closes while the services it uses still stand,
  // and nothing queued may reach a later engine.
  if (!previous_) ads::Adverts::Reset();
  AppState::Unsubscribe(awayListener_);
  // Scenes go first: their components unregister from the services below.
  UnloadScene(*scenes_.active_);
  UnloadScene(*scenes_.persistent_);
  scenes_.active_.reset();
  scenes_.persistent_.reset();
  // Unloading has already stopped (and nulled) the routines of scene objects.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  renderer_.reset();
  tweens_.reset();
  audio_.reset();
  animation_.reset();
  physics_.reset();
  events_.reset();
  input_.reset();
  current_ = previous_;
}

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) {
  store_ = std::move(store);
}
void Engine::SetRenderer(std::unique_ptr<RenderBackend> r) {
  renderer_ = std::move(r);
}

// [SECTION] The frame

void Engine::Frame(float dt) {
  ++frameCount;
  time += dt;  // Time::time is the clock of this frame, from its start
  deltaTime = dt;
  realDeltaTime = dt;

  // 1. Platform events have been fed into Input by the caller; route them.
  events_->Process();
  // Whatever the adverts reported since the last frame, on this thread.
  ads::Adverts::Deliver(dt);

  // 2. Fixed steps.
  RunPendingStarts();
  fixedAccumulator_ += dt;
  int steps = 0;
  const double eps = 1e-7;
  while (fixedAccumulator_ + eps >= fixedDeltaTime && steps < desc_.maxFixedStepsPerFrame) {
    inFixedStep = true;
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
    }
    physics_->Step(fixedDeltaTime);
    physics_->DeliverEvents();
    inFixedStep = false;
    if (afterFixedStep) afterFixedStep();
    fixedAccumulator_ -= fixedDeltaTime;
    ++steps;
  }
  if (steps == desc_.maxFixedStepsPerFrame && fixedAccumulator_ > fixedDeltaTime) {
    fixedAccumulator_ = 0;  // a long stall: drop the backlog rather than spiral
  }

  // 3. Start, then Update.
  RunPendingStarts();
  {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
    }
  }

  // 4. Routines.
  ResumeRoutines();

  // 5. Tweens.
  tweens_->Update(dt);

  // 6. Animation and IK.
  animation_->Update(dt);

  // 7. LateUpdate.
  {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
    }
  }
  audio_->Update(dt);

  // 8. Destroys, then a scene load.
  ProcessDestroys(false);
  if (!scenes_.pending_.empty()) {
    std::string name = std::move(scenes_.pending_);
    scenes_.pending_.clear();
    LoadSceneNow(name);
  }
  input_->BeginFrame();

  // 9. Render.
  if (renderer_) RenderScenes(*renderer_);

  if (releaseMemory_) {
    releaseMemory_ = false;
    memory::ReleaseFreeMemory();
  }
}

void Engine::RenderScenes(RenderBackend& backend) {
  if (aroundRender) aroundRender(true);
  backend.Render(*scenes_.active_, *scenes_.persistent_);
  if (aroundRender) aroundRender(false);
}

void Engine::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Frame(dt);
}

void Engine::RunSeconds(double seconds, float dt) {
  int n = int(std::llround(seconds / double(dt)));
  RunFrames(n, dt);
}

}  // namespace sk
