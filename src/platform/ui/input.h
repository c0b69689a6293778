// Pointer (mouse and touch as one) and keys, fed by the window loop or the automation driver
// and read by the game through static functions.
//
// Everything fed between two frames is seen by the next frame: the flags ("began in this
// frame" and the like) are set as events arrive and cleared at the end of the frame, and the
// event system turns the queued events into UI events at the frame's first step.
//
// One pointer: the left mouse button and the first finger that touches the screen are the
// same pointer; while it is down, other fingers and buttons are ignored. Positions are screen
// pixels with the origin at the top left (what Camera::ScreenPointToRay takes).
//
// Gamepads come through SDL's game-controller API, opened as they are plugged in: their
// buttons are keys of their own (PadA, PadStart, the d-pad, the shoulders) and their sticks
// are read as directions. Every connected pad feeds the same state.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/core/math.h"

union SDL_Event;

namespace sk {

enum class PointerPhase { Down, Up, Move };

enum class Key {
  Space,
  Escape,
  Enter,
  Left,
  Right,
  Up,
  Down,
  W,
  A,
  S,
  D,
  F11,
  // A gamepad's buttons, by their place on an Xbox-style pad.
  PadA,  // bottom face button
  PadB,  // right face button
  PadStart,
  PadLeft,  // d-pad
  PadRight,
  PadUp,
  PadDown,
  PadLeftShoulder,
  PadRightShoulder,
};
inline constexpr int kKeyCount = 21;

enum class PadStick { Left, Right };

struct InputEvent {
  enum class Kind { Pointer, Key, Scroll };
  Kind kind = Kind::Pointer;
  PointerPhase phase = PointerPhase::Move;
  Vec2 position{0};  // screen pixels
  Key key = Key::Space;
  bool down = false;
  float scroll = 0;
};

class Input {
 public:
  // Reading, for this frame.
  /// A touch or the primary mouse button began in this frame.
  static bool PointerBegan();
  /// The pointer is down now.
  static bool PointerHeld();
  /// A touch or the primary mouse button ended in this frame (also a release with no press).
  static bool PointerEnded();
  /// Where the pointer is (or was last), in screen pixels from the top left.
  static Vec2 PointerPosition();
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  /// Wheel notches this frame, positive away from the player.
  static float ScrollDelta();
  /// A gamepad stick's direction, x right and y up, each -1..1, zero inside the dead zone.
  static Vec2 GetPadStick(PadStick which);
  /// Gamepads connected now.
  static int PadCount();
  /// Shakes every connected pad (0..1 strength) for `seconds`; nothing without one.
  static void Rumble(float strength, float seconds);
  /// Closes every opened pad (the window's gamepad support is shutting down).
  static void ClosePads();

  // Feeding.
  /// A pointer event in screen pixels. A second down while the pointer is held is ignored; an
  /// up with no down is passed on (it still releases a button under it).
  static void FeedPointer(PointerPhase phase, Vec2 screenPixels);
  /// The same in canvas reference pixels (1920 x 1080, y up from the bottom left).
  static void FeedPointerCanvas(PointerPhase phase, Vec2 canvasPixels);
  static void FeedKey(Key key, bool down);
  static void FeedScroll(float notches);
  /// A stick's axis as SDL reports it (-32768..32767, y down); kept in -1..1, y up.
  static void FeedPadAxis(PadStick which, bool vertical, int value);
  /// Lets go of the pointer and every key (the window lost focus or the app went away).
  static void ReleaseAll();
  /// The window loop's path for SDL mouse, finger, wheel and key events. Mouse coordinates
  /// are window points, multiplied by `pointsToPixels` for high-density displays. Returns
  /// whether the event was input.
  static bool HandleSdlEvent(const SDL_Event& event, Vec2 pointsToPixels = Vec2(1));

  /// Canvas reference pixels (y up) to screen pixels (y down) and back, for the window now.
  static Vec2 CanvasToScreen(Vec2 canvasPixels);
  static Vec2 ScreenToCanvas(Vec2 screenPixels);

  /// Sees every event the moment it is accepted (a match recording keeps them); none when
  /// empty. Events fed while muted (the built-in player's own taps) are not passed on.
  static void SetObserver(std::function<void(const InputEvent&)> observer);
  /// Counted: each Mute(true) needs its Mute(false).
  static void MuteObserver(bool mute);
  /// While set, the window's own events (HandleSdlEvent) are dropped: a replay plays the
  /// recorded input alone.
  static void SetWindowInputBlocked(bool blocked);

  // The engine's side.
  /// Clears this frame's flags; called at the end of the frame, before new events are fed.
  void BeginFrame();
  /// The events fed since the last call, oldest first.
  std::vector<InputEvent> TakeEvents();

 private:
  static Input& Current();
  void Pointer(PointerPhase phase, Vec2 screen);
  void KeyEvent(Key key, bool down);
  void Push(const InputEvent& e);

  enum class Source { None, Mouse, Finger };
  std::vector<InputEvent> queue_;
  Vec2 position_{0};
  bool held_ = false, began_ = false, ended_ = false;
  Source source_ = Source::None;
  long long fingerId_ = 0;
  std::array<bool, kKeyCount> keys_{}, keysDown_{}, keysUp_{};
  float scroll_ = 0;
  std::array<Vec2, 2> padSticks_{};
};

/// Stick travel inside which a pad's stick reads as centred (worn sticks rest off-centre).
inline constexpr float kPadDeadZone = 0.25f;

}  // namespace sk
