// The interactive controls: button, slider, joystick and scroll view.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tree.h"

namespace sk {

// [SECTION] Button

bool Button::IsUsable() const {
  // A disabled component or inactive object makes the button unusable even when interactable is
  // true.
  return interactable && isActiveAndEnabled();
}

void Button::Click() {
  if (IsUsable()) onClick.Invoke();
}

void Button::Press() {
  if (!IsUsable()) return;
  // Set before the listeners run, so a listener that reads pressed() already sees true.
  pressed_ = true;
  onPress.Invoke();
}

void Button::Release() {
  // Cleared before the usability test, so a button that becomes unusable in mid-press does not
  // stay pressed; only the event is withheld.
  pressed_ = false;
  if (IsUsable()) onRelease.Invoke();
}

Color Button::tint() const {
  // The disabled tint wins over the pressed one.
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData&) {
  Press();
}
void Button::OnPointerUp(const PointerEventData&) {
  Release();
}
void Button::OnPointerClick(const PointerEventData&) {
  Click();
}

// [SECTION] Slider

float Slider::value() const {
  // std::clamp needs lo <= hi, and the range may run backwards. Clamping on every read also covers
  // code that writes minValue or maxValue directly without SetRange.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  return std::clamp(value_, lo, hi);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below. A backwards range works: from 10 to 0, the value 4
  // gives -6 / -10 = 0.6.
  if (maxValue == minValue) return 0;
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::Set(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = value();  // garbage from outside never reaches the game
  float before = value();
  value_ = std::clamp(v, lo, hi);
  // Runs even when the value stays the same, because SetRange can move the handle without moving
  // the value. It comes before the event, so listeners find the visuals up to date.
  UpdateVisuals();
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Slider::SetRange(float min, float max) {
  // Read under the old range. Once the fields change, value() is already clamped to the new range,
  // so the comparison inside Set would see no change; hence the silent Set and the separate check.
  // Going from 0..10 at 8 to 0..5 fires here with 5.
  float before = value();
  minValue = min;
  maxValue = max;
  Set(before, false);
  if (value() != before) onValueChanged.Invoke(value());
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) fill->anchorMax.x = t;
  // Moving both anchors together keeps the handle's width, which depends on their distance; the
  // fill moves only its right anchor and so grows.
  if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}

void Slider::SetFromPointer(Vec2 canvasPoint) {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt || !interactable) return;
  Rect r = rt->rect();
  if (r.width <= 0) return;
  // CanvasToLocal brings the point into the space of rect(), so a turned or scaled slider still
  // follows the pointer. With r.x = 100 and width 400, a local x of 300 gives 0.5; points past
  // either end give 0 or 1.
  float t = std::clamp((rt->CanvasToLocal(canvasPoint).x - r.x) / r.width, 0.f, 1.f);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  SetFromPointer(e.position);
}
void Slider::OnDrag(const PointerEventData& e) {
  SetFromPointer(e.position);
}

// [SECTION] Joystick

float Joystick::Radius() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return 1;
  Rect r = rt->rect();
  float radius = 0.5f * std::min(r.width, r.height) * handleRange;
  // SetFromPointer divides by this, so a collapsed rectangle yields 1 rather than something near
  // zero.
  return radius > 1e-3f ? radius : 1;
}

void Joystick::SetDirection(Vec2 d) {
  if (!std::isfinite(d.x)) d.x = 0;
  if (!std::isfinite(d.y)) d.y = 0;
  float len = glm::length(d);
  // Only longer vectors are shortened: (3, 4) becomes (0.6, 0.8), while (0.3, 0) keeps its partial
  // tilt.
  if (len > 1) d /= len;
  // Rounding in the division could leave an axis slightly beyond 1.
  direction_ = glm::clamp(d, Vec2(-1), Vec2(1));
  if (RectTransform* h = handle.get()) h->anchoredPosition = direction_ * Radius();
}

void Joystick::ResetToCenter() {
  SetDirection({0, 0});
}

void Joystick::SetFromPointer(Vec2 canvasPoint) {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->rect();
  // Measured from the middle of the rectangle, so the pivot's position does not matter.
  Vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  SetDirection((rt->CanvasToLocal(canvasPoint) - centre) / Radius());
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  if (interactable) SetFromPointer(e.position);
}
void Joystick::OnDrag(const PointerEventData& e) {
  if (interactable) SetFromPointer(e.position);
}
void Joystick::OnPointerUp(const PointerEventData&) {
  if (interactable && recentreOnRelease) ResetToCenter();
}

// [SECTION] ScrollRect

void ScrollRect::MoveContent(Vec2 from, Vec2 to) {
  RectTransform* c = content.get();
  if (!c) return;
  // anchoredPosition lives in the content's parent space, which may be scaled.
  Vec2 delta = to - from;
  if (const Transform* p = c->transform().parent()) {
    UiNode parent = ComputeUiNode(p->gameObject());
    // A parent scaled to zero has no inverse; the canvas delta is then used as it is.
    if (std::fabs(glm::determinant(parent.toCanvas)) > 1e-12f) {
      Mat3 inv = glm::inverse(parent.toCanvas);
      // Both ends are converted as points, so the translation cancels and only rotation and scale
      // count. Under a parent scaled by 2, a 10 pixel drag changes anchoredPosition by 5.
      delta = Vec2(inv * Vec3(to, 1)) - Vec2(inv * Vec3(from, 1));
    }
  }
  // Locked axes are dropped after the conversion, so they are the axes of the content's parent.
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  c->anchoredPosition += delta;
}

void ScrollRect::Clamp() {
  RectTransform* c = content.get();
  if (!c) return;
  Rect view = BoundsOf([&] {
    UiNode n = ComputeUiNode(gameObject());
    std::array<Vec2, 4> corners = n.LocalCorners();
    for (Vec2& v : corners) v = n.ToCanvas(v);
    return corners;
  }());
  Rect box = c->CanvasRect();
  Vec2 delta(0);
  if (vertical) {
    float vTop = view.y + view.height, cTop = box.y + box.height;
    // With a view from 0 to 500, content 300 tall is moved until its top is at 500. Content from
    // 50 to 850 leaves a gap below and takes the next branch, moving by -50.
    if (box.height <= view.height || cTop < vTop) {
      delta.y = vTop - cTop;  // a short list sits at the top
    } else if (box.y > view.y) {
      delta.y = view.y - box.y;
    }
  }
  if (horizontal) {
    float vRight = view.x + view.width, cRight = box.x + box.width;
    // Mirrors the vertical case with the left edge as the resting side.
    if (box.width <= view.width || box.x > view.x) {
      delta.x = view.x - box.x;
    } else if (cRight < vRight) {
      delta.x = vRight - cRight;
    }
  }
  // The correction is in canvas pixels, so it goes through MoveContent to be converted to the
  // parent's space.
  if (delta != Vec2(0)) MoveContent(Vec2(0), delta);
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {}

void ScrollRect::OnDrag(const PointerEventData& e) {
  // The delta is the step since the last event, so this subtraction gives the previous pointer
  // position.
  MoveContent(e.position - e.delta, e.position);
  Clamp();
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  Clamp();
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  // Turning the wheel away from the player shows what lies above (or to the left).
  float step = e.scrollDelta * scrollSensitivity;
  // Content moves down to reveal what is above and right to reveal what is on the left. When both
  // axes are enabled the wheel scrolls vertically.
  Vec2 move = vertical ? Vec2(0, -step) : Vec2(step, 0);
  MoveContent(Vec2(0), move);
  Clamp();
}

}  // namespace sk
