/*
 * Turns SDL events and directly fed input into one pointer, a set of keys, a scroll amount and two
 * pad sticks, which the static readers report from the engine's Input object. HandleSdlEvent
 * filters and converts a window event, then goes through Pointer, KeyEvent or FeedScroll, which
 * update the state and hand an InputEvent to Push for the queue and the observer. Pad sticks
 * bypass the queue and are read as plain state. The flags hold until BeginFrame clears them, while
 * queued events wait for TakeEvents.
 */
#include "platform/ui/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tree.h"

namespace sk {

Input& Input::Current() {
  return Engine::Get().input();
}

// [SECTION] Reading

bool Input::PointerBegan() {
  return Current().began_;
}
bool Input::PointerHeld() {
  return Current().held_;
}
bool Input::PointerEnded() {
  return Current().ended_;
}
Vec2 Input::PointerPosition() {
  return Current().position_;
}
// The key indexes the array unchecked, so it must be a real enumerator; GetKeyDown and GetKeyUp
// rely on the same.
bool Input::GetKey(Key k) {
  return Current().keys_[size_t(k)];
}
bool Input::GetKeyDown(Key k) {
  return Current().keysDown_[size_t(k)];
}
bool Input::GetKeyUp(Key k) {
  return Current().keysUp_[size_t(k)];
}
float Input::ScrollDelta() {
  return Current().scroll_;
}
Vec2 Input::GetPadStick(PadStick which) {
  const Vec2 raw = Current().padSticks_[size_t(which)];
  const float len = glm::length(raw);
  // Leaving here for a centred stick also keeps the division by len below away from zero.
  if (len <= kPadDeadZone) return Vec2(0);
  // Scaled so travel starts at zero on the dead zone's edge and reaches 1 at the rim.
  const float scaled = std::min(1.f, (len - kPadDeadZone) / (1 - kPadDeadZone));
  // The direction is kept and the length replaced: raw (0.5, 0) gives (0.5 - 0.25) / 0.75, so
  // about (0.33, 0). A diagonal such as (1, 1) is longer than 1 and is capped to length 1.
  return raw / len * scaled;
}

// [SECTION] Feeding

namespace {
std::function<void(const InputEvent&)> gObserver;
// Depth of nested mutes; the observer is called at zero.
int gObserverMuted = 0;
bool gWindowInputBlocked = false;
}  // namespace

void Input::SetObserver(std::function<void(const InputEvent&)> observer) {
  gObserver = std::move(observer);
}
void Input::MuteObserver(bool mute) {
  gObserverMuted += mute ? 1 : -1;
  // An unmatched unmute must not go below zero, or Push's test for exactly zero would fail and
  // keep the observer silent.
  if (gObserverMuted < 0) gObserverMuted = 0;
}
void Input::SetWindowInputBlocked(bool blocked) {
  gWindowInputBlocked = blocked;
}

// Muting affects the observer alone: a muted event is still queued and reaches the event system.
// The observer runs inside the feeding call, after the state has changed.
void Input::Push(const InputEvent& e) {
  queue_.push_back(e);
  if (gObserver && gObserverMuted == 0) gObserver(e);
}

// Rejected input returns before position_ is written, so a second press cannot drag the pointer
// away from the first. An up is accepted even when nothing is held, and still sets ended_ and
// queues an event.
void Input::Pointer(PointerPhase phase, Vec2 screen) {
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return;
  switch (phase) {
    case PointerPhase::Down:
      if (held_) return;  // one pointer: a second finger or button does nothing
      held_ = true;
      began_ = true;
      break;
    case PointerPhase::Up:
      held_ = false;
      ended_ = true;
      // Frees the pointer, so that either the mouse or a finger can claim it with the next press.
      source_ = Source::None;
      break;
    case PointerPhase::Move:
      break;
  }
  position_ = screen;
  InputEvent e;
  e.kind = InputEvent::Kind::Pointer;
  e.phase = phase;
  e.position = screen;
  Push(e);
}

// keys_ holds the current level, the other two arrays the changes within the frame. A tap pressed
// and released between two frames leaves GetKey false, yet GetKeyDown and GetKeyUp both report
// true.
void Input::KeyEvent(Key key, bool down) {
  auto i = size_t(key);
  if (i >= size_t(kKeyCount) || keys_[i] == down) return;  // repeats and stray ups
  keys_[i] = down;
  (down ? keysDown_ : keysUp_)[i] = true;
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = key;
  e.down = down;
  Push(e);
}

void Input::FeedPointer(PointerPhase phase, Vec2 screenPixels) {
  Current().Pointer(phase, screenPixels);
}

void Input::FeedPointerCanvas(PointerPhase phase, Vec2 canvasPixels) {
  FeedPointer(phase, CanvasToScreen(canvasPixels));
}

void Input::FeedKey(Key key, bool down) {
  Current().KeyEvent(key, down);
}

void Input::FeedScroll(float notches) {
  if (!std::isfinite(notches) || notches == 0) return;
  Input& in = Current();
  // Notches add up within a frame: feeds of 1 and 0.5 read as 1.5, but stay two separate events in
  // the queue.
  in.scroll_ += notches;
  InputEvent e;
  e.kind = InputEvent::Kind::Scroll;
  e.position = in.position_;
  e.scroll = notches;
  in.Push(e);
}

// Releases go through Pointer and KeyEvent rather than clearing the flags, so the queue and the
// observer get a matching up for what was held. Sticks have no events and are simply centred.
void Input::ReleaseAll() {
  Input& in = Current();
  if (in.held_) in.Pointer(PointerPhase::Up, in.position_);
  for (int k = 0; k < kKeyCount; ++k)
    if (in.keys_[size_t(k)]) in.KeyEvent(Key(k), false);
  in.padSticks_.fill(Vec2(0));
}

void Input::FeedPadAxis(PadStick which, bool vertical, int value) {
  // The clamp matters at the negative end, where -32768 / 32767 falls just below -1.
  float v = std::clamp(float(value) / 32767.f, -1.f, 1.f);
  Vec2& s = Current().padSticks_[size_t(which)];
  if (vertical)
    s.y = -v;  // SDL's y runs down
  else
    s.x = v;
}

// [SECTION] Gamepads

namespace {
// The pads opened so far, by SDL's instance id.
std::vector<SDL_GameController*>& Pads() {
  static std::vector<SDL_GameController*> pads;
  return pads;
}

// Returns false for a button without a key and leaves `key` unset, so callers must test the result
// first.
bool MapPadButton(Uint8 button, Key& key) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      key = Key::PadA;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      key = Key::PadB;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      key = Key::PadStart;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      key = Key::PadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      key = Key::PadRight;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      key = Key::PadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      key = Key::PadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      key = Key::PadLeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      key = Key::PadRightShoulder;
      return true;
    default:
      return false;
  }
}
}  // namespace

int Input::PadCount() {
  return int(Pads().size());
}

void Input::ClosePads() {
  for (SDL_GameController* pad : Pads()) SDL_GameControllerClose(pad);
  // The closed pointers are dead, so they must leave the list before Rumble or a device event
  // walks it again.
  Pads().clear();
}

void Input::Rumble(float strength, float seconds) {
  // Written as negated comparisons so that NaN is turned away too.
  if (!(strength > 0) || !(seconds > 0)) return;
  const auto level = Uint16(std::clamp(strength, 0.f, 1.f) * 65535.f);
  // Capped at 10 seconds, which is 10000 ms; 0.25 seconds gives 250.
  const auto ms = Uint32(std::clamp(seconds, 0.f, 10.f) * 1000.f);
  for (SDL_GameController* pad : Pads()) SDL_GameControllerRumble(pad, level, level, ms);
}

Vec2 Input::CanvasToScreen(Vec2 c) {
  // At least one pixel each way, so that a window of zero size still gives a usable scale.
  Vec2 screen = glm::max(Camera::ScreenSize(), Vec2(1));
  float s = Canvas::ScaleFor(kReferenceResolution, screen);
  // Scales, then flips y about the screen's height. At a scale of 0.5 on a screen 540 high, canvas
  // (100, 100) becomes (50, 490).
  return {c.x * s, screen.y - c.y * s};
}

// The exact inverse of CanvasToScreen, so both must take the scale from the same reference
// resolution and screen size.
Vec2 Input::ScreenToCanvas(Vec2 p) {
  Vec2 screen = glm::max(Camera::ScreenSize(), Vec2(1));
  float s = Canvas::ScaleFor(kReferenceResolution, screen);
  return {p.x / s, (screen.y - p.y) / s};
}

// [SECTION] SDL events

namespace {
bool MapScancode(SDL_Scancode sc, Key& key) {
  // Scancodes, not key codes: W/A/S/D stay where they are on every keyboard layout.
  switch (sc) {
    case SDL_SCANCODE_SPACE:
      key = Key::Space;
      return true;
    case SDL_SCANCODE_ESCAPE:
      key = Key::Escape;
      return true;
    case SDL_SCANCODE_RETURN:
    // Both Enter keys share one state: pressing the second while the first is held changes
    // nothing, and the first release counts as the up.
    case SDL_SCANCODE_KP_ENTER:
      key = Key::Enter;
      return true;
    case SDL_SCANCODE_LEFT:
      key = Key::Left;
      return true;
    case SDL_SCANCODE_RIGHT:
      key = Key::Right;
      return true;
    case SDL_SCANCODE_UP:
      key = Key::Up;
      return true;
    case SDL_SCANCODE_DOWN:
      key = Key::Down;
      return true;
    case SDL_SCANCODE_W:
      key = Key::W;
      return true;
    case SDL_SCANCODE_A:
      key = Key::A;
      return true;
    case SDL_SCANCODE_S:
      key = Key::S;
      return true;
    case SDL_SCANCODE_D:
      key = Key::D;
      return true;
    case SDL_SCANCODE_F11:
      key = Key::F11;
      return true;
    default:
      return false;
  }
}
}  // namespace

bool Input::HandleSdlEvent(const SDL_Event& e, Vec2 pointsToPixels) {
  Input& in = Current();
  // Blocked events are still reported as input, though nothing is fed from them.
  if (gWindowInputBlocked) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
      case SDL_MOUSEWHEEL:
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        return true;
      default:
        return false;
    }
  }
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as mouse events; the finger events already carry them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      // On a display with two pixels to a point, a click at (100, 50) lands at (200, 100).
      Vec2 p = Vec2(float(e.button.x), float(e.button.y)) * pointsToPixels;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // Pointer would ignore this press by itself, but source_ below would still be overwritten
        // and the finger holding the pointer would lose it.
        if (in.held_) return true;
        in.Pointer(PointerPhase::Down, p);
        in.source_ = Source::Mouse;
      } else {
        // A mouse button let go during a touch must not end the touch.
        if (in.source_ == Source::Finger) return true;
        in.Pointer(PointerPhase::Up, p);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      // Moves pass with no button held as well, which keeps the hover position current.
      if (e.motion.which == SDL_TOUCH_MOUSEID || in.source_ == Source::Finger) return true;
      in.Pointer(PointerPhase::Move, Vec2(float(e.motion.x), float(e.motion.y)) * pointsToPixels);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // a mouse dressed as a finger
      // SDL gives finger positions as fractions of the window: (0.5, 0.25) on a 1920 x 1080 screen
      // is (960, 270).
      Vec2 p = Vec2(e.tfinger.x, e.tfinger.y) * Camera::ScreenSize();
      auto id = static_cast<long long>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (in.held_) return true;
        in.Pointer(PointerPhase::Down, p);
        in.source_ = Source::Finger;
        in.fingerId_ = id;
      } else if (in.source_ == Source::Finger && in.fingerId_ == id) {
        in.Pointer(e.type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Move, p);
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      // The precise value carries fractions of a notch from smooth wheels and touchpads; the whole
      // count stands in when it is zero.
      float y = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      FeedScroll(y);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key;
      // A repeat short-circuits the test before `key` is set and counts as handled. A first press
      // of an unmapped key returns false.
      if (e.key.repeat || !MapScancode(e.key.keysym.scancode, key)) return e.key.repeat != 0;
      in.KeyEvent(key, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // A pad plugged in (or present at start): open it so its events come.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // `which` is a device index when a pad is added but an instance id when it is removed, so
        // pads are matched by instance id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        bool known = false;
        for (SDL_GameController* p : Pads())
          known = known || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
        if (known) {
          SDL_GameControllerClose(pad);  // opening again only counted a reference
        } else {
          Pads().push_back(pad);
          const char* name = SDL_GameControllerName(pad);
          Log::Info(std::string("input: gamepad connected (") + (name ? name : "unnamed") + ")");
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto& pads = Pads();
      for (auto it = pads.begin(); it != pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
        SDL_GameControllerClose(*it);
        pads.erase(it);
        Log::Info("input: gamepad disconnected");
        // The erase invalidated the iterator, so the loop must stop here.
        break;
      }
      // What the pad held is let go: its buttons and sticks.
      for (Key k : {Key::PadA, Key::PadB, Key::PadStart, Key::PadLeft, Key::PadRight, Key::PadUp,
                    Key::PadDown, Key::PadLeftShoulder, Key::PadRightShoulder})
        if (in.keys_[size_t(k)]) in.KeyEvent(k, false);
      // Pads share one state, so the sticks are centred whichever pad has left.
      in.padSticks_.fill(Vec2(0));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Key key;
      if (!MapPadButton(e.cbutton.button, key)) return true;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (in.keys_[size_t(key)] != down) in.KeyEvent(key, down);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          FeedPadAxis(PadStick::Left, false, e.caxis.value);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          FeedPadAxis(PadStick::Left, true, e.caxis.value);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          FeedPadAxis(PadStick::Right, false, e.caxis.value);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          FeedPadAxis(PadStick::Right, true, e.caxis.value);
          break;
        // Other axes, such as the triggers, are consumed without effect.
        default:
          break;
      }
      return true;
    default:
      return false;
  }
}

// [SECTION] The engine's side

void Input::BeginFrame() {
  // Only what belongs to a single frame is reset. Held keys, the pointer's hold and position, the
  // sticks and the queue carry over.
  began_ = false;
  ended_ = false;
  keysDown_.fill(false);
  keysUp_.fill(false);
  scroll_ = 0;
}

std::vector<InputEvent> Input::TakeEvents() {
  std::vector<InputEvent> out;
  // Swapping empties the queue in one step, so events fed while the caller works through the
  // result wait for the next call.
  out.swap(queue_);
  return out;
}

}  // namespace sk
