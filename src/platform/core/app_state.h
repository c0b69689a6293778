// One notifier for the app going to the background and coming back: SDL's lifecycle events
// and the window being minimised or restored all end up here, on the main thread, during
// step 1 of the frame. The adverts subscribe to it for their app-open adverts.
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
  /// Drops every listener and returns to the foreground (tests, engine shutdown).
  static void Reset();
};

}  // namespace sk
