// One notifier for the app going to the background and coming back: SDL's lifecycle events
// and the window being minimised or restored all end up here, on the main thread, during
// step 1 of the frame. The adverts subscribe to it for their app-open adverts.
//
// The player "leaves" when the app goes to the background or its window loses the keyboard
// focus: a live match pauses and the sound is silenced until they are back.
#pragma once

#include <functional>

namespace sk {

class AppState {
 public:
  using Listener = std::function<void(bool foreground)>;

  /// Adds a listener; the id removes it again.
  static int Subscribe(Listener fn);
  static void Unsubscribe(int id);
  /// True unless the app is in the background now.
  static bool foreground();
  /// Reports a change; repeats of the current state (a minimise and a background event for
  /// the same switch) are not passed on.
  static void Notify(bool foreground);
  /// The window gained or lost the keyboard focus (a window starts focused).
  static void NotifyFocus(bool focused);
  static bool focused();
  /// In the background or without the focus: the player is not looking at the game.
  static bool away();
  /// Times the player has left since start-up; a scene that was not running frames meanwhile
  /// (a backgrounded loop sleeps) still sees that a leave happened.
  static int leaveCount();
  /// Adds a listener told each time `away()` changes; the id removes it (Unsubscribe).
  static int SubscribeAway(Listener fn);

  /// Drops every listener and returns to the foreground (tests, engine shutdown).
  static void Reset();
};

}  // namespace sk
