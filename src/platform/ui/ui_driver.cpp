/*
 * Drives the UI from code: it feeds pointer phases, sets the joystick and clicks buttons found by
 * path. Each call returns an error text, or nullopt once the action has been handed on. Pointer
 * and Click go through Input, while Joystick sets the stick's direction itself. Click first checks
 * that the button is usable and is what a pointer at its centre would reach, so covered buttons
 * are refused.
 */
#include "platform/ui/ui_driver.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tree.h"

namespace sk::UiDriver {

namespace {
// Built from the object up to the root by prepending parents, as in "Canvas/Panel/Play".
std::string PathOf(const GameObject& g) {
  std::string path = g.name;
  for (const Transform* t = g.transform().parent(); t; t = t->parent())
    path = t->gameObject().name + "/" + path;
  return path;
}
}  // namespace

std::optional<std::string> Pointer(std::string_view phase, float x, float y) {
  PointerPhase p;
  if (phase == "down") {
    p = PointerPhase::Down;
  } else if (phase == "up") {
    p = PointerPhase::Up;
  } else if (phase == "move") {
    p = PointerPhase::Move;
  } else {
    return "pointer phase must be down, up or move";
  }
  if (!std::isfinite(x) || !std::isfinite(y)) return "pointer position must be finite";
  Input::FeedPointerCanvas(p, {x, y});
  return std::nullopt;
}

std::optional<std::string> Joystick(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return "joystick direction must be finite";
  // The stick the arrow keys move, else the first active one.
  sk::Joystick* stick = Engine::Get().events().joystickShortcut().get();
  // The shortcut may be unset or inactive. The sk:: prefix is needed because plain Joystick names
  // this function here.
  if (!stick || !stick->isActiveAndEnabled()) stick = FindObjectOfType<sk::Joystick>();
  if (!stick || !stick->isActiveAndEnabled()) return "no active joystick";
  // Checked here because SetDirection ignores the flag.
  if (!stick->interactable) return "the joystick is not interactable";
  stick->SetDirection({x, y});
  return std::nullopt;
}

std::optional<std::string> Click(std::string_view path) {
  Engine& engine = Engine::Get();
  GameObject* g = engine.scenes().FindObject(path);
  if (!g) {
    // This second search only chooses the wording of the error.
    bool exists = engine.scenes().ActiveScene().Find(path, true) ||
                  engine.scenes().PersistentScene().Find(path, true);
    return std::string(path) + (exists ? " is not active" : " not found");
  }
  Button* button = g->GetComponent<Button>();
  if (!button) return std::string(path) + " has no button";
  if (!button->IsUsable()) return std::string(path) + " is not interactable";
  if (!g->GetComponent<RectTransform>()) return std::string(path) + " has no rectangle";
  UiNode n = ComputeUiNode(*g);
  Vec2 centre = n.ToScreen({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
  EventSystem::Hit hit = engine.events().Raycast(centre);
  // Compares the handler, not the target, since the topmost graphic may be a child of the button,
  // such as its label.
  if (hit.handler != button) {
    if (!hit.target) return std::string(path) + " cannot be hit (no raycast target at its centre)";
    return std::string(path) + " is covered by " + PathOf(*hit.target);
  }
  // The pair below must form a press of its own, not mix with one under way.
  if (Input::PointerHeld())
    return std::string("cannot click ") + std::string(path) + " while the pointer is held";
  Input::FeedPointer(PointerPhase::Down, centre);
  Input::FeedPointer(PointerPhase::Up, centre);
  return std::nullopt;
}

}  // namespace sk::UiDriver
