// Routes pointer input to the topmost UI target. (Stub: filled in by the UI work.)
#pragma once

namespace sk {

class EventSystem {
 public:
  /// Step 1 of the frame: turns this frame's input into UI events.
  void Process();
};

}  // namespace sk
