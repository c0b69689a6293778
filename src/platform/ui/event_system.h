// Routes this frame's input to the UI: pointer down, up, click, drag and wheel to the topmost
// raycast target, and the keyboard shortcuts to the buttons and the stick they stand for.
//
// The target is the last drawn Image or Text with raycastTarget set, enabled, on an active
// object, whose rectangle (inside any masks) holds the pointer. Its handler is the first
// active PointerHandler on that object or its ancestors; a drag goes to the first one that
// wants drags, so a button inside a scroll view clicks and the view still scrolls.
//
// Keyboard shortcuts:
//   Space         holds the shoot button (press on key down, release on key up)
//   Escape        clicks the pause button
//   Arrows, WASD  move the joystick (1.5 units per second; it stays where the keys leave it)
//   Enter         clicks the focused button (the last one pressed, or one set with SetFocus)
// A gamepad does the same:
//   left stick    sets the joystick's direction while it is pushed (back to centre on return)
//   A             holds the shoot button; where no shoot button is reachable it clicks the
//                 focused button
//   Start         clicks the pause button
//   d-pad         moves the focus to the nearest reachable button that way, and shows it
//   shoulders, right stick (sideways)  move the curve slider
// A shortcut acts only while its button (or the stick) is interactable, active and not
// covered by another target at its centre, as a finger there would. Space up releases the button
// only when Space down pressed it.
#pragma once

#include <array>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace sk {

class GameObject;
struct InputEvent;

enum class Shortcut { Shoot, Pause };

class EventSystem {
 public:
  /// Step 1 of the frame: turns this frame's input into UI events.
  void Process();

  /// Designates the button a key stands for (null clears it).
  void SetShortcut(Shortcut which, Ref<Button> button);
  Ref<Button> shortcut(Shortcut which) const { return shortcuts_[size_t(which)]; }
  /// The stick the arrow keys move; without one they move the first active Joystick.
  void SetJoystickShortcut(Ref<Joystick> joystick) { joystick_ = joystick; }
  Ref<Joystick> joystickShortcut() const { return joystick_; }
  /// The slider the shoulders and the right stick move.
  void SetSliderShortcut(Ref<Slider> slider) { slider_ = slider; }
  void SetFocus(Ref<Button> button);
  Ref<Button> focused() const { return focus_; }
  /// The focus is shown on its button (the d-pad moved it; a pointer press hides it again).
  bool focusShown() const { return focusShown_; }

  struct Hit {
    GameObject* target = nullptr;       // the topmost raycast target
    PointerHandler* handler = nullptr;  // the handler it reaches, if any
  };
  /// What a pointer at this screen point (pixels, top left) would reach.
  Hit Raycast(Vec2 screenPoint) const;
  /// Screen pixels to a handler's canvas pixels.
  static Vec2 ToCanvas(const GameObject& object, Vec2 screenPoint);

  /// Pointer travel (screen pixels) before a press becomes a drag of a scroll view.
  float dragThreshold = 10;
  /// How fast the arrow keys move the stick, units per second.
  float keyStickSpeed = 1.5f;
  /// How fast the shoulders (or the right stick pushed fully) move the slider, in its whole
  /// range per second.
  float padSliderSpeed = 1.0f;
  /// How much larger the focused button is drawn while the focus is shown.
  static constexpr float kFocusScale = 1.12f;

 private:
  void OnPointer(const InputEvent& e);
  void OnDown(Vec2 screen);
  void OnMove(Vec2 screen);
  void OnUp(Vec2 screen);
  void OnScroll(Vec2 screen, float notches);
  void OnKey(const InputEvent& e);
  void MoveStickByKeys(float dt);
  void MoveByPad(float dt);
  void MoveFocus(Vec2 direction);
  void ShowFocus(bool shown);
  Joystick* ReachableStick() const;
  bool Reachable(const Button& b) const;
  PointerEventData Data(const PointerHandler& h, Vec2 screen) const;

  Ref<PointerHandler> press_;     // got the down; gets the up
  Ref<PointerHandler> drag_;      // would take a drag
  Ref<PointerHandler> released_;  // already had its up in this gesture (a drag took over)
  bool pointerDown_ = false;
  bool dragging_ = false;
  bool clickEligible_ = false;
  Vec2 pressScreen_{0};
  Vec2 lastScreen_{0};

  std::array<Ref<Button>, 2> shortcuts_;
  Ref<Joystick> joystick_;
  Ref<Slider> slider_;
  Ref<Button> focus_;
  Ref<Button> shownFocus_;  // the button drawn larger, when the focus is shown
  Vec3 shownScale_{1};      // its scale before
  bool focusShown_ = false;
  bool shootHeldByKey_ = false;
  bool shootHeldByPad_ = false;
  bool padStickHeld_ = false;        // the pad's stick is steering the joystick
  std::array<Vec2, 6> padRecent_{};  // its last few frames' pushes
};

}  // namespace sk
