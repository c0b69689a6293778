// Script components. The engine calls the overrides in the frame order of engine.h.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace sk {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnAnimatorIK(int /*layer*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnAnimationEvent(std::string_view /*name*/) {}
  virtual void OnDestroy() {}

  /// Starts a timed routine owned by this script; it runs up to its first wait now.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  /// True while Awake has run and the script is enabled and active in the hierarchy.
  bool isActiveAndEnabled() const;

 protected:
  void OnAttached() override;
  void OnDetaching() override;
  void OnEnabledChanged() override;
  void OnHierarchyActiveChanged(bool active) override;

 private:
  friend class Engine;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not since
};

}  // namespace sk
