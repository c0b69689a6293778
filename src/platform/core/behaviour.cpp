/*
 * Passes a script's lifecycle changes and routine calls on to the engine, which does the work. The
 * script's own enabled flag and its object's place in the hierarchy arrive through separate hooks.
 */
#include "platform/core/behaviour.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace sk {

Behaviour::~Behaviour() = default;

void Behaviour::OnAttached() {
  Engine::Get().OnBehaviourAttached(*this);
}
void Behaviour::OnDetaching() {
  Engine::Get().OnBehaviourDetaching(*this);
}

void Behaviour::OnEnabledChanged() {
  Engine& e = Engine::Get();
  if (e.building() && !awoken_) return;
  if (enabled()) {
    // Under an inactive object, enabling only leaves the flag set; activation waits for
    // OnHierarchyActiveChanged.
    if (gameObject().activeInHierarchy()) e.ActivateBehaviour(*this);
  } else {
    // Unlike deactivating the object, disabling the script makes no StopRoutines call here.
    e.DeactivateBehaviour(*this);
  }
}

void Behaviour::OnHierarchyActiveChanged(bool active) {
  Engine& e = Engine::Get();
  if (active) {
    if (!e.building()) e.ActivateBehaviour(*this);
  } else {
    e.DeactivateBehaviour(*this);
    // Routines stop when their object is deactivated, as they do on destruction.
    e.StopRoutines(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return awoken_ && enabled() && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return Engine::Get().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  Engine::Get().StopRoutine(handle);
}
void Behaviour::StopAllRoutines() {
  Engine::Get().StopRoutines(*this);
}

}  // namespace sk
