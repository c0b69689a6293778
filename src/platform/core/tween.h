// Tweens: move, rotate, fade and plain values over time, with delays, easing and start and
// completion steps. The engine advances them at step 5 of the frame (after routines, before
// animation); their callbacks run there, on the main thread, and may start or kill tweens.
//
//   Tween::Fade(curtain, 0, 0.7f).OnComplete([this] { curtain.gameObject().SetActive(false); });
//   Tween::RotateAroundLocalZ(wheel, -turn, 4).SetEase(Ease::OutBack);
//
// A tween holds its target (and an optional linked object) by Ref: once either is destroyed
// the tween ends silently, without its completion step, so callbacks never reach freed scripts.
//
// Timing follows the routines' rule: a tween started during a frame first advances in the next
// frame, so a 0.7 s tween started at time t completes in the first frame whose clock reaches
// t + 0.7, and a routine waiting 0.7 s from the same moment resumes in that same frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/easing.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Graphic;
class Transform;
class TweenManager;

/// The easing of a tween that asks for none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// A handle to one tween, and the builder that sets it up. Cheap to copy; once its tween has
/// ended every call on it does nothing.
class Tween {
 public:
  Tween() = default;

  /// World position of `t` to `target`.
  static Tween Move(Transform& t, Vec3 target, float seconds);
  /// Local position of `t` to `target`.
  static Tween MoveLocal(Transform& t, Vec3 target, float seconds);
  /// World Euler angles of `t` to `eulerTarget`, each angle by its shortest way round.
  static Tween Rotate(Transform& t, Vec3 eulerTarget, float seconds);
  /// Local Euler angles of `t` to `eulerTarget`, each angle by its shortest way round.
  static Tween RotateLocal(Transform& t, Vec3 eulerTarget, float seconds);
  /// Turns `t` about its own z axis by `degrees` (any size: 3600 is ten whole turns). The angle
  /// is what is interpolated, so the turn keeps its direction and count.
  static Tween RotateAroundLocalZ(Transform& t, float degrees, float seconds);
  /// Alpha of `g` to `alpha` (kept within 0..1 even while an ease overshoots).
  static Tween Fade(Graphic& g, float alpha, float seconds);
  /// Calls `onUpdate` with a value going from `from` to `to`; the last call gets exactly `to`.
  static Tween Value(float from, float to, float seconds, std::function<void(float)> onUpdate);
  /// As Value, but ends silently once `owner` is destroyed (use it when `onUpdate` reaches
  /// into a script).
  static Tween Value(Object& owner, float from, float to, float seconds,
                     std::function<void(float)> onUpdate);

  /// Tweens that have not completed, delayed ones included.
  static int RunningCount();
  /// Ends every tween on `target` (or linked to it), without completion steps.
  static void KillAll(const Object& target);
  /// Ends every tween, without completion steps.
  static void KillAll();

  /// Waits `seconds` before starting; the start values are read when it starts.
  Tween Delay(float seconds) const;
  Tween SetEase(Ease ease) const;
  /// Runs once, when the delay is over and the tween takes its start values.
  Tween OnStart(std::function<void()> fn) const;
  /// Runs once, after the final value has been applied.
  Tween OnComplete(std::function<void()> fn) const;
  /// Also end silently when `object` is destroyed.
  Tween LinkTo(const Object& object) const;
  /// Ends the tween where it stands; its completion step does not run.
  void Kill() const;
  /// Not yet completed, killed or ended by a destroyed target.
  bool IsRunning() const;

  uint64_t id() const { return id_; }

 private:
  friend class TweenManager;
  explicit Tween(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

/// Owns and advances the tweens. One per engine; scripts use the static Tween functions.
class TweenManager {
 public:
  enum class Kind { Position, LocalPosition, Euler, LocalEuler, LocalZ, Alpha, Value };

  struct Entry {
    uint64_t id = 0;
    Kind kind = Kind::Value;
    Ref<Object> target;  // null id: none (a plain value tween)
    Ref<Object> link;
    float delay = 0;
    float duration = 0;
    float elapsed = 0;
    Ease ease = kDefaultEase;
    bool started = false;
    bool done = false;  // completed, killed or ended by a destroyed target
    int64_t createdFrame = -1;
    Vec3 from{0};
    Vec3 to{0};
    Quat baseRotation{1, 0, 0, 0};  // for LocalZ: the local rotation at start
    std::function<void(float)> onUpdate;
    std::function<void()> onStart;
    std::function<void()> onComplete;
  };

  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Advances every tween by `dt`; starts, updates and completion steps run from here.
  void Update(float dt);

  Tween Add(Entry entry);
  /// The live entry of `id`, or null.
  Entry* Find(uint64_t id);
  int RunningCount() const;
  void KillAll(const Object& target);
  void KillAll();
  /// Not done, and its target and linked object (where it has them) still exist.
  static bool Alive(const Entry& e);

 private:
  void Begin(Entry& e);
  void Apply(Entry& e, float eased);
  void Finish(Entry& e);

  std::vector<Entry> entries_;
  // Tweens started from inside Update join after the walk, so it never sees the list grow.
  std::vector<Entry> incoming_;
  bool updating_ = false;
  uint64_t nextId_ = 1;
};

}  // namespace sk
