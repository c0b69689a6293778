// [SECTION] Raycast
// [SECTION] Pointer
// [SECTION] Keys
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
  MoveByPad(engine.deltaTime);
  // A focused button that went away (its panel closed) is drawn as it was.
  if (shownFocus_ && (!focusShown_ || shownFocus_ != focus_ || !shownFocus_->IsUsable()))
    ShowFocus(focusShown_ && focus_ && focus_->IsUsable());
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
  ShowFocus(false);  // a pointer in use: the pad's focus mark gives way
  focusShown_ = false;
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
    case Key::PadA: {
      Button* b = shortcuts_[size_t(Shortcut::Shoot)].get();
      if (e.down) {
        if (b && Reachable(*b)) {
          b->Press();
          shootHeldByPad_ = true;
        } else if (Button* f = focus_.get(); f && Reachable(*f)) {
          f->Click();
        }
      } else {
        if (b && shootHeldByPad_) b->Release();
        shootHeldByPad_ = false;
      }
      break;
    }
    case Key::PadStart:
      if (Button* b = shortcuts_[size_t(Shortcut::Pause)].get(); e.down && b && Reachable(*b))
        b->Click();
      break;
    case Key::PadLeft:
    case Key::PadRight:
    case Key::PadUp:
    case Key::PadDown:
      if (e.down)
        MoveFocus(e.key == Key::PadLeft    ? Vec2(-1, 0)
                  : e.key == Key::PadRight ? Vec2(1, 0)
                  : e.key == Key::PadUp    ? Vec2(0, -1)
                                           : Vec2(0, 1));
      break;
    default:
      break;
  }
}

// [SECTION] Gamepad and focus

void EventSystem::SetFocus(Ref<Button> button) {
  focus_ = button;
}

Joystick* EventSystem::ReachableStick() const {
  Joystick* stick = joystick_.get();
  if (!stick) stick = FindObjectOfType<Joystick>();
  if (!stick || !stick->interactable || !stick->isActiveAndEnabled()) return nullptr;
  if (stick->GetComponent<RectTransform>()) {
    UiNode n = ComputeUiNode(stick->gameObject());
    Vec2 centre = n.ToScreen({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
    if (Raycast(centre).handler != stick) return nullptr;
  }
  return stick;
}

void EventSystem::MoveByPad(float dt) {
  // The stick steers while pushed and lets the joystick come back to centre on its return,
  // as a thumb on the screen's stick would; the keys and the pointer act on it alongside.
  // A thumb letting go springs the stick back through smaller values in a frame or two: the
  // aim then stays at the furthest push of the last few frames, where the player held it, as
  // it stays where the keys or the mouse leave it.
  const Vec2 aim = Input::GetPadStick(PadStick::Left);
  if (aim != Vec2(0)) {
    std::rotate(padRecent_.begin(), padRecent_.begin() + 1, padRecent_.end());
    padRecent_.back() = aim;
    if (Joystick* stick = ReachableStick()) {
      Vec2 held = aim;
      for (Vec2 v : padRecent_)
        if (glm::length(v) > glm::length(held) + 0.05f) held = v;
      stick->SetDirection(held);
    }
    padStickHeld_ = true;
  } else if (padStickHeld_) {
    padRecent_.fill(Vec2(0));
    padStickHeld_ = false;
  }
  // The curve: the shoulders step it down and up, the right stick sideways moves it smoothly.
  Slider* slider = slider_.get();
  if (!slider || !slider->interactable || !slider->isActiveAndEnabled() || dt <= 0) return;
  float push = Input::GetPadStick(PadStick::Right).x;
  if (Input::GetKey(Key::PadLeftShoulder)) push -= 1;
  if (Input::GetKey(Key::PadRightShoulder)) push += 1;
  if (push == 0) return;
  const float range = slider->maxValue - slider->minValue;
  slider->SetValue(std::clamp(slider->value() + push * range * padSliderSpeed * dt,
                              slider->minValue, slider->maxValue));
}

void EventSystem::MoveFocus(Vec2 dir) {
  // Screen centres of every button a finger could press now.
  auto centreOf = [](const Button& b) {
    UiNode n = ComputeUiNode(b.gameObject());
    return n.ToScreen({n.rect.x + n.rect.width * 0.5f, n.rect.y + n.rect.height * 0.5f});
  };
  std::vector<Button*> buttons;
  Engine::Get().scenes().ForEachObject([&](GameObject& g) {
    if (g.pendingDestroy() || !g.activeInHierarchy()) return;
    if (Button* b = g.GetComponent<Button>(); b && b->GetComponent<RectTransform>())
      if (Reachable(*b)) buttons.push_back(b);
  });
  if (buttons.empty()) return;
  Button* from = focus_.get();
  if (!from || !Reachable(*from)) {
    // Nothing focused yet: the first press shows a focus on the button nearest the top left.
    from = nullptr;
    Button* first = buttons.front();
    for (Button* b : buttons) {
      Vec2 c = centreOf(*b), f = centreOf(*first);
      if (c.y + c.x < f.y + f.x) first = b;
    }
    focus_ = Ref<Button>(first);
    focusShown_ = true;
    ShowFocus(true);
    return;
  }
  // The nearest button that way; one far off the line counts as further away.
  const Vec2 origin = centreOf(*from);
  Button* best = nullptr;
  float bestScore = 0;
  for (Button* b : buttons) {
    if (b == from) continue;
    const Vec2 d = centreOf(*b) - origin;
    const float along = glm::dot(d, dir);
    if (along <= 1) continue;
    const float across = std::fabs(dir.x != 0 ? d.y : d.x);
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  if (best) focus_ = Ref<Button>(best);
  focusShown_ = true;
  ShowFocus(true);
}

void EventSystem::ShowFocus(bool shown) {
  Button* want = shown ? focus_.get() : nullptr;
  if (shownFocus_.get() == want) return;
  if (Button* old = shownFocus_.get()) old->transform().SetLocalScale(shownScale_);
  shownFocus_ = Ref<Button>(want);
  if (want) {
    shownScale_ = want->transform().localScale();
    want->transform().SetLocalScale(shownScale_ * kFocusScale);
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
