// Pointer (mouse and touch as one) and keys, fed by the window or the automation driver.
// (Stub: filled in by the UI work.)
#pragma once

namespace sk {

class Input {
 public:
  /// Called at the start of a frame, before events are fed.
  void BeginFrame();
};

}  // namespace sk
