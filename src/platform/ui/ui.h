// Retained UI in the scene hierarchy: canvases, rect transforms, images, texts, buttons,
// sliders, the virtual joystick and scroll views.
//
// Canvas coordinates are reference pixels with y up from the bottom left. A canvas of
// reference 1920 x 1080 is scaled to the window so that the whole reference area stays
// visible (the scale is the smaller of width/1920 and height/1080); a wider or taller window
// shows more canvas on that axis, so objects anchored to the edges stay on the edges.
//
// Layout: an object's rectangle comes from its RectTransform, relative to the rectangle of its
// parent (the canvas for the canvas's children). An object under a canvas without a
// RectTransform passes its parent's rectangle through to its children. The object's Transform
// contributes only its local z rotation and its local x/y scale, both about the pivot, and
// both apply to the children too (the spin wheel turns with its sectors).
//
// Draw order: canvases by sortingOrder (lower first), ties in scene order; inside a canvas,
// depth first in hierarchy order, an object's graphics before its children. The last drawn
// raycast target under the pointer is the one that receives pointer events.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/asset/texture.h"
#include "platform/core/behaviour.h"
#include "platform/core/graphic.h"
#include "platform/core/math.h"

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
  /// Reference pixels to screen pixels for the current window (Camera::ScreenSize()).
  float ScaleFactor() const;
  /// The canvas in its own units: (0, 0) to the window size over ScaleFactor().
  Vec2 CanvasSize() const;

  /// The scale for a reference resolution on a screen: the whole reference area fits.
  static float ScaleFor(Vec2 referenceResolution, Vec2 screenSize);
};

/// 2D layout of a UI object, relative to its parent's rectangle. Anchors and pivot are 0..1.
///
/// The rectangle's size is (anchorMax - anchorMin) x parent size + sizeDelta; its pivot sits at
/// the anchors' point (interpolated by the pivot) plus anchoredPosition.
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
  /// Anchors, pivot and size in one go (the common case of a fixed-size box).
  void Set(Vec2 anchor, Vec2 pivotPoint, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    anchoredPosition = position;
    sizeDelta = size;
  }
  /// Fills the parent's rectangle (anchors 0..1, no offsets).
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
  }
  /// Sets the width (axis 0) or height (axis 1) whatever the anchors, by adjusting sizeDelta.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// Rectangle in canvas reference pixels (y up). With rotation or scale on the way up it is
  /// the bounding box of CanvasCorners().
  Rect CanvasRect() const;
  /// The rectangle's corners in canvas pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> CanvasCorners() const;
  /// Centre of the rectangle in canvas pixels.
  Vec2 CanvasCenter() const;
  /// A canvas point in this object's own layout space (the space rect() is in).
  Vec2 CanvasToLocal(Vec2 canvasPoint) const;
  /// The rectangle in this object's layout space, before rotation and scale.
  Rect rect() const;
  /// Size after anchors are applied.
  Vec2 rectSize() const;
  /// Z rotation in degrees (the spin wheel turns this), read from the Transform.
  float rotationZ() const;
};

/// Clips the drawing and the pointer hits of its descendants to its own rectangle.
class RectMask : public Component {};

enum class ImageType {
  Simple,  // the sprite stretched over the rectangle
  Filled,  // cut by fillAmount along fillMethod
  Sliced,  // nine-slice: corners of `border` keep their size, edges and centre stretch
};
enum class FillMethod { Horizontal, Vertical };  // from the left / from the bottom

class Image : public Graphic {
 public:
  /// Null draws the plain colour. Sprite uv (0, 0) is the top-left texel (first pixel row).
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;  // for Filled, 0..1
  bool preserveAspect = false;
  /// For Sliced: left, bottom, right, top insets in sprite pixels, drawn borderScale canvas
  /// pixels per sprite pixel.
  Vec4 border{0, 0, 0, 0};
  float borderScale = 1;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// One glyph of a laid-out text, relative to the bottom-left of the text's rectangle.
struct PlacedGlyph {
  Rect rect;  // canvas units, y up
  Rect uv;    // in the font atlas, v down
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;     // UTF-8
  float fontSize = 40;  // em size in canvas pixels
  /// A factor over every text's size, for players who want the whole UI's words larger.
  static void SetGlobalScale(float scale);
  static float globalScale();
  /// Lettering that is a picture (a logo) keeps its designed size under the global scale.
  bool fixedSize = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;  // break lines at the rectangle's width (between words, else anywhere)
  bool bold = false;
  /// Code points of `text` the font has no glyph for (and bytes that are not UTF-8), after the
  /// last layout. Each one is drawn as a box.
  int missingGlyphs() const { return missingGlyphs_; }
  /// Lays the text out now (the draw list does so when needed); returns the number of lines.
  int Layout();
  /// Glyphs of the last layout.
  const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
  /// Width of the widest line and the height of all lines, in canvas pixels.
  Vec2 preferredSize() const { return preferredSize_; }

 private:
  friend struct TextLayoutAccess;
  int missingGlyphs_ = 0;
  int lineCount_ = 0;
  Vec2 preferredSize_{0};
  std::vector<PlacedGlyph> glyphs_;
  // What the last layout was made for; it is redone when any of these change.
  std::string laidText_;
  float laidSize_ = -1, laidWidth_ = -1, laidHeight_ = -1;
  TextAnchor laidAlignment_ = TextAnchor::MiddleCenter;
  bool laidWrap_ = false, laidBold_ = false;
  uint64_t laidFontGeneration_ = 0;
};

struct PointerEventData {
  Vec2 position{0};  // canvas reference pixels (of the target's canvas)
  Vec2 delta{0};     // since the last event of this press, canvas pixels
  Vec2 pressPosition{0};
  Vec2 screenPosition{0};  // screen pixels, origin top left
  float scrollDelta = 0;   // wheel notches, positive away from the user
};

/// Receives pointer events from the event system when its object (or a descendant) is the
/// topmost raycast target. Down, up and click go to the first active handler on the target or
/// its ancestors; a drag goes to the first one that WantsDrag().
class PointerHandler : public Behaviour {
 public:
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual void OnScroll(const PointerEventData&) {}
  /// False passes drags on to an ancestor (a button inside a scroll view).
  virtual bool WantsDrag() const { return true; }
  /// False starts the drag at the press, with no movement threshold (sliders, sticks).
  virtual bool UseDragThreshold() const { return true; }
};

/// A press-and-release button.
///
/// Pointer down on it fires onPress; pointer up fires onRelease when the press was on it
/// (wherever the pointer is by then) and also when the pointer is released over it with no
/// press on it at all, so a hold-and-release control never misses its release; onClick fires
/// when down and up both land on it. A button that is not interactable fires nothing but still
/// covers what lies under it.
class Button : public PointerHandler {
 public:
  bool interactable = true;
  UiEvent<> onClick;
  UiEvent<> onPress;    // pointer down on the button
  UiEvent<> onRelease;  // pointer up after a press on it, or over it
  /// Tints multiplied into the Image on the button's own object when it is drawn.
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Fires onClick (ignored while not interactable or inactive), as Enter or code would.
  void Click();
  /// Fire onPress / onRelease (ignored while not interactable or inactive).
  void Press();
  void Release();
  bool pressed() const { return pressed_; }
  bool IsUsable() const;
  Color tint() const;

  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;
  bool WantsDrag() const override { return false; }
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

/// A horizontal slider from minValue (left) to maxValue (right).
class Slider : public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  /// Optional visuals: the fill's right anchor and the handle's anchors follow the value.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  /// The value, always inside the current range.
  float value() const;
  /// Clamps to the range; fires onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// Changes the range and re-clamps the value (firing onValueChanged if it moved).
  void SetRange(float min, float max);
  /// 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  UiEvent<float> onValueChanged;

  void OnPointerDown(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  bool UseDragThreshold() const override { return false; }

 private:
  void SetFromPointer(Vec2 canvasPoint);
  void Set(float v, bool notify);
  void UpdateVisuals();
  float value_ = 0;
};

/// A virtual stick: the pointer's offset from the centre over the radius (half the smaller
/// side times handleRange), kept inside the unit circle, so each axis is in -1..1.
class Joystick : public PointerHandler {
 public:
  float handleRange = 1;
  /// While false, pointers and the arrow keys leave the stick alone (code still sets it).
  bool interactable = true;
  /// Lifting the pointer centres the stick; when false it stays where it was left, so one
  /// pointer (a mouse) can aim first and then press a button.
  bool recentreOnRelease = true;
  Vec2 Direction() const { return direction_; }
  float Horizontal() const { return direction_.x; }
  float Vertical() const { return direction_.y; }
  /// Sets the direction as a drag would (clamped to the unit circle; NaN counts as 0).
  void SetDirection(Vec2 d);
  /// Back to the centre.
  void ResetToCenter();
  /// Moves with the direction (its anchored position is direction x radius).
  Ref<RectTransform> handle;

  void OnPointerDown(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  bool UseDragThreshold() const override { return false; }

 private:
  void SetFromPointer(Vec2 canvasPoint);
  float Radius() const;
  Vec2 direction_{0};
};

/// A scroll view: dragging (or the wheel) moves `content` inside this object's rectangle,
/// which clips it. The content is clamped only when the player scrolls, so a size or
/// anchored position set by code stays exactly as set.
class ScrollRect : public PointerHandler {
 public:
  Ref<RectTransform> content;
  bool vertical = true;
  bool horizontal = false;
  bool clipContent = true;
  float scrollSensitivity = 81;  // canvas pixels per wheel notch

  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void OnEndDrag(const PointerEventData&) override;
  void OnScroll(const PointerEventData&) override;
  /// Keeps the content covering the viewport (a short content sticks to the top / left).
  void Clamp();

 private:
  void MoveContent(Vec2 canvasFrom, Vec2 canvasTo);
};

}  // namespace sk
