// [SECTION] The Tween handle and builders
// [SECTION] TweenManager: adding, finding, advancing
#include "platform/core/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/graphic.h"
#include "platform/core/transform.h"

namespace sk {

// [SECTION] The Tween handle and builders

namespace {

// Null without an Engine. The static Tween calls and the handle's methods check for it and then do
// nothing or report nothing running.
TweenManager* Manager() {
  return Engine::Exists() ? &Engine::Get().tweens() : nullptr;
}

TweenManager::Entry MakeEntry(TweenManager::Kind kind, Object* target, float seconds) {
  TweenManager::Entry e;
  e.kind = kind;
  e.target = Ref<Object>(target);
  // A negative time becomes 0, which Update treats as complete on the tween's first step.
  e.duration = std::max(0.f, seconds);
  return e;
}

Tween AddToEngine(TweenManager::Entry e) {
  TweenManager* m = Manager();
  assert(m && "tweens need a live Engine");
  // With asserts compiled out, the caller gets a default handle and no tween is stored.
  if (!m) return {};
  return m->Add(std::move(e));
}

}  // namespace

Tween Tween::Move(Transform& t, Vec3 target, float seconds) {
  auto e = MakeEntry(TweenManager::Kind::Position, &t, seconds);
  e.to = target;
  return AddToEngine(std::move(e));
}

Tween Tween::MoveLocal(Transform& t, Vec3 target, float seconds) {
  auto e = MakeEntry(TweenManager::Kind::LocalPosition, &t, seconds);
  e.to = target;
  return AddToEngine(std::move(e));
}

Tween Tween::Rotate(Transform& t, Vec3 eulerTarget, float seconds) {
  auto e = MakeEntry(TweenManager::Kind::Euler, &t, seconds);
  e.to = eulerTarget;
  return AddToEngine(std::move(e));
}

Tween Tween::RotateLocal(Transform& t, Vec3 eulerTarget, float seconds) {
  auto e = MakeEntry(TweenManager::Kind::LocalEuler, &t, seconds);
  e.to = eulerTarget;
  return AddToEngine(std::move(e));
}

Tween Tween::RotateAroundLocalZ(Transform& t, float degrees, float seconds) {
  auto e = MakeEntry(TweenManager::Kind::LocalZ, &t, seconds);
  // The angle travels in to.x and is relative to the rotation at the start. Unlike Rotate, it is
  // not shortened, so 720 makes two full turns.
  e.to = Vec3(degrees, 0, 0);
  return AddToEngine(std::move(e));
}

Tween Tween::Fade(Graphic& g, float alpha, float seconds) {
  auto e = MakeEntry(TweenManager::Kind::Alpha, &g, seconds);
  e.to = Vec3(Clamp01(alpha), 0, 0);
  return AddToEngine(std::move(e));
}

Tween Tween::Value(float from, float to, float seconds, std::function<void(float)> onUpdate) {
  auto e = MakeEntry(TweenManager::Kind::Value, nullptr, seconds);
  // The start value comes from the caller, so Begin reads nothing for this kind.
  e.from = Vec3(from, 0, 0);
  e.to = Vec3(to, 0, 0);
  e.onUpdate = std::move(onUpdate);
  return AddToEngine(std::move(e));
}

Tween Tween::Value(Object& owner, float from, float to, float seconds,
                   std::function<void(float)> onUpdate) {
  // The link ends the tween when the owner is destroyed and lets KillAll(owner) find it, which
  // matters when the callback captures the owner.
  return Value(from, to, seconds, std::move(onUpdate)).LinkTo(owner);
}

int Tween::RunningCount() {
  TweenManager* m = Manager();
  return m ? m->RunningCount() : 0;
}

void Tween::KillAll(const Object& target) {
  if (TweenManager* m = Manager()) m->KillAll(target);
}

void Tween::KillAll() {
  if (TweenManager* m = Manager()) m->KillAll();
}

namespace {
// Runs `fn` on the entry if it is still live and returns the same handle for chaining. The entry
// pointer must not be kept after this, because adding tweens can move the vectors' storage.
template <class Fn>
Tween Edit(const Tween& t, Fn&& fn) {
  if (TweenManager* m = Manager())
    if (TweenManager::Entry* e = m->Find(t.id())) fn(*e);
  return t;
}
}  // namespace

Tween Tween::Delay(float seconds) const {
  return Edit(*this, [&](auto& e) {
    // Ignored once started, because progress is measured as elapsed minus delay and a late change
    // would make the tween jump.
    if (!e.started) e.delay = std::max(0.f, seconds);
  });
}

Tween Tween::SetEase(Ease ease) const {
  return Edit(*this, [&](auto& e) { e.ease = ease; });
}

Tween Tween::OnStart(std::function<void()> fn) const {
  return Edit(*this, [&](auto& e) { e.onStart = std::move(fn); });
}

Tween Tween::OnComplete(std::function<void()> fn) const {
  return Edit(*this, [&](auto& e) { e.onComplete = std::move(fn); });
}

Tween Tween::LinkTo(const Object& object) const {
  return Edit(*this, [&](auto& e) { e.link = Ref<Object>(const_cast<Object*>(&object)); });
}

void Tween::Kill() const {
  // Only marks the entry; Update erases it later. OnComplete is not called for a killed tween.
  Edit(*this, [](auto& e) { e.done = true; });
}

bool Tween::IsRunning() const {
  TweenManager* m = Manager();
  if (!m) return false;
  const TweenManager::Entry* e = m->Find(id_);
  // True during the delay as well, and false as soon as the target or linked object is gone, even
  // before Update has removed the entry.
  return e && TweenManager::Alive(*e);
}

// [SECTION] TweenManager: adding, finding, advancing

Tween TweenManager::Add(Entry entry) {
  entry.id = nextId_++;
  entry.createdFrame = Engine::Exists() ? Engine::Get().frameCount : -1;
  Tween handle(entry.id);
  // Update holds a reference into entries_ while callbacks run. Adding there could reallocate the
  // vector under it, so new tweens wait in incoming_ until the pass ends.
  if (updating_)
    incoming_.push_back(std::move(entry));
  else
    entries_.push_back(std::move(entry));
  return handle;
}

TweenManager::Entry* TweenManager::Find(uint64_t id) {
  if (id == 0) return nullptr;
  // Builders are chained right after the tween is made, so look from the newest end.
  for (auto it = incoming_.rbegin(); it != incoming_.rend(); ++it)
    if (it->id == id) return it->done ? nullptr : &*it;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->id == id) return it->done ? nullptr : &*it;
  return nullptr;
}

bool TweenManager::Alive(const Entry& e) {
  if (e.done) return false;
  // A non-zero index says a target was set, so an empty Ref then means it has been destroyed. A
  // Value tween has no target and passes. The link below is tested the same way.
  if (e.target.id().index != 0 && !e.target) return false;
  if (e.link.id().index != 0 && !e.link) return false;
  return true;
}

int TweenManager::RunningCount() const {
  int n = 0;
  for (const Entry& e : entries_) n += Alive(e) ? 1 : 0;
  for (const Entry& e : incoming_) n += Alive(e) ? 1 : 0;
  return n;
}

void TweenManager::KillAll(const Object& target) {
  ObjectId id = target.id();
  // Marks without erasing, so a callback can call this while Update is walking entries_.
  auto kill = [&](Entry& e) {
    if (e.target.id() == id || e.link.id() == id) e.done = true;
  };
  std::for_each(entries_.begin(), entries_.end(), kill);
  std::for_each(incoming_.begin(), incoming_.end(), kill);
}

void TweenManager::KillAll() {
  for (Entry& e : entries_) e.done = true;
  for (Entry& e : incoming_) e.done = true;
}

void TweenManager::Begin(Entry& e) {
  e.started = true;
  // Start values are read now, after the delay, so a delayed move starts where the object
  // stands when it begins rather than where it stood when the tween was made.
  Object* target = e.target.get();
  switch (e.kind) {
    case Kind::Position:
      e.from = static_cast<Transform*>(target)->position();
      break;
    case Kind::LocalPosition:
      e.from = static_cast<Transform*>(target)->localPosition();
      break;
    case Kind::Euler:
    case Kind::LocalEuler: {
      auto* t = static_cast<Transform*>(target);
      Vec3 start = e.kind == Kind::Euler ? t->eulerAngles() : t->localEulerAngles();
      e.from = start;
      // Each angle goes its shortest way round: from 10 to 350 is -20 degrees, not +340.
      for (int i = 0; i < 3; ++i) e.to[i] = start[i] + DeltaAngle(start[i], e.to[i]);
      break;
    }
    case Kind::LocalZ:
      e.baseRotation = static_cast<Transform*>(target)->localRotation();
      break;
    case Kind::Alpha:
      e.from = Vec3(static_cast<Graphic*>(target)->alpha(), 0, 0);
      break;
    case Kind::Value:
      break;
  }
  // Runs after the start values are read, so a callback that moves the target does not change
  // where the tween starts from. It is moved out first, so it runs once and may replace itself
  // through the handle.
  if (e.onStart) {
    auto fn = std::move(e.onStart);
    fn();
  }
}

// `k` is eased progress and may leave 0..1 when the ease overshoots: a move from 2 to 10 at k =
// 1.1 lands on 10.8. Alpha is clamped because of this.
void TweenManager::Apply(Entry& e, float k) {
  Object* target = e.target.get();
  switch (e.kind) {
    case Kind::Position:
      static_cast<Transform*>(target)->SetPosition(e.from + (e.to - e.from) * k);
      break;
    case Kind::LocalPosition:
      static_cast<Transform*>(target)->SetLocalPosition(e.from + (e.to - e.from) * k);
      break;
    case Kind::Euler:
      static_cast<Transform*>(target)->SetEulerAngles(e.from + (e.to - e.from) * k);
      break;
    case Kind::LocalEuler:
      static_cast<Transform*>(target)->SetLocalEulerAngles(e.from + (e.to - e.from) * k);
      break;
    case Kind::LocalZ: {
      // Reduce before building the quaternion: ten turns are exact multiples of 360 degrees.
      float angle = std::fmod(e.to.x * k, 360.f);
      static_cast<Transform*>(target)->SetLocalRotation(e.baseRotation *
                                                        AngleAxis(angle, Vec3(0, 0, 1)));
      break;
    }
    case Kind::Alpha:
      static_cast<Graphic*>(target)->SetAlpha(Clamp01(e.from.x + (e.to.x - e.from.x) * k));
      break;
    case Kind::Value: {
      // At the end the target is passed as given, since from + (to - from) can miss it by a
      // rounding step.
      float v = k >= 1 ? e.to.x : e.from.x + (e.to.x - e.from.x) * k;
      if (e.onUpdate) {
        // Moved out while it runs: the callback may replace it through its handle.
        auto fn = std::move(e.onUpdate);
        fn(v);
        // Still empty means the callback was not replaced, so it goes back for the next frame;
        // otherwise the new one stays.
        if (!e.onUpdate) e.onUpdate = std::move(fn);
      }
      break;
    }
  }
}

void TweenManager::Finish(Entry& e) {
  // Set before the callback, so inside OnComplete the tween already counts as not running and its
  // handle finds nothing to edit.
  e.done = true;
  if (e.onComplete) {
    auto fn = std::move(e.onComplete);
    fn();
  }
}

void TweenManager::Update(float dt) {
  assert(!updating_ && "TweenManager::Update is not re-entrant");
  updating_ = true;
  // The fallback differs from Add's -1, so without an Engine the test for "made this frame" below
  // does not match and tweens still advance.
  const int64_t frame = Engine::Exists() ? Engine::Get().frameCount : -2;
  // The count holds for the whole pass, as entries_ neither grows nor shrinks until the loop is
  // over.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (!Alive(e)) {
      e.done = true;
      continue;
    }
    // Made during this frame: its clock starts with the next one.
    if (e.createdFrame == frame) continue;
    e.elapsed += dt;
    if (!e.started) {
      // The small margin keeps a rounding error in the summed time from starting the tween a frame
      // late.
      if (e.elapsed + 1e-6f < e.delay) continue;
      Begin(e);
      if (!Alive(e)) {  // its start step may have killed it or its target
        e.done = true;
        continue;
      }
    }
    // The delay is taken off the running time: with delay 0.5, duration 2 and elapsed 1.5, t is
    // 0.5. Time past the delay counts at once, so the first step may already be partway.
    float t = e.duration > 0 ? (e.elapsed - e.delay) / e.duration : 1.f;
    // A tiny tolerance so float sums of 1/60 land on the frame the clock says they should.
    bool last = t + 1e-5f >= 1.f;
    if (last) {
      Apply(e, 1.f);  // exactly on target, whatever the ease's overshoot
    } else {
      // t can be slightly below 0 when the margin above let the tween start early, hence the lower
      // bound.
      Apply(e, ApplyEase(e.ease, std::max(0.f, t)));
    }
    // An update callback may have killed the tween or destroyed its target; OnComplete is then
    // skipped, even on the last step.
    if (!Alive(e)) {
      e.done = true;
      continue;
    }
    if (last) Finish(e);
  }
  // Erasing waits until here because it shifts entries, which would break the index and the
  // reference used in the loop.
  std::erase_if(entries_, [](const Entry& e) { return e.done; });
  // Waiting tweens join at the back, keeping their order of creation. One killed while waiting is
  // moved too and dropped by the next Update.
  for (Entry& e : incoming_) entries_.push_back(std::move(e));
  incoming_.clear();
  updating_ = false;
}

}  // namespace sk
