// Retained UI in the scene hierarchy: canvases, rect transforms, images, texts, buttons,
// sliders, the virtual joystick and scroll views. Canvas coordinates are reference pixels
// (1920 x 1080, y up from the bottom left), scaled to the window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/graphic.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace sk {

/// Listeners called in the order they were added.
template <class... Args>
class UiEvent {
 public:
  void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(Args... args) {
    auto copy = listeners_;  // a listener may add listeners
    for (auto& fn : copy) fn(args...);
  }
  size_t size() const { return listeners_.size(); }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  int sortingOrder = 0;  // higher draws later (on top)
  /// Reference pixels to screen pixels for the current window (match by height).
  float ScaleFactor() const;
};

/// 2D layout of a UI object, relative to its parent's rectangle. Anchors and pivot are 0..1.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  /// Rectangle in canvas reference pixels (y up), from the parents' layout.
  Rect CanvasRect() const;
  /// Size after anchors are applied.
  Vec2 rectSize() const;
  /// Z rotation in degrees (the spin wheel turns this).
  float rotationZ() const;
};

enum class ImageType { Simple, Filled };

class Image : public Graphic {
 public:
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  float fillAmount = 1;  // for Filled, horizontal from the left
  bool preserveAspect = false;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;  // UTF-8
  float fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  /// Code points of `text` the font has no glyph for, after the last layout.
  int missingGlyphs() const { return missingGlyphs_; }
  /// Lays the text out now; returns the number of lines.
  int Layout();

 private:
  friend class UiRenderer;
  int missingGlyphs_ = 0;
};

struct PointerEventData {
  Vec2 position{0};  // canvas reference pixels
  Vec2 delta{0};
  Vec2 pressPosition{0};
};

/// Receives pointer events from the event system when it is the topmost raycast target.
class PointerHandler : public Behaviour {
 public:
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

class Button : public PointerHandler {
 public:
  bool interactable = true;
  UiEvent<> onClick;
  UiEvent<> onPress;    // pointer down on the button
  UiEvent<> onRelease;  // pointer up after a press on it
  /// Clicks as a pointer would (ignored while not interactable or inactive).
  void Click();
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;
};

class Slider : public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  float value() const { return value_; }
  /// Clamps to the range; fires onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  UiEvent<float> onValueChanged;
  void OnPointerDown(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;

 private:
  void SetFromPointer(Vec2 canvasPoint);
  float value_ = 0;
};

/// A virtual stick: the handle's offset from the centre over the radius, each axis in -1..1.
class Joystick : public PointerHandler {
 public:
  float handleRange = 1;
  Vec2 Direction() const { return direction_; }
  float Horizontal() const { return direction_.x; }
  float Vertical() const { return direction_.y; }
  /// Sets the direction as a drag would (clamped to the unit circle).
  void SetDirection(Vec2 d);
  /// Back to the centre.
  void ResetToCenter();
  Ref<RectTransform> handle;
  void OnPointerDown(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;

 private:
  Vec2 direction_{0};
};

class ScrollRect : public PointerHandler {
 public:
  Ref<RectTransform> content;
  bool vertical = true;
  bool horizontal = false;
  void OnDrag(const PointerEventData&) override;
  /// Keeps the content inside the viewport.
  void Clamp();
};

}  // namespace sk
