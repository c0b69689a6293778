// [SECTION] Raycast
// [SECTION] Pointer
// [SECTION] Keys
#include "platform/ui/event_system.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_tree.h"

namespace sk {

namespace {

/// The first active handler on the object or its ancestors (that takes drags, if asked).
PointerHandler* FirstHandler(GameObject& object, bool forDrag) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && h->isActiveAndEnabled() && (!forDrag || h->WantsDrag())) return h;
    }
  }
  return nullptr;
}

ScrollRect* FirstScrollRect(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    if (auto* s = t->gameObject().GetComponent<ScrollRect>(); s && s->isActiveAndEnabled())
      return s;
  }
  return nullptr;
}

/// Only a handler that is still alive and active hears of anything.
PointerHandler* Live(const Ref<PointerHandler>& r) {
  PointerHandler* h = r.get();
  return h && h->isActiveAndEnabled() ? h : nullptr;
}

}  // namespace

// [SECTION] Raycast

EventSystem::Hit EventSystem::Raycast(Vec2 screen) const {
  Hit hit;
  Engine& e = Engine::Get();
  WalkUi(e.scenes().ActiveScene(), e.scenes().PersistentScene(), Camera::ScreenSize(),
         [&](const UiNode& n) {
           for (const auto& c : n.object->components()) {
             auto* g = dynamic_cast<const Graphic*>(c.get());
             if (!g || !g->enabled() || !g->raycastTarget) continue;
             if (n.ContainsScreenPoint(screen)) {
               hit.target = n.object;  // drawn later, so on top of any earlier hit
               break;
             }
           }
         });
  if (hit.target) hit.handler = FirstHandler(*hit.target, false);
  return hit;
}

Vec2 EventSystem::ToCanvas(const GameObject& object, Vec2 screen) {
  float s = ComputeUiNode(object).canvasScale;
  float h = Camera::ScreenSize().y;
  return {screen.x / s, (h - screen.y) / s};
}

PointerEventData EventSystem::Data(const PointerHandler& h, Vec2 screen) const {
  PointerEventData d;
  d.position = ToCanvas(h.gameObject(), screen);
  d.delta = d.position - ToCanvas(h.gameObject(), lastScreen_);
  d.pressPosition = ToCanvas(h.gameObject(), pressScreen_);
  d.screenPosition = screen;
  return d;
}

// [SECTION] Pointer

void EventSystem::Process() {
  Engine& engine = Engine::Get();
  std::vector<InputEvent> events = engine.input().TakeEvents();
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Pointer:
        OnPointer(e);
        break;
      case InputEvent::Kind::Key:
        OnKey(e);
        break;
      case InputEvent::Kind::Scroll:
        OnScroll(e.position, e.scroll);
        break;
    }
  }
  MoveStickByKeys(engine.deltaTime);
}

void EventSystem::OnPointer(const InputEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down:
      OnDown(e.position);
      break;
    case PointerPhase::Move:
      OnMove(e.position);
      break;
    case PointerPhase::Up:
      OnUp(e.position);
      break;
  }
}

void EventSystem::OnDown(Vec2 screen) {
  Hit hit = Raycast(screen);
  pointerDown_ = true;
  dragging_ = false;
  clickEligible_ = true;
  pressScreen_ = lastScreen_ = screen;
  press_ = hit.handler;
  released_ = nullptr;
  drag_ = hit.target ? FirstHandler(*hit.target, true) : nullptr;
  if (auto* b = dynamic_cast<Button*>(hit.handler); b && b->IsUsable()) focus_ = b;
  if (PointerHandler* h = Live(press_)) h->OnPointerDown(Data(*h, screen));
  if (PointerHandler* d = Live(drag_); d && !d->UseDragThreshold()) {
    dragging_ = true;
    d->OnBeginDrag(Data(*d, screen));
  }
}

void EventSystem::OnMove(Vec2 screen) {
  if (!pointerDown_) {
    lastScreen_ = screen;
    return;
  }
  PointerHandler* d = Live(drag_);
  if (d && !dragging_ && glm::distance(screen, pressScreen_) >= dragThreshold) {
    dragging_ = true;
    // A drag taken by an ancestor (a scroll view) ends the press on the control under it.
    if (press_ && press_.id() != drag_.id()) {
      if (PointerHandler* p = Live(press_)) p->OnPointerUp(Data(*p, screen));
      released_ = press_;
      press_ = nullptr;
      clickEligible_ = false;
    }
    if ((d = Live(drag_))) d->OnBeginDrag(Data(*d, screen));
  }
  if (dragging_ && (d = Live(drag_))) d->OnDrag(Data(*d, screen));
  lastScreen_ = screen;
}

void EventSystem::OnUp(Vec2 screen) {
  if (pointerDown_ && screen != lastScreen_) OnMove(screen);  // the release point is the last move
  // What lies under the pointer is judged before any handler runs (a release may hide it).
  Hit hit = Raycast(screen);
  Ref<PointerHandler> under = hit.handler;
  bool underIsPress = press_ && under && press_.id() == under.id();
  if (PointerHandler* p = Live(press_)) p->OnPointerUp(Data(*p, screen));
  // A release over a control that had no press (the press was elsewhere, or there was none)
  // still reaches it: a hold-and-release button never misses its release.
  bool alreadyReleased = released_ && released_.id() == under.id();
  if (!underIsPress && !alreadyReleased) {
    if (PointerHandler* u = Live(under)) u->OnPointerUp(Data(*u, screen));
  }
  if (underIsPress && clickEligible_) {
    if (PointerHandler* p = Live(press_)) p->OnPointerClick(Data(*p, screen));
  }
  if (dragging_) {
    if (PointerHandler* d = Live(drag_)) d->OnEndDrag(Data(*d, screen));
  }
  pointerDown_ = false;
  dragging_ = false;
  clickEligible_ = false;
  press_ = nullptr;
  drag_ = nullptr;
  released_ = nullptr;
  lastScreen_ = screen;
}

void EventSystem::OnScroll(Vec2 screen, float notches) {
  Hit hit = Raycast(screen);
  if (!hit.target) return;
  if (ScrollRect* s = FirstScrollRect(*hit.target)) {
    PointerEventData d;
    d.position = ToCanvas(s->gameObject(), screen);
    d.screenPosition = screen;
    d.scrollDelta = notches;
    s->OnScroll(d);
  }
}

// [SECTION] Keys

void EventSystem::SetShortcut(Shortcut which, Ref<Button> button) {
  shortcuts_[size_t(which)] = button;
  if (which == Shortcut::Shoot) shootHeldByKey_ = false;
}

bool EventSystem::Reachable(const Button& b) const {
  if (!b.IsUsable()) return false;
  const auto* rt = b.gameObject().GetComponent<RectTransform>();
  if (!rt) return false;
  UiNode n = ComputeUiNode(b.gameObject());
  Vec2 centre = n.ToScreen({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
  return Raycast(centre).handler == &b;
}

void EventSystem::OnKey(const InputEvent& e) {
  switch (e.key) {
    case Key::Space: {
      Button* b = shortcuts_[size_t(Shortcut::Shoot)].get();
      if (e.down) {
        if (b && Reachable(*b)) {
          b->Press();
          shootHeldByKey_ = true;
        }
      } else {
        // Key up releases what key down pressed, covered by now or not; a press that found
        // the button covered has nothing to release.
        if (b && shootHeldByKey_) b->Release();
        shootHeldByKey_ = false;
      }
      break;
    }
    case Key::Escape:
      if (Button* b = shortcuts_[size_t(Shortcut::Pause)].get(); e.down && b && Reachable(*b))
        b->Click();
      break;
    case Key::Enter:
      if (Button* b = focus_.get(); e.down && b && Reachable(*b)) b->Click();
      break;
    default:
      break;
  }
}

void EventSystem::MoveStickByKeys(float dt) {
  Vec2 push(0);
  if (Input::GetKey(Key::Left) || Input::GetKey(Key::A)) push.x -= 1;
  if (Input::GetKey(Key::Right) || Input::GetKey(Key::D)) push.x += 1;
  if (Input::GetKey(Key::Up) || Input::GetKey(Key::W)) push.y += 1;
  if (Input::GetKey(Key::Down) || Input::GetKey(Key::S)) push.y -= 1;
  if (push == Vec2(0) || dt <= 0) return;
  Joystick* stick = joystick_.get();
  if (!stick) stick = FindObjectOfType<Joystick>();
  if (!stick || !stick->interactable || !stick->isActiveAndEnabled()) return;
  // Like a finger, the keys cannot reach a stick under another panel (the pause panel).
  if (stick->GetComponent<RectTransform>()) {
    UiNode n = ComputeUiNode(stick->gameObject());
    Vec2 centre = n.ToScreen({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
    if (Raycast(centre).handler != stick) return;
  }
  // The stick moves while a key is held and stays where it is left, so the keyboard can aim
  // between the extremes; the game recentres it each turn.
  stick->SetDirection(stick->Direction() + glm::normalize(push) * keyStickSpeed * dt);
}

}  // namespace sk
